/*
 * Wraps operations on fixed-size vectors as functions over plain arrays and gathers pointers to
 * them in one constant table, so that a caller can run an operation at several vector sizes
 * through one signature. Ops is instantiated for 16, 32 and 64 bytes; its functions load vectors
 * from the inputs, apply the lane operation and store the results. There is no tail loop, so a
 * function that walks in vectors needs a count that is a whole number of its steps and would
 * otherwise touch memory past the arrays. The table at the end names the functions by position, in
 * the order of LaneProbe's fields.
 */
#include "simd/LaneProbe.h"

#include "simd/Lanes.h"

namespace {

using namespace simd;

// The unnamed namespace gives these functions internal linkage, so builds of the same source for
// different levels keep their own copies. With external linkage the linker could keep one copy of
// Ops<16> for the whole program, and the levels would then run the same code.
template <int kBytes>
struct Ops {
  template <typename T>
  using V = Vec<kBytes / static_cast<int>(sizeof(T)), T>;
  // The same lane count as in V, but as size_t for stepping through arrays: with 16 bytes, 4 for
  // float and 16 for uint8_t.
  template <typename T>
  static constexpr size_t kN = kBytes / sizeof(T);

  static void MulAddPairs(const int16_t* a, const int16_t* b, int32_t* out, size_t count) {
    for (size_t i = 0; i < count; i += kN<int16_t>) {
      // The simd:: prefix is needed because the member of the same name hides the namespace's
      // function inside Ops. Two int16 products make one int32 lane, so the output advances half
      // as fast as the input: at 16 bytes, lanes 8 to 15 fill out[4] to out[7].
      simd::MulAddPairs(V<int16_t>::Load(a + i), V<int16_t>::Load(b + i)).Store(out + i / 2);
    }
  }
  static void PackToBytes(const int32_t* in, uint8_t* out, size_t count) {
    constexpr size_t n = kN<int32_t>;
    // Four int32 vectors narrow to one byte vector, so a step takes 4 * n lanes and writes as many
    // bytes; at 64 bytes that is 64 lanes at a time.
    for (size_t i = 0; i < count; i += 4 * n) {
      simd::PackToBytes(V<int32_t>::Load(in + i), V<int32_t>::Load(in + i + n),
                        V<int32_t>::Load(in + i + 2 * n), V<int32_t>::Load(in + i + 3 * n))
          .Store(out + i);
    }
  }
  static void TruncToInt(const float* in, int32_t* out, size_t count) {
    for (size_t i = 0; i < count; i += kN<float>)
      simd::TruncToInt(V<float>::Load(in + i)).Store(out + i);
  }
  static void ToFloat(const int32_t* in, float* out, size_t count) {
    for (size_t i = 0; i < count; i += kN<int32_t>) {
      Convert<float>(V<int32_t>::Load(in + i)).Store(out + i);
    }
  }
  template <typename T>
  static void MinMax(const T* a, const T* b, T* min, T* max, size_t count) {
    for (size_t i = 0; i < count; i += kN<T>) {
      Min(V<T>::Load(a + i), V<T>::Load(b + i)).Store(min + i);
      Max(V<T>::Load(a + i), V<T>::Load(b + i)).Store(max + i);
    }
  }
  static void MulAdd(const float* a, const float* b, const float* c, float* out, size_t count) {
    for (size_t i = 0; i < count; i += kN<float>) {
      (V<float>::Load(a + i) * V<float>::Load(b + i) + V<float>::Load(c + i)).Store(out + i);
    }
  }
  static void Gather(const uint32_t* base, const int32_t* index, uint32_t* out, size_t count) {
    for (size_t i = 0; i < count; i += kN<int32_t>) {
      simd::Gather(base, V<int32_t>::Load(index + i)).Store(out + i);
    }
  }
  static void PermuteTwo(const uint32_t* low, const uint32_t* high, const int32_t* index,
                         uint32_t* out, size_t count) {
    for (size_t i = 0; i < count; i += kN<int32_t>) {
      simd::PermuteTwo(V<uint32_t>::Load(low + i), V<uint32_t>::Load(high + i),
                       V<int32_t>::Load(index + i))
          .Store(out + i);
    }
  }
  static void StoreWidened(const uint8_t* in, uint16_t* out, size_t count) {
    using Half = Vec<kBytes / 2, uint8_t>;
    // The load is half a vector because the bytes double in size on the way out: at 16 bytes, 8
    // bytes in give 8 uint16, which is 16 bytes stored.
    for (size_t i = 0; i < count; i += kBytes / 2) simd::StoreWidened(Half::Load(in + i), out + i);
  }
  static void Interleave(const uint8_t* a, const uint8_t* b, uint8_t* low, uint8_t* high,
                         size_t count) {
    for (size_t i = 0; i < count; i += kN<uint8_t>) {
      InterleaveLow(V<uint8_t>::Load(a + i), V<uint8_t>::Load(b + i)).Store(low + i);
      InterleaveHigh(V<uint8_t>::Load(a + i), V<uint8_t>::Load(b + i)).Store(high + i);
    }
  }
  static void Slide(const uint32_t* in, uint32_t* byOne, uint32_t* byHalf, size_t count) {
    constexpr size_t n = kN<uint32_t>;
    for (size_t i = 0; i < count; i += n) {
      // The modulo wraps the last vector's neighbour to the start instead of reading past the
      // array: with count 128 and n = 4, i = 124 pairs with the vector at 0.
      const V<uint32_t> v = V<uint32_t>::Load(in + i),
                        next = V<uint32_t>::Load(in + (i + n) % count);
      simd::Slide<1>(v, next).Store(byOne + i);
      simd::Slide<static_cast<int>(n / 2)>(v, next).Store(byHalf + i);
    }
  }
  static void ShuffleBytes(const uint8_t* bytes, const uint8_t* index, uint8_t* out, size_t count) {
    for (size_t i = 0; i < count; i += kN<uint8_t>) {
      simd::ShuffleBytes(V<uint8_t>::Load(bytes + i), V<uint8_t>::Load(index + i)).Store(out + i);
    }
  }
  static void Broadcast(const float* in, float* out, size_t count) {
    // Reading the last lane rather than lane 0 shows that the value reached the far end of the
    // vector.
    for (size_t i = 0; i < count; ++i) out[i] = V<float>(in[i])[kN<float> - 1];
  }
  static void AbsAny(const int32_t* in, int32_t* abs, int32_t* any, size_t count) {
    for (size_t i = 0; i < count; i += kN<int32_t>)
      simd::Abs(V<int32_t>::Load(in + i)).Store(abs + i);
    // Each element alone in the last lane of a vector of zeros: is it below -5?
    for (size_t i = 0; i < count; ++i) {
      int32_t lanes[kN<int32_t>] = {};
      lanes[kN<int32_t> - 1] = in[i];
      any[i] = AnyTrue(V<int32_t>::Load(lanes) < -5);
    }
  }
  static void GatherWhere(const uint32_t* base, const int32_t* index, uint32_t* out, size_t count) {
    for (size_t i = 0; i < count; i += kN<int32_t>) {
      const V<int32_t> at = V<int32_t>::Load(index + i);
      // Lanes with a negative index are outside the mask, so their index must not be used to read
      // base.
      simd::GatherWhere(at >= 0, base, at).Store(out + i);
    }
  }
  static void Saturate(const uint8_t* a, const uint8_t* b, uint8_t* sub, uint8_t* add,
                       size_t count) {
    for (size_t i = 0; i < count; i += kN<uint8_t>) {
      SubSaturate(V<uint8_t>::Load(a + i), V<uint8_t>::Load(b + i)).Store(sub + i);
      AddSaturate(V<uint8_t>::Load(a + i), V<uint8_t>::Load(b + i)).Store(add + i);
    }
  }
  static void SqrtRound(const float* in, float* root, int32_t* rounded, size_t count) {
    for (size_t i = 0; i < count; i += kN<float>) {
      simd::Sqrt(V<float>::Load(in + i)).Store(root + i);
      RoundToInt(V<float>::Load(in + i)).Store(rounded + i);
    }
  }
  static void ThroughDoubles(const float* in, float* out, size_t count) {
    for (size_t i = 0; i < count; i += kN<float>) {
      const V<float> a = V<float>::Load(in + i);
      // Each half of the float lanes becomes its own vector of doubles, and ToFloats joins the two
      // again in the original order.
      ToFloats(LowToDouble(a) * 3.0, HighToDouble(a) * 3.0).Store(out + i);
    }
  }
  static void LanesByBits(const uint32_t* bits, const uint32_t* base, const int32_t* index,
                          uint32_t* mask, uint32_t* out, size_t count) {
    constexpr size_t n = kN<uint32_t>;
    for (size_t i = 0; i < count; ++i) {
      // Keeps one bit per lane. n is at most 16 here, so the shift stays well inside 32 bits.
      const unsigned lanes = bits[i] & ((1u << n) - 1);
      int32_t laneMask[n];
      // A set lane is -1, all its bits on. The shift binds tighter than &, so this tests bit
      // number lane.
      for (size_t lane = 0; lane < n; ++lane) laneMask[lane] = lanes >> lane & 1 ? -1 : 0;
      mask[i] = BitMask(V<int32_t>::Load(laneMask));
      // Each element fills a whole vector, so out must hold count * n values. The index position
      // wraps so that the load stays in the array: at n = 16 and count = 128, element 8 starts
      // again at 0.
      StoreWhere(lanes, GatherBits(lanes, base, V<int32_t>::Load(index + (i * n) % count)),
                 out + i * n);
    }
  }
  static void ByteBitMask(const uint8_t* in, uint64_t* out, size_t count) {
    for (size_t i = 0; i < count; i += kN<uint8_t>)
      out[i / kN<uint8_t>] = BitMask(V<uint8_t>::Load(in + i) != 0);
  }
  static void PackToShorts(const int32_t* in, int16_t* out, size_t count) {
    constexpr size_t n = kN<int32_t>;
    for (size_t i = 0; i < count; i += 2 * n)
      simd::PackToShorts(V<int32_t>::Load(in + i), V<int32_t>::Load(in + i + n)).Store(out + i);
  }
  static void ToDoubles(const int32_t* in, double* out, size_t count) {
    constexpr size_t n = kN<int32_t>;
    for (size_t i = 0; i < count; i += n) {
      const V<int32_t> a = V<int32_t>::Load(in + i);
      LowToDouble(a).Store(out + i);
      // A double is twice as wide as an int32, so the n lanes need two vectors of n / 2 doubles,
      // the second stored directly after the first.
      HighToDouble(a).Store(out + i + n / 2);
    }
  }
  static void TruncDoubles(const double* in, int32_t* out, size_t count) {
    constexpr size_t n = kN<int32_t>;
    for (size_t i = 0; i < count; i += n) {
      TruncToInts(V<double>::Load(in + i), V<double>::Load(in + i + n / 2)).Store(out + i);
    }
  }
  static void ShiftEach(const uint32_t* a, const uint32_t* counts, uint32_t* left, uint32_t* right,
                        int32_t* signedRight, size_t count) {
    for (size_t i = 0; i < count; i += kN<uint32_t>) {
      const V<uint32_t> value = V<uint32_t>::Load(a + i), by = V<uint32_t>::Load(counts + i);
      (value << by).Store(left + i);
      (value >> by).Store(right + i);
      (BitCast<V<int32_t>>(value) >> BitCast<V<int32_t>>(by)).Store(signedRight + i);
    }
  }
  static void BroadcastLane(const uint32_t* in, uint32_t* first, uint32_t* last, size_t count) {
    for (size_t i = 0; i < count; i += kN<uint32_t>) {
      const V<uint32_t> v = V<uint32_t>::Load(in + i);
      simd::BroadcastLane<0>(v).Store(first + i);
      simd::BroadcastLane<static_cast<int>(kN<uint32_t>) - 1>(v).Store(last + i);
    }
  }
  static void MulHigh(const uint16_t* a, const uint16_t* b, uint16_t* out, size_t count) {
    for (size_t i = 0; i < count; i += kN<uint16_t>) {
      simd::MulHigh(V<uint16_t>::Load(a + i), V<uint16_t>::Load(b + i)).Store(out + i);
    }
  }
  static void Compress(const uint32_t* a, const uint32_t* bits, uint32_t* compressed,
                       size_t count) {
    constexpr size_t n = kN<uint32_t>;
    for (size_t i = 0; i < count; i += n) {
      // One element of bits serves a whole vector, and its bits above the lane count are cut off.
      CompressLow(bits[i / n] & ((1u << n) - 1), V<uint32_t>::Load(a + i)).Store(compressed + i);
    }
  }
};

// The order 16, 32, 64 must stay as it is: the table is indexed by w for vectors of 16 << w bytes.
#define UIANIM_WIDTHS(...) \
  { Ops<16>::__VA_ARGS__, Ops<32>::__VA_ARGS__, Ops<64>::__VA_ARGS__ }

}  // namespace

// A const at namespace scope has internal linkage unless it was declared extern before, so this
// line is what lets other files link to the table under the name the macro gives.
extern const LaneProbe UIANIM_LEVEL_NAME(kLaneProbe);
// Filled by position, so a new operation must take the same place here as in the struct. The
// compiler catches a swap only where the signatures differ: Gather and GatherWhere, or Interleave
// and Saturate, could change places unnoticed.
const LaneProbe UIANIM_LEVEL_NAME(kLaneProbe) = {
    UIANIM_WIDTHS(MulAddPairs),    UIANIM_WIDTHS(PackToBytes),   UIANIM_WIDTHS(TruncToInt),
    UIANIM_WIDTHS(ToFloat),        UIANIM_WIDTHS(MinMax<float>), UIANIM_WIDTHS(MinMax<int32_t>),
    UIANIM_WIDTHS(MulAdd),         UIANIM_WIDTHS(Gather),        UIANIM_WIDTHS(PermuteTwo),
    UIANIM_WIDTHS(StoreWidened),   UIANIM_WIDTHS(Interleave),    UIANIM_WIDTHS(Slide),
    UIANIM_WIDTHS(ShuffleBytes),   UIANIM_WIDTHS(Broadcast),     UIANIM_WIDTHS(AbsAny),
    UIANIM_WIDTHS(GatherWhere),    UIANIM_WIDTHS(Saturate),      UIANIM_WIDTHS(SqrtRound),
    UIANIM_WIDTHS(ThroughDoubles), UIANIM_WIDTHS(LanesByBits),   UIANIM_WIDTHS(ToDoubles),
    UIANIM_WIDTHS(TruncDoubles),   UIANIM_WIDTHS(ByteBitMask),   UIANIM_WIDTHS(PackToShorts),
    UIANIM_WIDTHS(ShiftEach),      UIANIM_WIDTHS(BroadcastLane), UIANIM_WIDTHS(MulHigh),
    UIANIM_WIDTHS(Compress),
};
