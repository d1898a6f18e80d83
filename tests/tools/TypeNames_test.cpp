// The tools' English names of the types and the catalogue entries that describe them.
#include "TypeNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Each effect class with a word that every English name of its types contains. From type 64
// on the words follow what the types draw, one type off the catalogue's positions.
struct ClassWords {
  unsigned first, last;
  const char* word;
};
constexpr ClassWords kClassWords[] = {
    {1, 4, "flip"},           {5, 5, "mosaic"},        {6, 9, "slide"},
    {10, 11, "band slide"},   {12, 15, "blinds"},      {16, 19, "wipe"},
    {20, 23, "inertial"},     {24, 24, "fade"},        {25, 25, "enlarge"},
    {26, 26, "shrink"},       {27, 27, "swing"},       {28, 28, "funnel"},
    {29, 29, "noise"},        {30, 33, "cube"},        {34, 37, "gradual wipe"},
    {38, 41, "push"},         {42, 42, "dissolve"},    {43, 43, "curtain"},
    {44, 47, "prism"},        {48, 51, "inside cube"}, {52, 55, "spatial move"},
    {56, 56, "blocks"},       {57, 60, "rotation"},    {61, 61, "door"},
    {62, 62, "whirlpool"},    {63, 63, "scatter"},     {64, 71, "damped slide"},
    {72, 72, "blurred fade"}, {73, 73, "ripple"},      {74, 74, "zoom blur"},
    {75, 76, "fold"},         {77, 80, "stacking"},
};

TEST(TypeNames, GiveEveryTypeItsOwnNameWithTheWordOfItsClass) {
  std::set<std::string> seen;
  for (const ClassWords& row : kClassWords) {
    for (unsigned type = row.first; type <= row.last; ++type) {
      const std::string name = EnglishName(type);
      EXPECT_NE(name.find(row.word), std::string::npos) << "type " << type << ": " << name;
      EXPECT_TRUE(seen.insert(name).second) << "type " << type << " repeats " << name;
    }
  }
  EXPECT_EQ(seen.size(), 80u);
  EXPECT_STREQ(EnglishName(0), "");
  EXPECT_STREQ(EnglishName(81), "");
}

TEST(TypeNames, DescribingEntryStepsOnePlaceFromType64AndEndsBeforeTheStacks) {
  for (unsigned type = 1; type <= 63; ++type) EXPECT_EQ(DescribingEntry(type), type);
  for (unsigned type = 64; type <= 76; ++type) EXPECT_EQ(DescribingEntry(type), type + 1);
  for (unsigned type : {0u, 77u, 78u, 79u, 80u, 81u}) EXPECT_EQ(DescribingEntry(type), 0u);
}

}  // namespace
