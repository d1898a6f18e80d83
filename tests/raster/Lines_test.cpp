/*
 * Checks the line primitives against a simple model of the picture. For each clipping case a
 * guarded buffer gets a known picture, the primitive runs on the raw requested range, and a
 * LineFrame built from the same picture gets the effect only on the lines the table lists as
 * handled. Comparing the two shows both missed lines and stray changes, while the guards show
 * writes outside the buffer. The copy test and the clear and scale test share the one table. The
 * remaining tests cover empty sizes, line counts and the stride limit.
 */
#include "raster/Lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "support/LineFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Width and height differ, so the same range clips differently by axis: rows end at 5, columns at
// 6.
constexpr int32_t kWidth = 6;
constexpr int32_t kHeight = 5;

// A requested range and the part of it the primitive must handle after clipping.
struct ClipCase {
  const char* what;
  LineAxis axis;
  // Half-open target range; target line first takes source line sourceFirst, and the shift stays
  // constant along the range.
  int32_t first, last, sourceFirst;
  int32_t handledFirst, handledLast, handledSourceFirst;  // handledLast <= handledFirst: none
};

// Clipping either side shortens both. Columns 2 to 6 from source 4 find only source columns 4 and
// 5, so target columns 2 and 3 are written. Rows 0 to 3 from source -1 lose their first row,
// leaving 1 to 3 from source 0. The length of the extreme range does not fit in int32_t.
const ClipCase kClipCases[] = {
    {"rows inside", LineAxis::kRows, 1, 3, 1, 1, 3, 1},
    {"columns inside", LineAxis::kColumns, 2, 5, 2, 2, 5, 2},
    {"rows reaching past both ends", LineAxis::kRows, -2, 9, -2, 0, 5, 0},
    {"columns shifted toward column 0", LineAxis::kColumns, 0, 3, 3, 0, 3, 3},
    {"columns whose source runs out", LineAxis::kColumns, 2, 6, 4, 2, 4, 4},
    {"rows whose source starts before row 0", LineAxis::kRows, 0, 3, -1, 1, 3, 0},
    {"empty range", LineAxis::kRows, 3, 3, 3, 0, 0, 0},
    {"reversed range", LineAxis::kColumns, 4, 2, 4, 0, 0, 0},
    {"range wholly past the end", LineAxis::kColumns, 6, 9, 6, 0, 0, 0},
    {"extreme bounds", LineAxis::kRows, INT32_MIN, INT32_MAX, INT32_MIN, 0, 5, 0},
};

TEST(Lines, CopyLinesClipsTargetAndSourceToThePicture) {
  const Picture source = CodedPicture(kWidth, kHeight);
  const Picture before = VariedPicture(kWidth, kHeight);
  for (const ClipCase& c : kClipCases) {
    SCOPED_TRACE(c.what);
    GuardedBuffer target(before.size());
    std::copy(before.begin(), before.end(), target.data());
    CopyLines(target.data(), source.data(), kWidth, kHeight, c.axis, c.first, c.last,
              c.sourceFirst);
    LineFrame expected(before, kWidth, kHeight, c.axis);
    if (c.handledLast > c.handledFirst) {
      expected.Put(source, c.handledFirst, c.handledLast, c.handledSourceFirst);
    }
    EXPECT_TRUE(MatchesFrame(target.Contents(), expected.pixels(), kWidth));
    EXPECT_TRUE(target.GuardsIntact());
  }
}

TEST(Lines, ClearAndScaleHandleOnlyTheLinesInsideThePicture) {
  const Picture before = CodedPicture(kWidth, kHeight);
  for (const ClipCase& c : kClipCases) {
    // A shifted case's handled range also reflects source clipping, which clearing and scaling do
    // not have: columns 2 to 6 from 4 would be cleared up to 6, not 4.
    if (c.first != c.sourceFirst) continue;  // the unshifted cases
    SCOPED_TRACE(c.what);
    GuardedBuffer cleared(before.size());
    std::copy(before.begin(), before.end(), cleared.data());
    ClearLines(cleared.data(), kWidth, kHeight, c.axis, c.first, c.last);
    GuardedBuffer scaled(before.size());
    std::copy(before.begin(), before.end(), scaled.data());
    ScaleAlphaLines(scaled.data(), kWidth, kHeight, c.axis, c.first, c.last, 0.5f);

    LineFrame expectedCleared(before, kWidth, kHeight, c.axis);
    LineFrame expectedScaled(before, kWidth, kHeight, c.axis);
    if (c.handledLast > c.handledFirst) expectedCleared.Clear(c.handledFirst, c.handledLast);
    for (int32_t line = c.handledFirst; line < c.handledLast; ++line) {
      // The factor 0.5 is 32768 in 16.16 fixed point, and the shift drops the fraction: 255
      // becomes 127.
      expectedScaled.MapAlpha(line, [](uint32_t alpha) { return alpha * 32768 >> 16; });
    }
    EXPECT_TRUE(MatchesFrame(cleared.Contents(), expectedCleared.pixels(), kWidth));
    EXPECT_TRUE(MatchesFrame(scaled.Contents(), expectedScaled.pixels(), kWidth));
    EXPECT_TRUE(cleared.GuardsIntact() && scaled.GuardsIntact());
  }
}

TEST(Lines, EmptyPicturesAreLeftAlone) {
  GuardedBuffer target(0);
  const uint32_t source = 0x11223344u;
  for (const LineAxis axis : {LineAxis::kRows, LineAxis::kColumns}) {
    for (const auto& size : {std::pair<int32_t, int32_t>{0, 0}, {0, 5}, {5, 0}, {-3, 4}}) {
      ClearLines(target.data(), size.first, size.second, axis, 0, 5);
      // One source pixel is enough, since an empty picture gives the copy nothing to read.
      CopyLines(target.data(), &source, size.first, size.second, axis, 0, 5, 0);
      ScaleAlphaLines(target.data(), size.first, size.second, axis, 0, 5, 0.0f);
    }
  }
  EXPECT_TRUE(target.GuardsIntact());
}

TEST(Lines, LineCountIsTheExtentAlongTheAxis) {
  EXPECT_EQ(LineCount(LineAxis::kRows, 7, 3), 3);
  EXPECT_EQ(LineCount(LineAxis::kColumns, 7, 3), 7);
  // A negative extent counts as no lines, so loops over the count do not run.
  EXPECT_EQ(LineCount(LineAxis::kColumns, -7, 3), 0);
}

TEST(Lines, PictureStrideIsCappedOnlyWhereASingleRowCannotUseIt) {
  EXPECT_EQ(PictureStride(805), 3220);
  // Four bytes a pixel: this is the widest row whose stride fits in int32_t. One pixel more needs
  // 2147483648, one above INT32_MAX, and gets the cap.
  EXPECT_EQ(PictureStride((1 << 29) - 1), 2147483644);
  EXPECT_EQ(PictureStride(1 << 29), INT32_MAX);
}

}  // namespace
