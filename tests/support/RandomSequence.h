// A fixed sequence of pseudo-random 64-bit numbers (xorshift) for the sampled tests of the
// numeric kernels: the same samples on every run and every build.
#ifndef UIANIM_TESTS_SUPPORT_RANDOMSEQUENCE_H
#define UIANIM_TESTS_SUPPORT_RANDOMSEQUENCE_H

#include <cmath>
#include <cstdint>

namespace testing_support {

class RandomSequence {
 public:
  explicit RandomSequence(uint64_t seed) : state(seed) {}

  uint64_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  // Uniform in [low, high).
  double Uniform(double low, double high) {
    return low + (high - low) * (static_cast<double>(Next() >> 11) * 0x1p-53);
  }
  // Any finite double of either sign with an exponent in [lowest, highest], all equally likely.
  double Spread(int lowest, int highest) {
    const double mantissa = 1 + static_cast<double>(Next() >> 12) * 0x1p-52;
    const int exponent =
        lowest + static_cast<int>(Next() % static_cast<uint64_t>(highest - lowest + 1));
    return ((Next() & 1) ? -1 : 1) * std::ldexp(mantissa, exponent);
  }

 private:
  uint64_t state;
};

}  // namespace testing_support

#endif  // UIANIM_TESTS_SUPPORT_RANDOMSEQUENCE_H
