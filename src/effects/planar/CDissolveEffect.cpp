#include "effects/planar/CDissolveEffect.h"

#include <algorithm>

#include "frame/Random.h"
#include "raster/FastPath.h"
#include "raster/MarkBits.h"
#include "raster/Raster.h"

namespace {

// Pairs drawn at a time by the fast path.
constexpr int32_t kPairBlock = 512;

// From this share of the pixels marked on, three eighths, most pairs find their pixel marked,
// and the fast path gathers their marks.
constexpr int64_t kGatheredTestsFromEighths = 3;

// The bound of draws in a frame: many times the draws that the frames of pictures of up to
// tens of millions of pixels make (their last frame draws 9 to 17 indices per pick), and
// never fewer than enough for the rarest pixel of a small picture.
constexpr int64_t kMostDrawsPerPick = 64;
constexpr int64_t kLeastDrawBound = int64_t{1} << 20;

}  // namespace

int CDissolveEffect::Init(const AnimationItem& item) {
  frameCount = 8;
  pixelCount = static_cast<int32_t>(PixelCount(item.width(), item.height()));
  marks.assign(static_cast<size_t>(pixelCount), 0);
  markWords.assign(MarkWordCount(marks.size()), 0);
  shownWords.assign(markWords.size(), 0);
  // Both forms are empty and agree: call current the one that the first frame will use.
  marksInWords = FastPathsEnabled();
  pixelsPerFrame = pixelCount / frameCount;
  markedPixels = 0;
  mostDrawsPerFrame = kMostDrawsPerPick * pixelsPerFrame + kLeastDrawBound;
  SeedRandomFromTime();
  return 1;
}

int CDissolveEffect::Release() {
  marks.clear();
  marks.shrink_to_fit();
  markWords.clear();
  markWords.shrink_to_fit();
  shownWords.clear();
  shownWords.shrink_to_fit();
  return 1;
}

int32_t CDissolveEffect::DrawPixelIndex() const {
  const int32_t first = NextRandom();
  const int32_t second = NextRandom();
  return (first * second) % pixelCount;
}

int32_t CDissolveEffect::PickUnmarkedPixel() {
  int32_t index;
  for (;;) {
    if (drawsLeft == 0) {
      index = DrawPixelIndex();
      while (marks[static_cast<size_t>(index)]) index = index + 1 == pixelCount ? 0 : index + 1;
      break;
    }
    --drawsLeft;
    index = DrawPixelIndex();
    if (!marks[static_cast<size_t>(index)]) break;
  }
  marks[static_cast<size_t>(index)] = 1;
  return index;
}

void CDissolveEffect::UseByteMarks() {
  if (!marksInWords) return;
  UnpackMarks(markWords.data(), marks.size(), marks.data());
  marksInWords = false;
}

void CDissolveEffect::UseWordMarks() {
  if (marksInWords) return;
  PackMarks(marks.data(), marks.size(), markWords.data());
  marksInWords = true;
}

template <class Change>
void CDissolveEffect::ChangeUnmarkedPixelsFast(int32_t count, Change change) {
  std::copy(markWords.begin(), markWords.end(), shownWords.begin());
  MarkPixelsFast(count);
  // The picks are distinct pixels, so the order of their changes does not matter.
  ForEachNewMark(markWords.data(), shownWords.data(), marks.size(), change);
}

void CDissolveEffect::MarkPixelsFast(int32_t count) {
  MarkWord* const words = markWords.data();
  uint32_t state = RandomState();
  while (count > 0 && drawsLeft > 0) {
    // Never more pairs than picks still to make: every pair drawn is one that the plain steps
    // would draw too, so the generator ends where theirs would.
    const int32_t pairs =
        static_cast<int32_t>(std::min<int64_t>(std::min(count, kPairBlock), drawsLeft));
    const int64_t marked = markedPixels + (pixelsPerFrame - count);
    const PairTests tests = 8 * marked >= kGatheredTestsFromEighths * int64_t{pixelCount}
                                ? PairTests::kGathered
                                : PairTests::kInTurn;
    count -= MarkRandomPairs(words, pixelCount, pairs, state, RandomStepLeaps(), tests);
    drawsLeft -= pairs;
  }
  SeedRandom(state);
  for (; count > 0; --count) {
    const int32_t index = NextUnmarked(words, pixelCount, DrawPixelIndex());
    SetMarkBit(words, index);
  }
}

int CDissolveEffect::DrawFrame(AnimationItem& item) {
  uint32_t* pixels = item.pixels();
  const bool last = item.frame == static_cast<uint32_t>(frameCount);
  drawsLeft = mostDrawsPerFrame;
  const bool fast = FastPathsEnabled();
  if (fast) {
    UseWordMarks();
  } else {
    UseByteMarks();
  }
  if (item.show()) {
    if (item.frame == 1) ClearPicture(pixels, item.width(), item.height());
    if (last) {
      CopyPicture(pixels, item.snapshot, item.width(), item.height());
    } else if (fast) {
      const uint32_t* snapshot = item.snapshot;
      ChangeUnmarkedPixelsFast(pixelsPerFrame, [=](size_t i) { pixels[i] = snapshot[i]; });
    } else {
      for (int32_t step = 0; step < pixelsPerFrame; ++step) {
        const int32_t i = PickUnmarkedPixel();
        pixels[i] = item.snapshot[i];
      }
    }
  } else if (last) {
    ClearPicture(pixels, item.width(), item.height());
  } else if (fast) {
    ChangeUnmarkedPixelsFast(pixelsPerFrame, [=](size_t i) { pixels[i] &= 0x00FFFFFFu; });
  } else {
    for (int32_t step = 0; step < pixelsPerFrame; ++step) {
      pixels[PickUnmarkedPixel()] &= 0x00FFFFFFu;
    }
  }
  if (!last) markedPixels += pixelsPerFrame;
  if (last) item.finished = 1;
  return 1;
}
