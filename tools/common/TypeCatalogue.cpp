/*
 * Reads the library's catalogue of effect names once, decodes it from GBK to UTF-8 and answers
 * lookups by position or by type. The constructor fills entries, and the lookups only read it
 * afterwards. DescriptionOf goes through DescribingEntry to find the position, then through
 * EntryAt, which does the range check for both. The class names come from a separate fixed table
 * and need no catalogue.
 */
#include "TypeCatalogue.h"

#include <iconv.h>

#include <cstdio>
#include <cstring>

#include "UIAnimation.h"

namespace {

struct ClassRange {
  unsigned first, last;
  const char* name;
};

// Both ends of a range are inclusive, and together the ranges cover 1 to 80 with no gap or
// overlap, so their order does not affect the result.
const ClassRange kClassRanges[] = {
    {1, 4, "CFlipEffect"},         {5, 5, "CMosaicEffect"},
    {6, 9, "CSlideEffect"},        {10, 11, "CBandSlideEffect"},
    {12, 13, "CBlindsEffect"},     {14, 15, "CSepcialBlindsEffect"},
    {16, 19, "CScanEffect"},       {20, 23, "CInertiaSlideEffect"},
    {24, 24, "CFadeEffect"},       {25, 25, "CZoomEffect"},
    {26, 26, "CShrinkEffect"},     {27, 27, "CSwingEffect"},
    {28, 28, "CFunnelEffect"},     {29, 29, "CNoiseEffect"},
    {30, 33, "CCubeEffect"},       {34, 37, "CGradualEraseEffect"},
    {38, 41, "CPushEffect"},       {42, 42, "CDissolveEffect"},
    {43, 43, "CCurtainEffect"},    {44, 47, "CTriangularprismEffect"},
    {48, 51, "CCubeInsideEffect"}, {52, 55, "CSpatialmotionEffect"},
    {56, 56, "CPatchFlipEffect"},  {57, 60, "CSpatialRotateEffect"},
    {61, 61, "CDoorEffect"},       {62, 62, "CWhirlPoolEffect"},
    {63, 63, "CScatterEffect"},    {64, 71, "CDampSlideEffect"},
    {72, 72, "CBlurEffect"},       {73, 73, "CWaveEffect"},
    {74, 74, "CZoomBlurEffect"},   {75, 76, "CFoldEffect"},
    {77, 80, "CStackEffect"},
};

std::string BytesAsHex(const std::string& bytes) {
  std::string text;
  for (unsigned char byte : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", byte);
    text += text.empty() ? "" : " ";
    text += hex;
  }
  return "(GBK " + text + ")";
}

// GBK to UTF-8 through the C library's converter; the raw bytes in hex when that fails.
std::string GbkToUtf8(const std::string& gbk) {
  if (gbk.empty()) return gbk;
  iconv_t converter = iconv_open("UTF-8", "GBK");
  if (converter == reinterpret_cast<iconv_t>(-1)) return BytesAsHex(gbk);
  std::string input = gbk;
  std::string output(gbk.size() * 4 + 4, '\0');
  char* in = &input[0];
  char* out = &output[0];
  size_t inLeft = input.size(), outLeft = output.size();
  const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  // Input left over counts as a failure too, so a name is either decoded whole or shown as bytes,
  // such as "(GBK C4 E3)".
  if (result == static_cast<size_t>(-1) || inLeft != 0) return BytesAsHex(gbk);
  output.resize(output.size() - outLeft);
  return output;
}

}  // namespace

const char* EffectClassName(unsigned type) {
  for (const ClassRange& range : kClassRanges) {
    if (type >= range.first && type <= range.last) return range.name;
  }
  return "";
}

TypeCatalogue::TypeCatalogue() {
  const char* block = nullptr;
  const int count = GetSurportAnimationType(&block);
  for (int i = 0; block && i < count && i < static_cast<int>(kLastType); ++i) {
    const std::string gbk(block);
    entries.push_back(GbkToUtf8(gbk));
    // The names lie one after another, each ended by a zero byte, which the + 1 steps over.
    block += gbk.size() + 1;
  }
  // Pads a short catalogue with empty strings, so that EntryAt can index any position from 1 to
  // 80.
  entries.resize(kLastType);
}

const std::string& TypeCatalogue::EntryAt(unsigned position) const {
  if (position < kFirstType || position > kLastType) return none;
  return entries[position - 1];
}

const std::string& TypeCatalogue::DescriptionOf(unsigned type) const {
  // DescribingEntry returns 0 for a type without an entry, and EntryAt turns that into the empty
  // string.
  return EntryAt(DescribingEntry(type));
}
