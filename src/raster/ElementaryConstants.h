// The constants of the library's elementary functions: parts of pi and ln 2, the bits of 2/pi
// and the arctangents of eighths. They come from exact integer arithmetic
// (scripts/elementary-constants.py) and the tests check them again with multiword arithmetic of
// their own. A pair hi, lo is a double-double: the nearest double, then the nearest double to
// what it leaves.
#ifndef UIANIM_RASTER_ELEMENTARYCONSTANTS_H
#define UIANIM_RASTER_ELEMENTARYCONSTANTS_H

#include <cstdint>

namespace elementary {

constexpr double kHalfPiHi = 0x1.921fb54442d18p+0, kHalfPiLo = 0x1.1a62633145c07p-54;
constexpr double kPiHi = 0x1.921fb54442d18p+1, kPiLo = 0x1.1a62633145c07p-53;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;       // nearest to pi/4
constexpr double kThreeQuarterPi = 0x1.2d97c7f3321d2p+1;  // nearest to 3 pi/4
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;       // nearest to 2/pi

// pi/2 in four parts: the first three have at most 33 significant bits, so that their products
// with an integer below 2^20 are exact; the four leave pi/2 short by less than 2^-159.
constexpr double kHalfPi1 = 0x1.921fb544p0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2ep-69;
constexpr double kHalfPi4 = 0x1.b839a252049c1p-104;

// 2/pi in 32-bit words, most significant first: word w holds the bits of weights
// 2^-(32w + 1) to 2^-(32w + 32). 1216 bits: enough for the largest double (below 2^1024),
// whose product with 2/pi needs the bits from weight 2^-969 on.
constexpr int kTwoOverPiWordCount = 38;
constexpr uint32_t kTwoOverPiWords[kTwoOverPiWordCount] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB};

// atan(k / 8), k = 0 to 8, as double-doubles.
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

constexpr double kInverseLn2 = 0x1.71547652b82fep+0;  // nearest to 1 / ln 2
// ln 2 in two parts; the first has 42 significant bits, so that its products with an integer
// below 2^11 are exact, and the two leave ln 2 short by less than 2^-101.
constexpr double kLn2Hi = 0x1.62e42fefa38p-1;
constexpr double kLn2Lo = 0x1.ef35793c7673p-45;

}  // namespace elementary

#endif  // UIANIM_RASTER_ELEMENTARYCONSTANTS_H
