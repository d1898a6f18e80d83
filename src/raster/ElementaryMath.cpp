#include "raster/ElementaryMath.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

// Every operation below must round once to double: no x87 excess precision.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double precision");

using namespace elementary;

namespace {

// The constants come from exact integer arithmetic (scripts/elementary-constants.py); the
// tests check them by other means. Pairs are double-doubles: the nearest double, then the
// nearest double to what it leaves.
constexpr double kHalfPiHi = 0x1.921fb54442d18p+0, kHalfPiLo = 0x1.1a62633145c07p-54;
constexpr double kPiHi = 0x1.921fb54442d18p+1, kPiLo = 0x1.1a62633145c07p-53;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kThreeQuarterPi = 0x1.2d97c7f3321d2p+1;

uint64_t BitsOf(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double FromBits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// 2^n for -1022 <= n <= 1023.
double PowerOfTwo(int n) {
  return FromBits(static_cast<uint64_t>(n + 1023) << 52);
}

// hi + lo = a - (bHi + bLo) renormalised, for |a| well above |bHi + bLo| / 2 (a a constant).
void SubtractFrom(double aHi, double aLo, double bHi, double bLo, double& hi, double& lo) {
  double s, e;
  TwoSum(aHi, -bHi, s, e);
  FastTwoSum(s, e + (aLo - bLo), hi, lo);
}

// hi + lo = (nHi + nLo) / (dHi + dLo) within 2^-100 relative; dHi > 0, no overflow in the
// products with dHi.
void Divide(double nHi, double nLo, double dHi, double dLo, double& hi, double& lo) {
  hi = nHi / dHi;
  double p, e;
  TwoProduct(hi, dHi, p, e);
  // nHi - p is exact: p is nHi within an ulp.
  lo = (((nHi - p) - e) + nLo - hi * dLo) / dHi;
}

SineCosine Rotate(uint64_t quadrant, double s, double c) {
  switch (quadrant & 3) {
    case 0:
      return {s, c};
    case 1:
      return {c, -s};
    case 2:
      return {-s, -c};
    default:
      return {-c, s};
  }
}

// ---------------------------------------------------------------------------------------
// Exact reduction of large angles (Payne and Hanek).

// 2/pi in 32-bit words, most significant first: word w holds the bits of weights
// 2^-(32w + 1) to 2^-(32w + 32). 1216 bits: enough for the largest double (2^1024), whose
// product with 2/pi needs the bits from weight 2^-969 on.
constexpr int kTwoOverPiWordCount = 38;
constexpr uint32_t kTwoOverPiWords[kTwoOverPiWordCount] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB};

// The 2/pi bits multiplied with the mantissa: 224 of them, of which at least 190 lie below
// the binary point of the product; the table bits left out change it by less than 2^-137.
constexpr int kChunkWords = 7;
constexpr int kProductWords = kChunkWords + 2;
// The fraction of a quarter turn is taken to 160 bits (the smallest one of a double is above
// 2^-62, so at least 98 of them are significant).
constexpr int kFractionWords = 5;

// The 32 bits of a little-endian multiword number from bit position `bit` on, zeros beyond.
uint32_t WordAt(const uint32_t* words, int count, int bit) {
  const int index = bit / 32, shift = bit % 32;
  const uint64_t low = index < count ? words[index] : 0;
  const uint64_t high = index + 1 < count ? words[index + 1] : 0;
  return static_cast<uint32_t>(((high << 32) | low) >> shift);
}

struct QuarterTurns {
  uint64_t quadrant;  // modulo 4
  double hi, lo;      // the rest, |hi + lo| <= pi/4, in radians
};

// angle = quadrant pi/2 + hi + lo for a finite |angle| > 2^20.
QuarterTurns ReduceLargeAngle(double angle) {
  const uint64_t bits = BitsOf(angle);
  // |angle| = mantissa 2^exponent with a 53-bit integer mantissa.
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1075;
  const uint64_t mantissa = (bits & 0xFFFFFFFFFFFFFull) | (uint64_t{1} << 52);
  // Bits of 2/pi of weight 2^-i with i <= exponent - 2 add multiples of 4 quarter turns.
  const int firstBit = exponent - 1 > 1 ? exponent - 1 : 1;
  const int firstWord = (firstBit - 1) / 32;

  uint32_t product[kProductWords] = {};
  const uint64_t factors[2] = {mantissa & 0xFFFFFFFFu, mantissa >> 32};
  for (int i = 0; i < 2; ++i) {
    uint64_t carry = 0;
    for (int j = 0; j < kChunkWords; ++j) {
      const uint64_t word = kTwoOverPiWords[firstWord + kChunkWords - 1 - j];
      const uint64_t sum = factors[i] * word + product[i + j] + carry;
      product[i + j] = static_cast<uint32_t>(sum);
      carry = sum >> 32;
    }
    product[i + kChunkWords] = static_cast<uint32_t>(carry);
  }
  // |angle| x 2/pi = product x 2^-point, modulo 4.
  const int point = 32 * (firstWord + kChunkWords) - exponent;
  uint64_t quadrant = WordAt(product, kProductWords, point) & 3;
  uint32_t fraction[kFractionWords];  // most significant first
  for (int k = 0; k < kFractionWords; ++k) {
    fraction[k] = WordAt(product, kProductWords, point - 32 * (k + 1));
  }
  // A fraction of a half or more belongs to the next quadrant: take 1 - fraction, negated.
  const bool nextQuadrant = (fraction[0] >> 31) != 0;
  if (nextQuadrant) {
    ++quadrant;
    uint64_t carry = 1;
    for (int k = kFractionWords - 1; k >= 0; --k) {
      const uint64_t sum = static_cast<uint64_t>(~fraction[k]) + carry;
      fraction[k] = static_cast<uint32_t>(sum);
      carry = sum >> 32;
    }
  }
  // The fraction as a double-double: each word is exact as a double, the sum renormalised
  // from the least significant word up.
  double hi = 0, lo = 0;
  for (int k = kFractionWords - 1; k >= 0; --k) {
    double s, e;
    TwoSum(static_cast<double>(fraction[k]) * PowerOfTwo(-32 * (k + 1)), hi, s, e);
    FastTwoSum(s, lo + e, hi, lo);
  }
  // Times pi/2.
  double p, e;
  TwoProduct(hi, kHalfPiHi, p, e);
  double rHi, rLo;
  FastTwoSum(p, e + (hi * kHalfPiLo + lo * kHalfPiHi), rHi, rLo);
  if (nextQuadrant != (angle < 0)) rHi = -rHi, rLo = -rLo;
  if (angle < 0) quadrant = 0 - quadrant;
  return {quadrant & 3, rHi, rLo};
}

// ---------------------------------------------------------------------------------------
// Arctangent.

// atan(k / 8), k = 0 to 8.
constexpr double kArcTangentOfEighths[9][2] = {
    {0, 0},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

// atan v = v + v^3 (-1/3 + v^2/5 - ... - v^12/15) for |v| <= 1/16 (1 + 2^-50): the terms
// left out are below v^17 / 17 < 2^-68 |v|.
double ArcTangentSeries(double w) {
  return -1.0 / 3 +
         w * (1.0 / 5 +
              w * (-1.0 / 7 + w * (1.0 / 9 + w * (-1.0 / 11 + w * (1.0 / 13 + w * (-1.0 / 15))))));
}

// hi + lo = atan(uHi + uLo) within 2^-62 relative plus 0.005 ulp, for 0 <= uHi + uLo <= 1
// (uLo within an ulp of uHi). With c = k / 8 the nearest eighth,
// atan u = atan c + atan v, v = (u - c) / (1 + u c), |v| <= 1/16.
void ArcTangentOfUnit(double uHi, double uLo, double& hi, double& lo) {
  const int k = static_cast<int>(uHi * 8 + 0.5);
  double vHi = uHi, vLo = uLo;
  if (k != 0) {
    const double c = k * 0.125;
    // uHi - c is exact: uHi lies within a factor 2 of c.
    double numeratorHi, numeratorLo;
    TwoSum(uHi - c, uLo, numeratorHi, numeratorLo);
    double product, productError, denominatorHi, denominatorLo;
    TwoProduct(uHi, c, product, productError);
    FastTwoSum(1.0, product, denominatorHi, denominatorLo);
    denominatorLo += productError + uLo * c;
    Divide(numeratorHi, numeratorLo, denominatorHi, denominatorLo, vHi, vLo);
  }
  const double w = vHi * vHi;
  const double tail = vLo + vHi * w * ArcTangentSeries(w);
  double s, e;
  TwoSum(kArcTangentOfEighths[k][0], vHi, s, e);
  FastTwoSum(s, e + (kArcTangentOfEighths[k][1] + tail), hi, lo);
}

// ---------------------------------------------------------------------------------------
// Exponential.

constexpr double kInverseLn2 = 0x1.71547652b82fep+0;
// ln 2 in two parts; the first has 42 significant bits, so its products with |k| < 2^11 are
// exact, and the two leave ln 2 short by less than 2^-101.
constexpr double kLn2Hi = 0x1.62e42fefa38p-1;
constexpr double kLn2Lo = 0x1.ef35793c7673p-45;

// (e^r - 1 - r - r^2/2) / r^3 for |r| <= 0.347: Taylor terms to r^14 / 14!; the rest is below
// 0.347^15 / 15! e^0.347 < 2^-62.
double ExponentialSeries(double r) {
  return 1.0 / 6 +
         r * (1.0 / 24 +
              r * (1.0 / 120 +
                   r * (1.0 / 720 +
                        r * (1.0 / 5040 +
                             r * (1.0 / 40320 +
                                  r * (1.0 / 362880 +
                                       r * (1.0 / 3628800 +
                                            r * (1.0 / 39916800 +
                                                 r * (1.0 / 479001600 +
                                                      r * (1.0 / 6227020800 +
                                                           r * (1.0 / 87178291200)))))))))));
}

}  // namespace

SineCosine SineAndCosine(double angle) {
  SineCosine result;
  if (Magnitude(angle) <= kQuarterTurnLimit) {
    SineCosineNear(angle, result.sine, result.cosine);
    return result;
  }
  if (!(Magnitude(angle) <= DBL_MAX)) {
    const double notANumber = angle - angle;
    return {notANumber, notANumber};
  }
  const QuarterTurns turns = ReduceLargeAngle(angle);
  double s, c;
  SineCosineOfReduced(turns.hi, turns.lo, s, c);
  return Rotate(turns.quadrant, s, c);
}

double Sine(double angle) {
  return SineAndCosine(angle).sine;
}

double Cosine(double angle) {
  return SineAndCosine(angle).cosine;
}

double ArcTangent(double x) {
  const double magnitude = std::fabs(x);
  // Below 2^-27 atan x rounds to x (and NaNs and signed zeros come back as they are); above
  // 2^64 to pi/2.
  if (!(magnitude >= kTinyAngle)) return x;
  if (magnitude > 0x1p64) return x < 0 ? -kHalfPiHi : kHalfPiHi;
  double hi, lo;
  if (magnitude <= 1) {
    ArcTangentOfUnit(magnitude, 0, hi, lo);
  } else {
    // atan x = pi/2 - atan(1/x), with 1/x as a double-double.
    double reciprocalHi, reciprocalLo;
    Divide(1.0, 0.0, magnitude, 0.0, reciprocalHi, reciprocalLo);
    double angleHi, angleLo;
    ArcTangentOfUnit(reciprocalHi, reciprocalLo, angleHi, angleLo);
    SubtractFrom(kHalfPiHi, kHalfPiLo, angleHi, angleLo, hi, lo);
  }
  return x < 0 ? -hi : hi;
}

double ArcTangent2(double y, double x) {
  if (x != x || y != y) return x + y;
  const bool left = std::signbit(x), below = std::signbit(y);
  const double ax = std::fabs(x), ay = std::fabs(y);
  double angle;  // of (|x|, |y|) folded by the sign of x, in [0, pi]
  if (ay == 0) {
    angle = left ? kPiHi : 0;
  } else if (ax == 0 || (ay > DBL_MAX && ax <= DBL_MAX)) {
    angle = kHalfPiHi;
  } else if (ax > DBL_MAX) {
    angle = ay > DBL_MAX ? (left ? kThreeQuarterPi : kQuarterPi) : (left ? kPiHi : 0);
  } else {
    // atan of the ratio below 1, folded about pi/4 when y is the larger.
    const bool steep = ay > ax;
    double numerator = steep ? ax : ay, denominator = steep ? ay : ax;
    double hi, lo = 0;
    hi = numerator / denominator;
    if (hi >= kTinyAngle) {
      // The ratio is at least 2^-27, so both stay normal when scaled into the range where the
      // exact products cannot overflow or underflow.
      const double scale = denominator > 0x1p500 ? 0x1p-600 : denominator < 0x1p-500 ? 0x1p600 : 1;
      numerator *= scale;
      denominator *= scale;
      double ratioHi, ratioLo;
      Divide(numerator, 0.0, denominator, 0.0, ratioHi, ratioLo);
      ArcTangentOfUnit(ratioHi, ratioLo, hi, lo);
    }
    if (steep) SubtractFrom(kHalfPiHi, kHalfPiLo, hi, lo, hi, lo);
    if (left) SubtractFrom(kPiHi, kPiLo, hi, lo, hi, lo);
    angle = hi;
  }
  return below ? -angle : angle;
}

double Exponential(double x) {
  if (x != x) return x + x;
  if (x > 710) return FromBits(0x7FF0000000000000ull);
  if (x < -746) return 0;
  // x = k ln 2 + r, |r| <= ln 2 / 2 (1 + 2^-40); x - k ln2Hi is exact.
  const double shifted = x * kInverseLn2 + kRoundingShifter;
  const double k = shifted - kRoundingShifter;
  double rHi, rLo;
  TwoSum(x - k * kLn2Hi, -(k * kLn2Lo), rHi, rLo);
  // e^r = 1 + r + r^2/2 + r^3 S(r), the first three terms as double-doubles.
  double square, squareError;
  TwoProduct(rHi, rHi, square, squareError);
  double s, sError;
  FastTwoSum(rHi, square * 0.5, s, sError);
  const double tail =
      sError + squareError * 0.5 + rLo * (1 + rHi) + rHi * square * ExponentialSeries(rHi);
  double u, uError;
  FastTwoSum(1.0, s, u, uError);
  const double power = u + (uError + tail);
  // Times 2^k, in two steps where 2^k is not a normal double: an overflow gives +inf, an
  // underflow rounds once more into the subnormal range.
  const int n = static_cast<int>(k);
  if (n > 1023) return power * PowerOfTwo(n - 1) * 2.0;
  if (n < -1022) return power * PowerOfTwo(n + 600) * 0x1p-600;
  return power * PowerOfTwo(n);
}
