/*
 * Checks a zero-filled pixel block that is drawn off target and then copied to the target's top
 * left corner. Numbered pixels show which block pixel lands where, and guarded targets reveal
 * writes past either end.
 */
#include "effects/spatial/ScratchBlock.h"

#include <gtest/gtest.h>

#include <new>

#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Pixel values run row by row from 100, so at width 4 the value 104 is row 1, column 0.
void Number(ScratchBlock& block) {
  for (int32_t i = 0; i < block.width() * block.height(); ++i) block.data()[i] = 100 + i;
}

TEST(ScratchBlock, StartsZeroedAndCopiesOntoTheTargetOrigin) {
  ScratchBlock block(3, 2);
  ASSERT_EQ(block.width(), 3);
  ASSERT_EQ(block.height(), 2);
  EXPECT_EQ(block.data()[5], 0u);
  Number(block);
  GuardedBuffer target(5 * 4, 7);
  block.CopyToOrigin(target.data(), 5, 4);
  const Picture want = {100, 101, 102, 7, 7, 103, 104, 105, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  EXPECT_EQ(target.Contents(), want);
  EXPECT_TRUE(target.GuardsIntact());
}

TEST(ScratchBlock, ABlockLargerThanTheTargetIsClippedToIt) {
  ScratchBlock block(4, 3);
  Number(block);
  GuardedBuffer target(2 * 2, 7);
  block.CopyToOrigin(target.data(), 2, 2);
  EXPECT_EQ(target.Contents(), (Picture{100, 101, 104, 105}));
  EXPECT_TRUE(target.GuardsIntact());
}

TEST(ScratchBlock, EmptyBlocksAndTargetsCopyNothing) {
  // A negative side must count as empty too: -3 by 2 has to report an area of 0, not -6.
  for (const auto& side : {std::pair<int64_t, int64_t>{0, 5}, {5, 0}, {-3, 2}}) {
    ScratchBlock block(side.first, side.second);
    EXPECT_EQ(block.width() * block.height(), 0);
    GuardedBuffer target(4, 7);
    block.CopyToOrigin(target.data(), 2, 2);
    EXPECT_EQ(target.Contents(), (Picture{7, 7, 7, 7}));
  }
  ScratchBlock block(2, 2);
  GuardedBuffer target(0);
  block.CopyToOrigin(target.data(), 0, 0);
  EXPECT_TRUE(target.GuardsIntact());
}

TEST(ScratchBlock, ABlockNoBufferCanHoldFailsAsAnAllocation) {
  EXPECT_THROW(ScratchBlock(int64_t{1} << 29, int64_t{1} << 29), std::bad_alloc);
  // A row of 2^30 four-byte pixels takes 2^32 bytes, though the block is one row high.
  EXPECT_THROW(ScratchBlock(int64_t{1} << 30, 1), std::bad_alloc);  // beyond 32-bit strides
}

}  // namespace
