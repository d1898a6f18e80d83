// The library's sine, cosine, arctangent and exponential: special values, the constants
// (checked with multiword arithmetic of this file's own), the accuracy against long double on
// x86-64 over every argument that the effects can form where those are few (the camera angles,
// the damping curves' inputs, the damped slide's angles, the Gaussian weights, the whirlpool's
// pixel angles) and over dense random and boundary samples elsewhere, and the vector lanes.
#include "raster/ElementaryMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "effects/filter/SwirlMapping.h"
#include "motion/Damp.h"
#include "motion/FloatMath.h"
#include "projection/Geometry.h"
#include "raster/CpuFeatures.h"
#include "raster/ElementaryConstants.h"
#include "support/RandomSequence.h"

// The vector lanes' inline templates return vectors by value; GCC's note on the vector ABI
// concerns functions called across objects only.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

using testing_support::RandomSequence;

// The seed of the sampled tests' sequences.
constexpr uint64_t kSampleSeed = 88172645463325252u;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

uint64_t BitsOf(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Equal bits, or both NaN.
bool SameDouble(double a, double b) {
  return (a != a && b != b) || BitsOf(a) == BitsOf(b);
}

std::string Hex(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

// ---------------------------------------------------------------------------------------
// Special values, on every build.

TEST(ElementaryMath, SpecialValuesFollowTheCLibrarysConventions) {
  const double tiny = 0x1p-28, subnormal = 0x1p-1070;
  const struct {
    const char* what;
    double got, expected;
  } rows[] = {
      {"sin +0", Sine(0.0), 0.0},
      {"sin -0", Sine(-0.0), -0.0},
      {"sin of a tiny angle is the angle", Sine(-tiny), -tiny},
      {"sin of a subnormal", Sine(subnormal), subnormal},
      {"sin +inf", Sine(kInf), kNaN},
      {"sin -inf", Sine(-kInf), kNaN},
      {"sin NaN", Sine(kNaN), kNaN},
      {"cos +0", Cosine(0.0), 1.0},
      {"cos -0", Cosine(-0.0), 1.0},
      {"cos of a tiny angle", Cosine(tiny), 1.0},
      {"cos -inf", Cosine(-kInf), kNaN},
      {"cos NaN", Cosine(kNaN), kNaN},
      {"cos of the largest double", Cosine(std::numeric_limits<double>::max()),
       -0x1.fffe62ecfab75p-1},
      {"atan +0", ArcTangent(0.0), 0.0},
      {"atan -0", ArcTangent(-0.0), -0.0},
      {"atan tiny", ArcTangent(tiny), tiny},
      {"atan 1", ArcTangent(1.0), elementary::kQuarterPi},
      {"atan +inf", ArcTangent(kInf), elementary::kHalfPiHi},
      {"atan -inf", ArcTangent(-kInf), -elementary::kHalfPiHi},
      {"atan of a huge value", ArcTangent(0x1p70), elementary::kHalfPiHi},
      {"atan NaN", ArcTangent(kNaN), kNaN},
      {"atan2(+0, +0)", ArcTangent2(0.0, 0.0), 0.0},
      {"atan2(-0, +0)", ArcTangent2(-0.0, 0.0), -0.0},
      {"atan2(+0, -0)", ArcTangent2(0.0, -0.0), elementary::kPiHi},
      {"atan2(-0, -0)", ArcTangent2(-0.0, -0.0), -elementary::kPiHi},
      {"atan2(+0, -1)", ArcTangent2(0.0, -1.0), elementary::kPiHi},
      {"atan2(-0, 5)", ArcTangent2(-0.0, 5.0), -0.0},
      {"atan2(1, +0)", ArcTangent2(1.0, 0.0), elementary::kHalfPiHi},
      {"atan2(-1, -0)", ArcTangent2(-1.0, -0.0), -elementary::kHalfPiHi},
      {"atan2(+inf, +inf)", ArcTangent2(kInf, kInf), elementary::kQuarterPi},
      {"atan2(-inf, -inf)", ArcTangent2(-kInf, -kInf), -elementary::kThreeQuarterPi},
      {"atan2(inf, 1)", ArcTangent2(kInf, 1.0), elementary::kHalfPiHi},
      {"atan2(1, +inf)", ArcTangent2(1.0, kInf), 0.0},
      {"atan2(-1, +inf)", ArcTangent2(-1.0, kInf), -0.0},
      {"atan2(1, -inf)", ArcTangent2(1.0, -kInf), elementary::kPiHi},
      {"atan2(1, 1)", ArcTangent2(1.0, 1.0), elementary::kQuarterPi},
      {"atan2(1, -1)", ArcTangent2(1.0, -1.0), elementary::kThreeQuarterPi},
      {"atan2(-1, -1)", ArcTangent2(-1.0, -1.0), -elementary::kThreeQuarterPi},
      {"atan2 of a huge over a tiny value", ArcTangent2(1e300, 1e-300), elementary::kHalfPiHi},
      {"atan2 of a tiny over a huge value", ArcTangent2(1e-300, 1e300), 0.0},
      {"atan2 of a ratio of huge values", ArcTangent2(0x1p1000, 0x1p1000), elementary::kQuarterPi},
      {"atan2 of a ratio of subnormals", ArcTangent2(-0x1p-1060, 0x1p-1060),
       -elementary::kQuarterPi},
      {"atan2(NaN, 1)", ArcTangent2(kNaN, 1.0), kNaN},
      {"atan2(1, NaN)", ArcTangent2(1.0, kNaN), kNaN},
      {"exp +0", Exponential(0.0), 1.0},
      {"exp -0", Exponential(-0.0), 1.0},
      {"exp 1", Exponential(1.0), 0x1.5bf0a8b145769p+1},
      {"exp +inf", Exponential(kInf), kInf},
      {"exp -inf", Exponential(-kInf), 0.0},
      {"exp NaN", Exponential(kNaN), kNaN},
      {"exp just beyond the largest double", Exponential(709.79), kInf},
      {"exp of a large value", Exponential(1e10), kInf},
      {"exp to the smallest subnormal", Exponential(-745.13), 0x1p-1074},
      {"exp below every subnormal", Exponential(-746.0), 0.0},
      {"exp of a large negative value", Exponential(-1e10), 0.0},
  };
  for (const auto& row : rows) {
    EXPECT_TRUE(SameDouble(row.got, row.expected))
        << row.what << ": " << Hex(row.got) << ", expected " << Hex(row.expected);
  }
  const SineCosine pair = SineAndCosine(-0.5);
  EXPECT_TRUE(SameDouble(pair.sine, Sine(-0.5)) && SameDouble(pair.cosine, Cosine(-0.5)));
}

// ---------------------------------------------------------------------------------------
// The constants, against pi, ln 2 and the arctangents computed here in binary fixed point.

// A non-negative number with kFractionWords 32-bit words below the binary point and one
// above, least significant word first.
class Fixed {
 public:
  static constexpr int kFractionWords = 42;  // 1344 bits
  static constexpr int kWords = kFractionWords + 1;

  explicit Fixed(uint32_t whole = 0) : words(kWords, 0) { words[kFractionWords] = whole; }

  // The exact value of a finite double (added to or subtracted from this number).
  void Add(double value) {
    Fixed term;
    int exponent;
    const double mantissa = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
    const uint64_t integer = static_cast<uint64_t>(std::ldexp(mantissa, 53));
    // value = integer x 2^(exponent - 53): place its bits.
    for (int bit = 0; bit < 53; ++bit) {
      if (!(integer >> bit & 1)) continue;
      const int position = 32 * kFractionWords + exponent - 53 + bit;
      EXPECT_GE(position, 0) << "below the fixed point's resolution";
      if (position >= 0) term.words[position / 32] |= 1u << (position % 32);
    }
    if (value < 0) {
      Subtract(term);
    } else {
      Add(term);
    }
  }
  void Add(const Fixed& other) {
    uint64_t carry = 0;
    for (int i = 0; i < kWords; ++i) {
      const uint64_t sum = uint64_t{words[i]} + other.words[i] + carry;
      words[i] = static_cast<uint32_t>(sum);
      carry = sum >> 32;
    }
  }
  void Subtract(const Fixed& other) {
    int64_t borrow = 0;
    for (int i = 0; i < kWords; ++i) {
      const int64_t difference = int64_t{words[i]} - other.words[i] - borrow;
      words[i] = static_cast<uint32_t>(difference);
      borrow = difference < 0;
    }
  }
  void Multiply(uint32_t factor) {
    uint64_t carry = 0;
    for (int i = 0; i < kWords; ++i) {
      const uint64_t product = uint64_t{words[i]} * factor + carry;
      words[i] = static_cast<uint32_t>(product);
      carry = product >> 32;
    }
  }
  void Divide(uint32_t divisor) {
    uint64_t rest = 0;
    for (int i = kWords - 1; i >= 0; --i) {
      const uint64_t part = (rest << 32) | words[i];
      words[i] = static_cast<uint32_t>(part / divisor);
      rest = part % divisor;
    }
  }
  // The product, truncated to the fraction words.
  Fixed Times(const Fixed& other) const {
    std::vector<uint64_t> wide(2 * kWords + 1, 0);
    for (int i = 0; i < kWords; ++i) {
      uint64_t carry = 0;
      for (int j = 0; j < kWords; ++j) {
        const uint64_t sum = uint64_t{words[i]} * other.words[j] + wide[i + j] + carry;
        wide[i + j] = static_cast<uint32_t>(sum);
        carry = sum >> 32;
      }
      wide[i + kWords] = carry;
    }
    Fixed product;
    for (int i = 0; i < kWords; ++i)
      product.words[i] = static_cast<uint32_t>(wide[i + kFractionWords]);
    return product;
  }
  // As a two's complement number: set after subtracting a larger number.
  bool IsNegative() const { return (words.back() >> 31) != 0; }
  bool IsZero() const {
    for (uint32_t word : words) {
      if (word) return false;
    }
    return true;
  }
  // |this - other| < 2^exponent.
  bool Within(const Fixed& other, int exponent) const {
    Fixed difference = *this;
    difference.Subtract(other);
    if (difference.IsNegative()) {  // take other - this
      difference = other;
      difference.Subtract(*this);
    }
    for (int bit = 32 * kWords - 1; bit >= 0; --bit) {
      if (difference.words[bit / 32] >> (bit % 32) & 1) return bit - 32 * kFractionWords < exponent;
    }
    return true;
  }

  std::vector<uint32_t> words;
};

// atan(1 / n) or, with numerator k, atan(k / n) for k < n: the alternating series.
Fixed ArcTangentOfRatio(uint32_t k, uint32_t n) {
  Fixed positive, negative, power(k);
  power.Divide(n);
  for (uint32_t term = 0; !power.IsZero(); ++term) {
    Fixed share = power;
    share.Divide(2 * term + 1);
    (term % 2 ? negative : positive).Add(share);
    power.Multiply(k * k);
    power.Divide(n * n);
  }
  positive.Subtract(negative);
  return positive;
}

Fixed Pi() {
  // Machin: pi = 16 atan(1/5) - 4 atan(1/239).
  Fixed pi = ArcTangentOfRatio(1, 5);
  pi.Multiply(16);
  Fixed rest = ArcTangentOfRatio(1, 239);
  rest.Multiply(4);
  pi.Subtract(rest);
  return pi;
}

Fixed Ln2() {
  // ln 2 = sum of 1 / (k 2^k).
  Fixed sum, power(1);
  for (uint32_t k = 1; k < 32 * Fixed::kFractionWords; ++k) {
    power.Divide(2);
    Fixed term = power;
    term.Divide(k);
    sum.Add(term);
  }
  return sum;
}

Fixed FixedOf(std::initializer_list<double> parts) {
  Fixed sum;
  for (double part : parts) sum.Add(part);
  return sum;
}

// value is the double nearest to exact: exact lies within half an ulp of it.
bool IsNearest(double value, const Fixed& exact) {
  const double halfUlp = (std::nextafter(value, kInf) - value) / 2;
  Fixed low = FixedOf({value}), high = FixedOf({value});
  low.Add(-halfUlp);
  high.Add(halfUlp);
  Fixed belowHigh = high, aboveLow = exact;
  belowHigh.Subtract(exact);  // high - exact, negative if exact lies beyond
  aboveLow.Subtract(low);
  return !belowHigh.IsNegative() && !aboveLow.IsNegative();
}

// value is the double nearest to 1 / exact: (value -+ half an ulp) x exact brackets 1.
bool IsNearestReciprocal(double value, const Fixed& exact) {
  const double halfUlp = (std::nextafter(value, kInf) - value) / 2;
  Fixed low = FixedOf({value}), high = FixedOf({value});
  low.Add(-halfUlp);
  high.Add(halfUlp);
  Fixed aboveOne = high.Times(exact), belowOne(1);
  aboveOne.Subtract(Fixed(1));
  belowOne.Subtract(low.Times(exact));
  return !aboveOne.IsNegative() && !belowOne.IsNegative();
}

// value has at most `bits` significant bits.
bool FitsInBits(double value, int bits) {
  int exponent;
  const double scaled = std::ldexp(std::frexp(value, &exponent), bits);
  return scaled == std::trunc(scaled);
}

TEST(ElementaryMath, ConstantsAgreeWithMultiwordArithmetic) {
  using namespace elementary;
  const Fixed pi = Pi();
  Fixed halfPi = pi, quarterPi = pi, threeQuarterPi = pi;
  halfPi.Divide(2);
  quarterPi.Divide(4);
  threeQuarterPi.Multiply(3);
  threeQuarterPi.Divide(4);

  // The 2/pi bits: pi times the table is 2 short by less than pi 2^-1216, so that a change of
  // any bit of it would show.
  Fixed twoOverPi;
  for (int w = 0; w < kTwoOverPiWordCount; ++w) {
    twoOverPi.words[Fixed::kFractionWords - 1 - w] = kTwoOverPiWords[w];
  }
  Fixed shortfall(2);
  shortfall.Subtract(pi.Times(twoOverPi));
  Fixed lastBit = pi;
  for (int i = 0; i < 1216 / 16; ++i) lastBit.Divide(1 << 16);
  EXPECT_FALSE(shortfall.IsNegative()) << "the table exceeds 2/pi";
  lastBit.Subtract(shortfall);
  EXPECT_FALSE(lastBit.IsNegative()) << "a bit of the 2/pi table is wrong";

  EXPECT_TRUE(FixedOf({kHalfPi1, kHalfPi2, kHalfPi3, kHalfPi4}).Within(halfPi, -159));
  EXPECT_TRUE(FixedOf({kHalfPiHi, kHalfPiLo}).Within(halfPi, -106));
  EXPECT_TRUE(FixedOf({kPiHi, kPiLo}).Within(pi, -105));
  EXPECT_TRUE(IsNearest(kHalfPiHi, halfPi));
  EXPECT_TRUE(IsNearest(kPiHi, pi));
  EXPECT_TRUE(IsNearest(kQuarterPi, quarterPi));
  EXPECT_TRUE(IsNearest(kThreeQuarterPi, threeQuarterPi));
  EXPECT_TRUE(IsNearest(kTwoOverPi, twoOverPi));
  for (double part : {kHalfPi1, kHalfPi2, kHalfPi3}) EXPECT_TRUE(FitsInBits(part, 33)) << Hex(part);

  for (uint32_t k = 1; k <= 8; ++k) {
    SCOPED_TRACE(testing::Message() << "atan(" << k << "/8)");
    const Fixed exact = k == 8 ? quarterPi : ArcTangentOfRatio(k, 8);
    EXPECT_TRUE(
        FixedOf({kArcTangentOfEighths[k][0], kArcTangentOfEighths[k][1]}).Within(exact, -108));
    EXPECT_TRUE(IsNearest(kArcTangentOfEighths[k][0], exact));
  }

  const Fixed ln2 = Ln2();
  EXPECT_TRUE(FixedOf({kLn2Hi, kLn2Lo}).Within(ln2, -101));
  EXPECT_TRUE(FitsInBits(kLn2Hi, 42));
  EXPECT_TRUE(IsNearestReciprocal(kInverseLn2, ln2));
}

// ---------------------------------------------------------------------------------------
// Accuracy against long double, which is 11 bits wider on x86-64, with the GNU C library's
// functions for it (elsewhere it may be no wider than double, or its functions less exact, as
// the Windows run-time's are, and these tests are skipped).

#if defined(__x86_64__) && !defined(_WIN32)
constexpr bool kLongDoubleReference = true;
#else
constexpr bool kLongDoubleReference = false;
#endif

#define REQUIRE_LONG_DOUBLE_REFERENCE()                                  \
  if (!kLongDoubleReference) {                                           \
    GTEST_SKIP() << "long double is the reference on x86-64 Linux only"; \
  }

// The bounds the functions keep, in ulps of the exact value (the reference adds up to 2^-11):
// half an ulp for the final rounding plus what the evaluation adds.
constexpr double kSineCosineBound = 0.51;
constexpr double kArcTangentBound = 0.505;
constexpr double kExponentialBound = 0.53;
// Where e^x is subnormal the result is rounded twice (to 53 bits, then to the subnormal's).
constexpr double kSubnormalExponentialBound = 0.76;

// |value - exact| in ulps of exact; 0 when both are NaN.
double UlpsOff(double value, long double exact) {
  if (exact != exact) return value != value ? 0 : kInf;
  if (value != value) return kInf;
  int exponent;
  std::frexp(std::fabs(exact), &exponent);  // |exact| in [2^(exponent - 1), 2^exponent)
  const long double ulp = std::ldexp(1.0L, std::max(exponent - 53, -1074));
  return static_cast<double>(std::fabs(static_cast<long double>(value) - exact) / ulp);
}

// The largest error seen, with its argument, checked against a bound.
class WorstError {
 public:
  WorstError(const char* name, double bound) : name(name), bound(bound) {}
  ~WorstError() {
    std::printf("%s: worst error %.4f ulp at %s%s over %zu arguments\n", name, ulps,
                Hex(argument).c_str(), second ? (", " + Hex(secondArgument)).c_str() : "", count);
  }
  // False (after recording a failure) when the error exceeds the bound.
  bool Note(double error, double x, double y = 0, bool hasY = false) {
    ++count;
    if (error > ulps) {
      ulps = error;
      argument = x;
      secondArgument = y;
      second = hasY;
    }
    if (error <= bound) return true;
    ADD_FAILURE() << name << " is " << error << " ulp off at " << Hex(x)
                  << (hasY ? ", " + Hex(y) : std::string());
    return false;
  }

 private:
  const char* name;
  double bound;
  double ulps = 0, argument = 0, secondArgument = 0;
  bool second = false;
  size_t count = 0;
};

bool NoteSineCosine(WorstError& sine, WorstError& cosine, double angle) {
  const SineCosine pair = SineAndCosine(angle);
  const long double wide = angle;
  return sine.Note(UlpsOff(pair.sine, std::sin(wide)), angle) &&
         cosine.Note(UlpsOff(pair.cosine, std::cos(wide)), angle);
}

// The doubles on either side of value, and value.
std::vector<double> Around(double value, int steps) {
  std::vector<double> values = {value};
  double up = value, down = value;
  for (int i = 0; i < steps; ++i) {
    up = std::nextafter(up, kInf);
    down = std::nextafter(down, -kInf);
    values.push_back(up);
    values.push_back(down);
  }
  return values;
}

TEST(ElementaryMath, SineAndCosineOnSamples) {
  REQUIRE_LONG_DOUBLE_REFERENCE();
  WorstError sine("sin", kSineCosineBound), cosine("cos", kSineCosineBound);
  RandomSequence sequence(kSampleSeed);
  std::vector<double> angles;
  for (int i = 0; i < 400000; ++i) angles.push_back(sequence.Uniform(-8, 8));
  for (int i = 0; i < 100000; ++i) angles.push_back(sequence.Uniform(-2e6, 2e6));
  for (int i = 0; i < 100000; ++i) angles.push_back(sequence.Spread(-1074, 1023));
  // Near multiples of pi/2, where the reduction cancels: the doubles nearest k pi/2 and their
  // neighbours, for k up to 2^20 and beyond, and the nearest approach of any double
  // (6381956970095103 x 2^797, 2^-61 from a multiple) and of any double below 2^20
  // (the one nearest 29 pi/2, 2^-60.5 from it).
  for (int k = 1; k <= 5000; ++k) {
    for (double angle : Around(k * 1.5707963267948966, 2)) angles.push_back(angle);
  }
  for (int i = 0; i < 20000; ++i) {
    const double k = std::floor(sequence.Uniform(1, 0x1p40));
    for (double angle : Around(k * 1.5707963267948966, 1)) angles.push_back(angle);
  }
  for (double hard : {0x1.6ac5b262ca1ffp+849, 0x1.6c6cbc45dc8dep+5, 0x1.9eb7148f354d6p+20}) {
    for (double angle : Around(hard, 3)) {
      angles.push_back(angle);
      angles.push_back(-angle);
    }
  }
  // Where the algorithm changes: the end of the reduction by quarter turns, the end of the
  // series' interval, the tiny angles, the largest double.
  for (double edge : {0x1p20, 0.78539816339744828, 0x1p-27, 1.5707963267948966 / 2 * 3,
                      std::numeric_limits<double>::max(), 0x1p-1022}) {
    for (double angle : Around(edge, 4)) {
      angles.push_back(angle);
      angles.push_back(-angle);
    }
  }
  for (double angle : angles) {
    if (!NoteSineCosine(sine, cosine, angle)) break;
  }
}

TEST(ElementaryMath, ArcTangentOnSamples) {
  REQUIRE_LONG_DOUBLE_REFERENCE();
  WorstError error("atan", kArcTangentBound);
  RandomSequence sequence(kSampleSeed);
  std::vector<double> values;
  for (int i = 0; i < 400000; ++i) values.push_back(sequence.Uniform(-4, 4));
  for (int i = 0; i < 100000; ++i) values.push_back(sequence.Spread(-1074, 1023));
  // Where the nearest eighth changes, 1 (where 1/x takes over), the tiny and huge ends.
  for (int k = 1; k <= 16; k += 2) {
    for (double x : Around(k / 16.0, 3)) values.push_back(x);
  }
  for (double edge : {1.0, 0x1p-27, 0x1p64}) {
    for (double x : Around(edge, 3)) {
      values.push_back(x);
      values.push_back(1 / x);
    }
  }
  for (double x : values) {
    const double expected = x;
    if (!error.Note(UlpsOff(ArcTangent(x), std::atan(static_cast<long double>(expected))), x))
      break;
  }
}

TEST(ElementaryMath, ArcTangent2OnSamples) {
  REQUIRE_LONG_DOUBLE_REFERENCE();
  WorstError error("atan2", kArcTangentBound);
  RandomSequence sequence(kSampleSeed);
  auto note = [&](double y, double x) {
    const long double exact = std::atan2(static_cast<long double>(y), static_cast<long double>(x));
    return error.Note(UlpsOff(ArcTangent2(y, x), exact), y, x, true);
  };
  for (int i = 0; i < 300000; ++i) {
    if (!note(sequence.Uniform(-1, 1), sequence.Uniform(-1, 1))) return;
  }
  for (int i = 0; i < 100000; ++i) {
    if (!note(sequence.Spread(-1060, 1020), sequence.Spread(-1060, 1020))) return;
  }
  // Ratios near 1 (the fold about pi/4), near an eighth, and of very different sizes.
  for (int i = 0; i < 50000; ++i) {
    const double x = sequence.Spread(-600, 600);
    const double ratio =
        std::nextafter(1.0, sequence.Uniform(0, 2)) * sequence.Uniform(0.999, 1.001);
    if (!note(x * ratio, x) || !note(x, -x * ratio) || !note(x * 0.375 * ratio, x)) return;
    if (!note(x, x * std::ldexp(1.0, static_cast<int>(sequence.Next() % 80)))) return;
  }
}

TEST(ElementaryMath, ExponentialOnSamples) {
  REQUIRE_LONG_DOUBLE_REFERENCE();
  WorstError normal("exp", kExponentialBound);
  WorstError subnormal("exp, subnormal results", kSubnormalExponentialBound);
  RandomSequence sequence(kSampleSeed);
  std::vector<double> values;
  for (int i = 0; i < 300000; ++i) values.push_back(sequence.Uniform(-20, 20));
  for (int i = 0; i < 200000; ++i) values.push_back(sequence.Uniform(-745.2, 709.8));
  for (int i = 0; i < 50000; ++i) values.push_back(sequence.Spread(-1074, 9));
  // The halves of ln 2 where the nearest power of 2 changes, and the ends of the range.
  for (int k = -2100; k <= 2100; k += 1) {
    for (double x : Around(k * 0.34657359027997264, 1)) values.push_back(x);
  }
  for (double edge : {709.782712893384, -708.3964185322641, -745.1332191019411}) {
    for (double x : Around(edge, 3)) values.push_back(x);
  }
  for (double x : values) {
    const long double exact = std::exp(static_cast<long double>(x));
    if (exact > std::numeric_limits<double>::max()) continue;  // overflows: +inf, as tested above
    WorstError& error = exact < std::numeric_limits<double>::min() ? subnormal : normal;
    if (!error.Note(UlpsOff(Exponential(x), exact), x)) break;
  }
}

// ---------------------------------------------------------------------------------------
// Every argument the effects form where those are few. Beside the error bound, the float that
// the effect stores must be the float of the correctly rounded double (the reference rounded
// to double), so that these frames are those of a correctly rounding C library.

float FloatOf(long double exact) {
  return static_cast<float>(static_cast<double>(exact));
}

TEST(ElementaryMath, EveryCameraAngle) {
  REQUIRE_LONG_DOUBLE_REFERENCE();
  WorstError sine("sin of n pi/d", kSineCosineBound), cosine("cos of n pi/d", kSineCosineBound);
  std::vector<float> angles = {static_cast<float>(kPiSingle)};  // the turned card of 52 to 55
  for (int32_t d : {12, 24}) {
    for (int32_t n = -4800; n <= 4800; ++n) angles.push_back(FrameAngle(n, d));
  }
  for (float angle : angles) {
    ASSERT_TRUE(NoteSineCosine(sine, cosine, angle));
    const SineCosine pair = SineAndCosine(angle);
    const long double wide = angle;
    ASSERT_EQ(static_cast<float>(pair.sine), FloatOf(std::sin(wide))) << Hex(angle);
    ASSERT_EQ(static_cast<float>(pair.cosine), FloatOf(std::cos(wide))) << Hex(angle);
  }
}

// The curves' cos and exp arguments on every frame of the inertia and damped slides (they end
// within a few dozen frames; 1000 cover any animation), formed as Position forms them.
TEST(ElementaryMath, EveryDampingCurveInput) {
  REQUIRE_LONG_DOUBLE_REFERENCE();
  WorstError cosine("cos of the swing", kSineCosineBound);
  WorstError exponential("exp of the decay", kExponentialBound);
  Motion::CUnderDamp curve;
  curve.damping = 0.9f;
  curve.omega = 2.0f;
  const float swing = Motion::SqrtF(curve.omega * curve.omega - curve.damping * curve.damping);
  float t = 0.0f;
  for (int frame = 0; frame < 1000; ++frame) {
    const float angle = swing * t + curve.phase;
    const float exponent = -curve.damping * t;
    const long double wideAngle = angle, wideExponent = exponent;
    ASSERT_TRUE(cosine.Note(UlpsOff(Cosine(angle), std::cos(wideAngle)), angle));
    ASSERT_TRUE(exponential.Note(UlpsOff(Exponential(exponent), std::exp(wideExponent)), exponent));
    ASSERT_EQ(Motion::CosF(angle), FloatOf(std::cos(wideAngle))) << "frame " << frame;
    ASSERT_EQ(Motion::ExpF(exponent), FloatOf(std::exp(wideExponent))) << "frame " << frame;
    t = Motion::NextCurveTime(curve, t, 6.0f);
  }
}

// The damped slide's angle atan(W / H) and its cosine and sine, for every picture up to
// 1024 x 1024.
TEST(ElementaryMath, EveryDampedSlideAngleUpTo1024) {
  REQUIRE_LONG_DOUBLE_REFERENCE();
  WorstError arcTangent("atan of W/H", kArcTangentBound);
  WorstError sine("sin of atan(W/H)", kSineCosineBound),
      cosine("cos of atan(W/H)", kSineCosineBound);
  for (int32_t width = 1; width <= 1024; ++width) {
    for (int32_t height = 1; height <= 1024; ++height) {
      const float aspect = static_cast<float>(width) / static_cast<float>(height);
      const long double exact = std::atan(static_cast<long double>(aspect));
      ASSERT_TRUE(arcTangent.Note(UlpsOff(ArcTangent(aspect), exact), aspect));
      const float angle = Motion::AtanF(aspect);
      ASSERT_EQ(angle, FloatOf(exact)) << width << " x " << height;
      ASSERT_TRUE(NoteSineCosine(sine, cosine, angle));
      const long double wide = angle;
      ASSERT_EQ(Motion::CosF(angle), FloatOf(std::cos(wide))) << width << " x " << height;
      ASSERT_EQ(Motion::SinF(angle), FloatOf(std::sin(wide))) << width << " x " << height;
    }
  }
}

// The Gaussian weights' exp(-(j / sigma)^2 / 2) for the blur's radii and sigma.
TEST(ElementaryMath, EveryGaussianWeight) {
  REQUIRE_LONG_DOUBLE_REFERENCE();
  WorstError exponential("exp of the Gaussian", kExponentialBound);
  for (int32_t j = 0; j <= 9; ++j) {
    const double offset = j / 2.0;
    const double argument = -0.5 * (offset * offset);
    const long double exact = std::exp(static_cast<long double>(argument));
    ASSERT_TRUE(exponential.Note(UlpsOff(Exponential(argument), exact), argument));
    ASSERT_EQ(static_cast<float>(Exponential(argument)), FloatOf(exact)) << j;
  }
}

// The whirlpool's atan2 of every pixel of a few pictures, and the sine and cosine of its turned
// angles at every strength.
TEST(ElementaryMath, EveryWhirlpoolAngleOfSomePictures) {
  REQUIRE_LONG_DOUBLE_REFERENCE();
  WorstError arcTangent("atan2 of the pixels", kArcTangentBound);
  WorstError sine("sin of the swirl", kSineCosineBound),
      cosine("cos of the swirl", kSineCosineBound);
  const struct {
    int32_t width, height;
    bool turned;  // also the sine and cosine at every strength
  } pictures[] = {{64, 64, true}, {101, 51, true}, {640, 480, false}, {1920, 1080, false}};
  for (const auto& picture : pictures) {
    const SwirlFrame frame = MakeSwirlFrame(picture.width, picture.height, 0.0f);
    std::vector<float> x(static_cast<size_t>(picture.width));
    NormalisedColumns(frame, x.data());
    float y = -1.0f;
    for (int32_t i = 0; i < picture.height; ++i, y += frame.sy) {
      for (int32_t j = 0; j < picture.width; ++j) {
        const long double exact =
            std::atan2(static_cast<long double>(y), static_cast<long double>(x[j]));
        ASSERT_TRUE(arcTangent.Note(UlpsOff(ArcTangent2(y, x[j]), exact), y, x[j], true));
        const float angle = SwirlAngle(x[j], y);
        ASSERT_EQ(angle, FloatOf(exact)) << Hex(y) << ", " << Hex(x[j]);
        if (!picture.turned) continue;
        for (int step = 0; step < 10; ++step) {
          const float strength = static_cast<float>(step * static_cast<double>(0.1f));
          const SwirlFrame swirl = MakeSwirlFrame(picture.width, picture.height, strength);
          const double theta = SwirlSourcePolar(swirl, x[j], y, angle).angle;
          if (theta == theta) {
            ASSERT_TRUE(NoteSineCosine(sine, cosine, theta));
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// The vector lanes give the scalar function's bits, specials and large angles included.

typedef double TwoLanes __attribute__((vector_size(16)));
typedef double FourLanes __attribute__((vector_size(32)));

template <class V>
void LanesOf(const double* theta, double* sine, double* cosine) {
  V angles, sines, cosines;
  std::memcpy(&angles, theta, sizeof angles);
  SineAndCosineLanes(angles, sines, cosines);
  std::memcpy(sine, &sines, sizeof sines);
  std::memcpy(cosine, &cosines, sizeof cosines);
}

#if defined(UIANIM_RASTER_AVX2)
UIANIM_RASTER_TARGET_AVX2 __attribute__((flatten)) void LanesOfAvx2(const double* theta,
                                                                    double* sine, double* cosine) {
  LanesOf<FourLanes>(theta, sine, cosine);
}
#endif

TEST(ElementaryMath, VectorLanesGiveTheScalarBits) {
  RandomSequence sequence(kSampleSeed);
  std::vector<double> angles = {0.0,      -0.0,   kInf,
                                -kInf,    kNaN,   0x1p-1074,
                                -0x1p-30, 0x1p20, std::nextafter(0x1p20, kInf),
                                -0x1p21,  1e300,  0.78539816339744828};
  for (int i = 0; i < 100000; ++i) angles.push_back(sequence.Uniform(-10, 10));
  for (int i = 0; i < 20000; ++i) angles.push_back(sequence.Spread(-1074, 1023));
  for (int k = -3000; k <= 3000; ++k) angles.push_back(k * 0.78539816339744828);
  while (angles.size() % 4) angles.push_back(1.0);
  const bool avx2 = ProcessorSupportsAvx2();
  for (size_t i = 0; i < angles.size(); i += 4) {
    double sine2[4], cosine2[4], sine4[4] = {}, cosine4[4] = {};
    LanesOf<TwoLanes>(&angles[i], sine2, cosine2);
    LanesOf<TwoLanes>(&angles[i + 2], sine2 + 2, cosine2 + 2);
#if defined(UIANIM_RASTER_AVX2)
    if (avx2) LanesOfAvx2(&angles[i], sine4, cosine4);
#endif
    for (size_t lane = 0; lane < 4; ++lane) {
      const SineCosine scalar = SineAndCosine(angles[i + lane]);
      ASSERT_TRUE(SameDouble(sine2[lane], scalar.sine) && SameDouble(cosine2[lane], scalar.cosine))
          << "two lanes, " << Hex(angles[i + lane]);
      if (!avx2) continue;
      ASSERT_TRUE(SameDouble(sine4[lane], scalar.sine) && SameDouble(cosine4[lane], scalar.cosine))
          << "four lanes, " << Hex(angles[i + lane]);
    }
  }
}

// ---------------------------------------------------------------------------------------
// The same bits on every build: checksums of the results over a fixed set of arguments, as the
// 64-bit Linux build computes them. The 32-bit and Windows builds run this test too; a
// difference means their arithmetic differs somewhere (excess precision, a fused operation).

uint64_t Checksum(const std::vector<double>& values) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (double value : values) {
    const uint64_t bits = value != value ? 0x7FF8000000000000ull : BitsOf(value);
    for (int byte = 0; byte < 8; ++byte) {
      hash ^= bits >> (8 * byte) & 0xFF;
      hash *= 0x100000001b3ull;
    }
  }
  return hash;
}

TEST(ElementaryMath, SameBitsOnEveryBuild) {
  RandomSequence sequence(kSampleSeed);
  std::vector<double> sines, cosines, arcTangents, arcTangents2, exponentials;
  for (int i = 0; i < 20000; ++i) {
    const double small = sequence.Uniform(-8, 8), spread = sequence.Spread(-1074, 1023);
    for (double angle : {small, spread}) {
      const SineCosine pair = SineAndCosine(angle);
      sines.push_back(pair.sine);
      cosines.push_back(pair.cosine);
    }
    arcTangents.push_back(ArcTangent(sequence.Uniform(-4, 4)));
    arcTangents.push_back(ArcTangent(sequence.Spread(-1074, 1023)));
    // Drawn in a fixed order: the order in which a call's arguments are evaluated is the
    // compiler's own (GCC takes these from the right on x86, from the left on arm64).
    const double x = sequence.Uniform(-1, 1), y = sequence.Uniform(-1, 1);
    arcTangents2.push_back(ArcTangent2(y, x));
    const double farX = sequence.Spread(-1060, 1020), farY = sequence.Spread(-1060, 1020);
    arcTangents2.push_back(ArcTangent2(farY, farX));
    exponentials.push_back(Exponential(sequence.Uniform(-745.2, 709.8)));
    exponentials.push_back(Exponential(sequence.Uniform(-2, 2)));
  }
  EXPECT_EQ(Checksum(sines), 4307734952438184736u) << "sin";
  EXPECT_EQ(Checksum(cosines), 374673279096765692u) << "cos";
  EXPECT_EQ(Checksum(arcTangents), 17257636557286526242u) << "atan";
  EXPECT_EQ(Checksum(arcTangents2), 7218465259293634354u) << "atan2";
  EXPECT_EQ(Checksum(exponentials), 7325138119560025571u) << "exp";
}

}  // namespace
