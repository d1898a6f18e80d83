// The type catalogue as hosts read it, and the type table the factory reads.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "UIAnimation.h"
#include "frame/Factory.h"

namespace {

// GBK byte lengths of the 80 entries, terminators excluded.
const int kEntryBytes[80] = {8,  8,  8,  8,  6,  8,  8,  8,  8,  12, 12, 8,  8, 14, 14, 8,
                             8,  8,  8,  12, 12, 12, 12, 9,  4,  4,  9,  4,  4, 8,  8,  8,
                             8,  12, 12, 12, 12, 8,  8,  8,  8,  4,  2,  8,  8, 8,  8,  10,
                             10, 10, 10, 8,  8,  8,  8,  8,  12, 12, 12, 12, 7, 4,  4,  4,
                             14, 14, 14, 14, 12, 12, 12, 12, 11, 4,  4,  8,  8, 0,  0,  0};

// Entries lie back to back, each closed by a zero byte, so the next one starts at strlen + 1. The
// lengths add up to 688 bytes, and 80 terminators bring the block to 768. An entry of the wrong
// length shifts nothing silently, because each is checked before the walk moves on.
TEST(Catalogue, HoldsEightyEntriesOfTheExpectedLengthsIn768Bytes) {
  const char* names = nullptr;
  ASSERT_EQ(GetSurportAnimationType(&names), 80);
  ASSERT_NE(names, nullptr);
  const char* entry = names;
  for (int i = 0; i < 80; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i + 1));
    EXPECT_EQ(static_cast<int>(std::strlen(entry)), kEntryBytes[i]);
    entry += std::strlen(entry) + 1;
  }
  EXPECT_EQ(entry - names, 768);
  // The block ends with entry 77's terminator and three empty entries.
  EXPECT_EQ(std::memcmp(names + 764, "\0\0\0\0", 4), 0);
}

TEST(Catalogue, EntriesAreGbkWithSlashesWhereTheNamesHaveThem) {
  const char* names = nullptr;
  GetSurportAnimationType(&names);
  const char* entry = names;
  for (int type = 1; type <= 80; ++type, entry += std::strlen(entry) + 1) {
    // A byte search is enough: the second byte of a GBK character is never below 0x40, so it
    // cannot be mistaken for '/' (0x2F).
    const bool slash = std::strchr(entry, '/') != nullptr;
    EXPECT_EQ(slash, type == 24 || type == 27 || type == 61 || type == 73) << "type " << type;
  }
  // "向左翻转" in GBK, and "幕" (type 43).
  EXPECT_EQ(std::string(names), "\xCF\xF2\xD7\xF3\xB7\xAD\xD7\xAA");
  entry = names;
  // Entries can only be reached by walking; 42 steps lead from entry 1 to entry 43.
  for (int i = 1; i < 43; ++i) entry += std::strlen(entry) + 1;
  EXPECT_EQ(std::string(entry), "\xC4\xBB");
}

// The ranges include both ends. Exactly one owner for each type rules out gaps as well as
// overlaps, and 33 distinct names in a table of 33 rows rule out a repeated class name.
TEST(EffectTypes, EveryTypeHasExactlyOneOfThirtyThreeClasses) {
  std::set<std::string> classes;
  for (uint32_t type = 1; type <= 80; ++type) {
    int owners = 0;
    for (size_t i = 0; i < EffectClassCount(); ++i) {
      const EffectClassInfo& info = EffectClasses()[i];
      if (type >= info.firstType && type <= info.lastType) ++owners;
    }
    EXPECT_EQ(owners, 1) << "type " << type;
    ASSERT_NE(FindEffectClass(type), nullptr);
    classes.insert(FindEffectClass(type)->className);
  }
  EXPECT_EQ(classes.size(), 33u);
  EXPECT_EQ(EffectClassCount(), 33u);
}

TEST(EffectTypes, FactoryMapsTheBoundaryTypes) {
  const struct {
    uint32_t type;
    const char* className;
  } cases[] = {{1, "CFlipEffect"},       {4, "CFlipEffect"},       {63, "CScatterEffect"},
               {64, "CDampSlideEffect"}, {71, "CDampSlideEffect"}, {72, "CBlurEffect"},
               {73, "CWaveEffect"},      {74, "CZoomBlurEffect"},  {80, "CStackEffect"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(FindEffectClass(c.type)->className, c.className) << "type " << c.type;
  }
  // The last two values are negative when read as signed, so a signed comparison against 80 alone
  // would let them through.
  for (uint32_t bad : {0u, 81u, 0xFFFFFFFFu, 0x80000000u}) {
    EXPECT_EQ(FindEffectClass(bad), nullptr);
    EXPECT_EQ(CreateAnimation(bad), nullptr);
  }
}

// A table row may have no create function, and CreateAnimation must return null for exactly those
// types. Effects are released here without Init, so Release has to cope with an effect that never
// started; the caller then deletes it.
TEST(EffectTypes, EveryAvailableClassCanBeCreatedAndDestroyed) {
  for (uint32_t type = 1; type <= 80; ++type) {
    CAnimation* effect = CreateAnimation(type);
    EXPECT_EQ(effect != nullptr, FindEffectClass(type)->create != nullptr) << "type " << type;
    if (effect) {
      effect->Release();
      delete effect;
    }
  }
}

}  // namespace
