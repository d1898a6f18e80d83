// The kernels of the fast Gaussian blur, one source for every vector level.
//
// Both passes multiply 16-bit byte values by 16-bit weights two taps at a time (MulAddPairs):
// output i is the sum over m = 0 .. r of pairEntry(i - r + 2m) . (w[2m], w[2m + 1]), with
// w[2r + 1] = 0. A vector of E = kVectorBytes / 16 pair entries gives the sums of E outputs;
// four such vectors of neighbouring outputs are formed at once. The sums are exact integers, so
// the order of work cannot change them.
#include "effects/filter/GaussianBlurKernels.h"

#include "simd/Lanes.h"

namespace {

using namespace simd;

constexpr int kEntries = kVectorBytes / 16;  // pair entries a vector

template <int E>
using Entries = Vec<8 * E, int16_t>;
template <int E>
using Sums = Vec<4 * E, int32_t>;

template <int E>
Entries<E> LoadEntries(const PairEntry* entries) {
  return Entries<E>::Load(entries);
}

// Every int16 pair of the vector holds the weight pair.
template <int E>
Entries<E> WeightPair(int32_t weights) {
  return BitCast<Entries<E>>(Sums<E>(weights));
}

void BuildPairEntries(const uint32_t* first, const uint32_t* second, size_t count,
                      PairEntry* entries) {
  for (size_t k = 0; k < count; k += 4) {
    const Vec<16, uint8_t> a = Vec<16, uint8_t>::Load(first + k);
    const Vec<16, uint8_t> b = Vec<16, uint8_t>::Load(second + k);
    uint16_t* out = reinterpret_cast<uint16_t*>(entries + k);
    StoreWidened(InterleaveLow(a, b), out);
    StoreWidened(InterleaveHigh(a, b), out + 16);
  }
}

// The sums of 4E outputs, shifted right by 16 and packed, in order.
template <int E>
void StoreSums(const Sums<E> (&sum)[4], uint32_t* out) {
  PackToBytes(sum[0] >> 16, sum[1] >> 16, sum[2] >> 16, sum[3] >> 16).Store(out);
}

// Outputs first .. first + count - 1 in blocks of 4E; returns how many it did.
template <int E>
size_t ConvolveBlocks(const Tap* taps, size_t tapCount, size_t first, size_t count, uint32_t* out) {
  size_t i = first;
  for (; i + 4 * E <= first + count; i += 4 * E) {
    Sums<E> sum[4] = {0, 0, 0, 0};
    for (size_t t = 0; t < tapCount; ++t) {
      const Entries<E> w = WeightPair<E>(taps[t].weights);
      const PairEntry* e = InRegister(taps[t].entries + i);
      for (int b = 0; b < 4; ++b) sum[b] += MulAddPairs(LoadEntries<E>(e + E * b), w);
    }
    StoreSums<E>(sum, out + i - first);
  }
  return i - first;
}

void Convolve(const Tap* taps, size_t tapCount, size_t first, size_t count, uint32_t* out) {
  const size_t done = ConvolveBlocks<kEntries>(taps, tapCount, first, count, out);
  // count is a multiple of 8: the wide vectors leave one block of 8 at the most.
  if constexpr (kEntries > 2) {
    ConvolveBlocks<2>(taps, tapCount, first + done, count - done, out + done);
  }
}

#define UIANIM_UNROLL _Pragma("GCC unroll 64")

// Four blocks of E neighbouring outputs at a time: block b (outputs x + Eb ..) takes tap m from
// the entries at offset o = Eb + 2m, which the blocks share. Each offset's vector is formed
// once: a whole vector where o is a multiple of E, else (E = 4, o = 4n + 2) the one half a
// vector on from vector n, made of two whole vectors, so that no load crosses a cache line.
template <int kTaps, int E>
size_t RowSumBlocks(const PairEntry* entries, const int32_t* pairs, size_t count, uint32_t* out) {
  constexpr int kOffsets = 3 * E + 2 * (kTaps - 1) + 1;
  Entries<E> w[kTaps];
  UIANIM_UNROLL for (int m = 0; m < kTaps; ++m) w[m] = WeightPair<E>(pairs[m]);
  size_t x = 0;
  for (; x + 4 * E <= count; x += 4 * E) {
    Sums<E> sum[4] = {0, 0, 0, 0};
    UIANIM_UNROLL for (int o = 0; o < kOffsets; ++o) {
      bool used = false;
      UIANIM_UNROLL for (int b = 0; b < 4; ++b) {
        const int twice = o - E * b;  // 2m
        used |= twice >= 0 && twice % 2 == 0 && twice / 2 < kTaps;
      }
      if (!used) continue;
      const int within = o % E;
      const PairEntry* vector = entries + x + (o - within);
      const Entries<E> e = within == 0
                               ? LoadEntries<E>(vector)
                               : Slide<4 * E>(LoadEntries<E>(vector), LoadEntries<E>(vector + E));
      UIANIM_UNROLL for (int b = 0; b < 4; ++b) {
        const int twice = o - E * b;
        if (twice >= 0 && twice % 2 == 0 && twice / 2 < kTaps) {
          sum[b] += MulAddPairs(e, w[twice / 2]);
        }
      }
    }
    StoreSums<E>(sum, out + x);
  }
  return x;
}

template <int kTaps>
void RowSums(const PairEntry* entries, const int32_t* pairs, size_t count, uint32_t* out) {
  const size_t done = RowSumBlocks<kTaps, kEntries>(entries, pairs, count, out);
  if constexpr (kEntries > 2) {
    RowSumBlocks<kTaps, 2>(entries + done, pairs, count - done, out + done);
  }
}

template <typename Pixels>
Pixels DivideBy255(Pixels p) {
  // p / 255 = (p + 1 + (p >> 8)) >> 8 for p <= 65025.
  return (p + 1 + (p >> 8)) >> 8;
}

// colour x alpha / 255 for the colour bytes of N pixels. Bytes 0 and 2 of every pixel sit in
// the two 16-bit halves of one lane, bytes 1 and 3 in those of another; 255 stands in for the
// alpha byte's own factor, so that alpha is kept.
template <int N>
Vec<N, uint32_t> Premultiply(Vec<N, uint32_t> pixels) {
  using Halves = Vec<2 * N, uint16_t>;
  const Vec<N, uint32_t> alpha = pixels >> 24;
  const Halves even = BitCast<Halves>(pixels & 0x00FF00FFu);
  const Halves odd = BitCast<Halves>((pixels >> 8) & 0x00FF00FFu);
  const Halves evenFactor = BitCast<Halves>(alpha | alpha << 16);
  const Halves oddFactor = BitCast<Halves>(alpha | 0x00FF0000u);
  return BitCast<Vec<N, uint32_t>>(DivideBy255(even * evenFactor)) |
         BitCast<Vec<N, uint32_t>>(DivideBy255(odd * oddFactor)) << 8;
}

// colour x 255 / alpha for the colour bytes of premultiplied pixels (colour <= alpha, so alpha
// 0 means colour 0 and alpha 255 gives colour back), with one division for the three colours:
// q = trunc(float(colour) x float(255 / alpha) + 2^-10). The exact quotient v = n + k / alpha
// (0 <= k < alpha) is met within 255 x 2^-22 by the product and within 2^-16 more by the sum,
// so q lies within 5e-5 of v + 2^-10: above n, and below n + 1 since 1 / alpha >= 1 / 255 >
// 2^-10 + 5e-5. Hence q = n, the integer quotient.
template <int N>
Vec<N, uint32_t> Unpremultiply(Vec<N, uint32_t> pixels) {
  using Ints = Vec<N, int32_t>;
  const Ints alpha = BitCast<Ints>(pixels >> 24);
  const Vec<N, float> factor = 255.0f / Convert<float>(Max(alpha, Ints(1)));
  Ints result = alpha << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const Vec<N, float> colour = Convert<float>(BitCast<Ints>((pixels >> shift) & 0xFFu));
    result |= TruncToInt(colour * factor + 0x1p-10f) << shift;
  }
  return BitCast<Vec<N, uint32_t>>(result);
}

// op on count pixels from `from` into `to`, N at a time and then in narrower vectors down to
// four lanes; returns how many it did.
template <int N, typename Op>
size_t ForLanes(const uint32_t* from, size_t count, uint32_t* to, Op op) {
  size_t x = 0;
  for (; x + N <= count; x += N) op(Vec<N, uint32_t>::Load(from + x)).Store(to + x);
  if constexpr (N > 4) x += ForLanes<N / 2>(from + x, count - x, to + x, op);
  return x;
}

constexpr int kPixels = kLanes<uint32_t>;

size_t PremultiplyLine(const uint32_t* source, size_t count, uint32_t* out) {
  return ForLanes<kPixels>(source, count, out, [](auto p) { return Premultiply(p); });
}

size_t UnpremultiplyLine(const uint32_t* sums, size_t count, uint32_t* out) {
  return ForLanes<kPixels>(sums, count, out, [](auto p) { return Unpremultiply(p); });
}

size_t RoundTrip(uint32_t* pixels, size_t count) {
  return ForLanes<kPixels>(pixels, count, pixels,
                           [](auto p) { return Unpremultiply(Premultiply(p)); });
}

}  // namespace

extern const BlurKernels UIANIM_LEVEL_NAME(kBlurKernels);
const BlurKernels UIANIM_LEVEL_NAME(kBlurKernels) = {
    BuildPairEntries,
    Convolve,
    {RowSums<1>, RowSums<2>, RowSums<3>, RowSums<4>, RowSums<5>, RowSums<6>, RowSums<7>, RowSums<8>,
     RowSums<9>, RowSums<10>},
    PremultiplyLine,
    UnpremultiplyLine,
    RoundTrip,
};
