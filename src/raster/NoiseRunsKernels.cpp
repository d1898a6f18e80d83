// The kernels of the noise runs, one source for every vector level: the generator stepped in
// the lanes of a vector, the noise in GreyNoise's double form or in the plan's single form,
// and its grey added bytewise so that each colour byte wraps alone.
#include "raster/NoiseRunsKernels.h"

#include <type_traits>

#include "simd/Lanes.h"

namespace {

using namespace simd;

constexpr int N = kLanes<uint32_t>;

// Vectors of generator lanes side by side: enough of them to hide the latency of a multiply.
constexpr int kLaneVectors = 4;
static_assert(kLaneVectors * N <= static_cast<int>(RandomLeaps::kMostSteps),
              "no leap for so many lanes");

template <int M>
using Words = Vec<M, uint32_t>;
template <int M>
using Ints = Vec<M, int32_t>;

enum class Form { kDouble, kSingle, kSingleExcepted };

// run(form) with the form the plan asks for, as a type: the exceptions are tested only where
// the plan has any.
template <typename Run>
size_t InPlanForm(const GreyNoisePlan& plan, Run run) {
  if (!plan.singleForm) return run(std::integral_constant<Form, Form::kDouble>{});
  if (plan.exceptionCount == 0) return run(std::integral_constant<Form, Form::kSingle>{});
  return run(std::integral_constant<Form, Form::kSingleExcepted>{});
}

// Bits 16 to 30 of each state, the value of its step: by two shifts rather than a shift and a
// mask, one register less, which the 32-bit build with its eight vector registers needs.
template <int M>
Ints<M> ValuesOf(Words<M> state) {
  return BitCast<Ints<M>>((state << 1) >> 17);
}

// The noise of the values in the plan's form: GreyNoise's double operations in the same order
// and its truncation (INT32_MIN where the result does not fit), or trunc(value x scale -
// offset) in single precision with each listed exception put back.
template <Form kForm, int M>
Ints<M> NoiseOf(Ints<M> values, const GreyNoisePlan& plan) {
  if constexpr (kForm == Form::kDouble) {
    const double amplitude = plan.amplitude;
    const auto spread = [amplitude](Vec<M / 2, double> x) {
      return (x * kGreyNoiseSpread - 1.0) * amplitude;
    };
    return TruncToInts(spread(LowToDouble(values)), spread(HighToDouble(values)));
  } else {
    Ints<M> noise = TruncToInt(Convert<float>(values) * plan.scale - plan.offset);
    if constexpr (kForm == Form::kSingleExcepted) {
      for (int32_t e = 0; e < plan.exceptionCount; ++e) {
        noise = Select(values == plan.exceptionValues[e], Ints<M>(plan.exceptionBytes[e]), noise);
      }
    }
    return noise;
  }
}

// Byte 0 of each lane into bytes 0 to 2, 0 into byte 3.
constexpr uint8_t kGreyBytes[16] = {0, 0, 0, 0x80, 4, 4, 4, 0x80, 8, 8, 8, 0x80, 12, 12, 12, 0x80};

// The pixels at source with the low byte of each noise added to their colour bytes: the grey
// in bytes 0 to 2 and 0 in byte 3, so that a bytewise add wraps each colour byte alone and
// keeps alpha.
template <int M>
void AddGrey(uint32_t* target, const uint32_t* source, Ints<M> noise) {
  using Bytes = Vec<4 * M, uint8_t>;
  Bytes greys;
  if constexpr (kHasByteShuffle) {
    greys = ShuffleBytes(BitCast<Bytes>(noise), Repeat<4 * M>(kGreyBytes));
  } else {
    const Words<M> grey = BitCast<Words<M>>(noise) & 0xFFu;
    greys = BitCast<Bytes>(grey | grey << 8 | grey << 16);
  }
  (Bytes::Load(source) + greys).Store(target);
}

// Generator lanes: lane j of vector v holds the state of value M v + j of the current round,
// and each round leaps every lane a round's steps ahead.
template <int kVectors, int M>
struct GeneratorLanes {
  static constexpr size_t kRound = kVectors * M;
  Words<M> state[kVectors];
  Words<M> multiplier, increment;

  // Each lane's first state worked out from start on its own.
  GeneratorLanes(uint32_t start, const RandomLeaps& leaps) {
    uint32_t first[kRound];
    for (size_t j = 0; j < kRound; ++j) {
      first[j] = start * leaps.of[j + 1].multiplier + leaps.of[j + 1].increment;
    }
    for (int v = 0; v < kVectors; ++v) state[v] = Words<M>::Load(first + M * v);
    multiplier = Words<M>(leaps.of[kRound].multiplier);
    increment = Words<M>(leaps.of[kRound].increment);
  }
  void Leap() {
    for (int v = 0; v < kVectors; ++v) state[v] = state[v] * multiplier + increment;
  }
  uint32_t Last() const { return state[kVectors - 1][M - 1]; }
};

// each(at, states) for the states of the values [at, at + M), in whole rounds from value i on
// while a round fits below count; returns where it stopped and leaves state at that value.
template <int kVectors, int M, typename Each>
size_t DrawRounds(size_t i, size_t count, uint32_t& state, const RandomLeaps& leaps, Each& each) {
  constexpr size_t kRound = GeneratorLanes<kVectors, M>::kRound;
  if (count - i < kRound) return i;
  GeneratorLanes<kVectors, M> lanes(state, leaps);
  for (;;) {
    for (int v = 0; v < kVectors; ++v) each(i + static_cast<size_t>(M * v), lanes.state[v]);
    i += kRound;
    if (count - i < kRound) break;
    lanes.Leap();
  }
  state = lanes.Last();
  return i;
}

// Rounds of kLaneVectors vectors, then single vectors of the level's width and then of each
// narrower width down to four lanes: every value but the last count % 4.
template <int M = N, typename Each>
size_t DrawVectors(size_t i, size_t count, uint32_t& state, const RandomLeaps& leaps, Each& each) {
  if constexpr (M == N) i = DrawRounds<kLaneVectors, M>(i, count, state, leaps, each);
  i = DrawRounds<1, M>(i, count, state, leaps, each);
  if constexpr (M > 4) return DrawVectors<M / 2>(i, count, state, leaps, each);
  return i;
}

template <Form kForm, int M = N>
size_t AddGreyNoiseVectors(uint32_t* target, const uint32_t* source, const int32_t* values,
                           size_t i, size_t count, const GreyNoisePlan& plan) {
  for (; count - i >= M; i += M) {
    AddGrey<M>(target + i, source + i, NoiseOf<kForm>(Ints<M>::Load(values + i), plan));
  }
  if constexpr (M > 4) {
    return AddGreyNoiseVectors<kForm, M / 2>(target, source, values, i, count, plan);
  }
  return i;
}

size_t AddGreyNoise(uint32_t* target, const uint32_t* source, const int32_t* values, size_t count,
                    const GreyNoisePlan& given) {
  // A copy of its own, so that the stores to the target cannot be taken to change it.
  const GreyNoisePlan plan = given;
  return InPlanForm(plan, [&](auto form) {
    return AddGreyNoiseVectors<decltype(form)::value>(target, source, values, 0, count, plan);
  });
}

size_t DrawRandoms(int32_t* values, size_t count, uint32_t& state, const RandomLeaps& leaps) {
  auto each = [&](size_t at, auto states) { ValuesOf(states).Store(values + at); };
  return DrawVectors(0, count, state, leaps, each);
}

size_t AddDrawnGreyNoise(uint32_t* target, const uint32_t* source, size_t count,
                         const GreyNoisePlan& given, uint32_t& state, const RandomLeaps& leaps) {
  // A copy of its own, so that the stores to the target cannot be taken to change it.
  const GreyNoisePlan plan = given;
  return InPlanForm(plan, [&](auto form) {
    auto each = [&](size_t at, auto states) {
      AddGrey(target + at, source + at, NoiseOf<decltype(form)::value>(ValuesOf(states), plan));
    };
    return DrawVectors(0, count, state, leaps, each);
  });
}

constexpr int32_t kLaneNumbers[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

unsigned DifferingValues(int32_t from, const GreyNoisePlan& plan) {
  const Ints<N> values = Ints<N>(from) + Repeat<N>(kLaneNumbers);
  const Ints<N> exact = NoiseOf<Form::kDouble>(values, plan);
  return BitMask(((exact ^ NoiseOf<Form::kSingle>(values, plan)) & 0xFF) != 0);
}

}  // namespace

extern const NoiseRunKernels UIANIM_LEVEL_NAME(kNoiseRunKernels);
const NoiseRunKernels UIANIM_LEVEL_NAME(kNoiseRunKernels) = {N, AddGreyNoise, DrawRandoms,
                                                             AddDrawnGreyNoise, DifferingValues};
