// The lane layer's operations (src/simd/Lanes.h) as compiled for one vector level, over arrays,
// for Lanes_test.cpp. LaneProbe.cpp is built once per level; entry [w] of each operation works
// in vectors of 16 << w bytes, vector after vector, on a count of elements that is a multiple of
// the widest vector's lanes.
#ifndef UIANIM_TESTS_SIMD_LANEPROBE_H
#define UIANIM_TESTS_SIMD_LANEPROBE_H

#include <cstddef>
#include <cstdint>

constexpr int kProbeWidths = 3;

struct LaneProbe {
  // out = MulAddPairs(a, b); count int16 lanes in, count / 2 out.
  void (*mulAddPairs[kProbeWidths])(const int16_t* a, const int16_t* b, int32_t* out, size_t count);
  // out = PackToBytes of the four vectors at in, then of the next four; count int32 lanes in.
  void (*packToBytes[kProbeWidths])(const int32_t* in, uint8_t* out, size_t count);
  void (*truncToInt[kProbeWidths])(const float* in, int32_t* out, size_t count);
  void (*toFloat[kProbeWidths])(const int32_t* in, float* out, size_t count);
  void (*minMaxFloat[kProbeWidths])(const float* a, const float* b, float* min, float* max,
                                    size_t count);
  void (*minMaxInt[kProbeWidths])(const int32_t* a, const int32_t* b, int32_t* min, int32_t* max,
                                  size_t count);
  // out = a x b + c, written as the kernels write it.
  void (*mulAdd[kProbeWidths])(const float* a, const float* b, const float* c, float* out,
                               size_t count);
  void (*gather[kProbeWidths])(const uint32_t* base, const int32_t* index, uint32_t* out,
                               size_t count);
  void (*permuteTwo[kProbeWidths])(const uint32_t* low, const uint32_t* high, const int32_t* index,
                                   uint32_t* out, size_t count);
  // StoreWidened of every vector of half the width's bytes: count bytes in.
  void (*storeWidened[kProbeWidths])(const uint8_t* in, uint16_t* out, size_t count);
  // InterleaveLow and InterleaveHigh of byte vectors.
  void (*interleave[kProbeWidths])(const uint8_t* a, const uint8_t* b, uint8_t* low, uint8_t* high,
                                   size_t count);
  // Slide by one lane and by half the lanes of 32-bit vector v and the one after it (the last
  // with the first).
  void (*slide[kProbeWidths])(const uint32_t* in, uint32_t* byOne, uint32_t* byHalf, size_t count);
  // ShuffleBytes of byte vectors by index vectors.
  void (*shuffleBytes[kProbeWidths])(const uint8_t* bytes, const uint8_t* index, uint8_t* out,
                                     size_t count);
  // The last lane of a vector of every element in turn, broadcast.
  void (*broadcast[kProbeWidths])(const float* in, float* out, size_t count);
  // Abs of int32 lanes, and whether AnyTrue finds each element below -5 when it stands alone
  // in the last lane of a vector.
  void (*absAny[kProbeWidths])(const int32_t* in, int32_t* abs, int32_t* any, size_t count);
  // GatherWhere(index >= 0, base, index).
  void (*gatherWhere[kProbeWidths])(const uint32_t* base, const int32_t* index, uint32_t* out,
                                    size_t count);
  // SubSaturate(a, b) and AddSaturate(a, b) of bytes.
  void (*saturate[kProbeWidths])(const uint8_t* a, const uint8_t* b, uint8_t* sub, uint8_t* add,
                                 size_t count);
  // Sqrt and RoundToInt of float lanes.
  void (*sqrtRound[kProbeWidths])(const float* in, float* root, int32_t* rounded, size_t count);
  // ToFloats(LowToDouble(a) x 3, HighToDouble(a) x 3): each lane's product in double, rounded
  // to float once.
  void (*throughDoubles[kProbeWidths])(const float* in, float* out, size_t count);
  // For each element: bits = its low bits (the lanes a vector of the width has); BitMask of
  // the lanes where bits has a bit, GatherBits(bits, base, index) stored by StoreWhere(bits)
  // over out (which the caller fills first), one vector of out per element.
  void (*lanesByBits[kProbeWidths])(const uint32_t* bits, const uint32_t* base,
                                    const int32_t* index, uint32_t* mask, uint32_t* out,
                                    size_t count);
  // LowToDouble and HighToDouble of int32 lanes, side by side: count int32 lanes in, count
  // doubles out.
  void (*toDoubles[kProbeWidths])(const int32_t* in, double* out, size_t count);
  // TruncToInts of the two vectors of doubles at in + i (the vector's int32 lanes from i on):
  // count doubles in, count int32 lanes out.
  void (*truncDoubles[kProbeWidths])(const double* in, int32_t* out, size_t count);
  // For each vector of bytes, BitMask of its lanes that are not 0, one out per vector.
  void (*byteBitMask[kProbeWidths])(const uint8_t* in, uint64_t* out, size_t count);
  // PackToShorts of int32 vector v and the one after it, then of the next two; count lanes in.
  void (*packToShorts[kProbeWidths])(const int32_t* in, int16_t* out, size_t count);
  // a << count, a >> count and int32(a) >> count of 32-bit lanes, each lane by its own count
  // (below 32).
  void (*shiftEach[kProbeWidths])(const uint32_t* a, const uint32_t* count, uint32_t* left,
                                  uint32_t* right, int32_t* signedRight, size_t elements);
  // BroadcastLane<0> and BroadcastLane<N - 1> of each vector.
  void (*broadcastLane[kProbeWidths])(const uint32_t* in, uint32_t* first, uint32_t* last,
                                      size_t count);
  // out = MulHigh(a, b) of uint16 lanes.
  void (*mulHigh[kProbeWidths])(const uint16_t* a, const uint16_t* b, uint16_t* out, size_t count);
  // For each vector v of a: CompressLow(bits[v] & the lanes' bits, v).
  void (*compress[kProbeWidths])(const uint32_t* a, const uint32_t* bits, uint32_t* compressed,
                                 size_t count);
};

extern const LaneProbe kLaneProbePlain, kLaneProbeSse2, kLaneProbeAvx2, kLaneProbeAvx512,
    kLaneProbeNeon;

#endif  // UIANIM_TESTS_SIMD_LANEPROBE_H
