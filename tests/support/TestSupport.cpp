/*
 * Plays one animation through the real manager and keeps a copy of the target after each step.
 * PlayAnimation puts the picture in a fenced buffer, adds the animation, and lets the hooks of a
 * RecordingHost collect frames and check the fences while a FakeClock stands in for time. The
 * picture makers supply input that is the same on every run, and the coded ones let a failed
 * comparison say where a pixel came from.
 */
#include "support/TestSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace testing_support {

FakeClock::FakeClock(uint32_t calendarSeconds) : seconds(calendarSeconds) {
  platform::SetClockForTesting(this);
}

FakeClock::~FakeClock() {
  // Passes null rather than an earlier clock, so two FakeClocks must not overlap. PlayAnimation
  // makes one of its own.
  platform::SetClockForTesting(nullptr);
}

void RecordingHost::OnAnimationStart(uint32_t key, uint32_t type) {
  log.push_back("start " + std::to_string(key) + " " + std::to_string(type));
  // The hook runs after the log entry, so whatever it causes to be logged follows its cause.
  if (onStart) onStart(key, type);
}

void RecordingHost::OnAnimationEnd(uint32_t key, uint32_t type) {
  log.push_back("end " + std::to_string(key) + " " + std::to_string(type));
  if (onEnd) onEnd(key, type);
}

void RecordingHost::OnAnimationStep() {
  log.push_back("step");
  ++steps;
  // Copied before onStep runs, so a hook may change a watched buffer without altering the recorded
  // frame.
  for (size_t i = 0; i < watches.size(); ++i) {
    frames[i].emplace_back(watches[i].pixels, watches[i].pixels + watches[i].count);
  }
  if (onStep) onStep();
}

int RecordingHost::CanContinue() {
  log.push_back("continue");
  return canContinue ? canContinue() : 1;
}

void RecordingHost::WatchBuffer(const uint32_t* pixels, size_t count) {
  // Keeps the pointer, not the pixels: the buffer must stay alive and in place while steps arrive.
  // Both lists grow together so that frames[i] belongs to watches[i].
  watches.push_back({pixels, count});
  frames.emplace_back();
}

// Column 300 (0x12C), row 5 gives 0xFF01052C: 2C and 05 are the low bytes, and the 1 in byte 2 is
// the column's high part. Coordinates from 4096 on wrap round.
uint32_t CodedPixel(int32_t column, int32_t row, uint32_t alpha) {
  const uint32_t c = static_cast<uint32_t>(column), r = static_cast<uint32_t>(row);
  return (c & 0xFF) | ((r & 0xFF) << 8) | ((((c >> 8) & 0xF) | (((r >> 8) & 0xF) << 4)) << 16) |
         (alpha << 24);
}

int32_t CodedColumn(uint32_t pixel) {
  return static_cast<int32_t>((pixel & 0xFF) | (((pixel >> 16) & 0xF) << 8));
}

int32_t CodedRow(uint32_t pixel) {
  return static_cast<int32_t>(((pixel >> 8) & 0xFF) | (((pixel >> 20) & 0xF) << 8));
}

Picture CodedPicture(int32_t width, int32_t height, uint32_t alpha) {
  Picture picture(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0));
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t column = 0; column < width; ++column) {
      picture[static_cast<size_t>(row) * width + column] = CodedPixel(column, row, alpha);
    }
  }
  return picture;
}

Picture VariedPicture(int32_t width, int32_t height) {
  Picture picture(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0));
  // The fixed start makes every call with the same size return the same picture.
  uint32_t state = 12345;
  for (uint32_t& pixel : picture) {
    state = state * 1103515245u + 12345u;
    pixel = state >> 1;
    const uint32_t choice = (state >> 28) & 3;
    // Of the four choices, one is opaque, one fully transparent, and two take their alpha from the
    // state.
    const uint32_t alpha = choice == 0 ? 255 : choice == 1 ? 0 : (state >> 8) & 0xFF;
    pixel = (pixel & 0x00FFFFFFu) | (alpha << 24);
  }
  return picture;
}

std::string DescribePixel(uint32_t pixel) {
  char text[96];
  std::snprintf(text, sizeof text, "0x%08X (column %d, row %d, alpha %u)", pixel,
                CodedColumn(pixel), CodedRow(pixel), pixel >> 24);
  return text;
}

GuardedBuffer::GuardedBuffer(size_t count, uint32_t fill)
    : count(count), storage(count + 2 * kGuard, kSentinel) {
  std::fill(storage.begin() + kGuard, storage.begin() + kGuard + count, fill);
}

// Finds stray writes only within kGuard pixels of either end, and only if they changed the
// sentinel.
bool GuardedBuffer::GuardsIntact() const {
  for (size_t i = 0; i < kGuard; ++i) {
    if (storage[i] != kSentinel || storage[kGuard + count + i] != kSentinel) return false;
  }
  return true;
}

PlayedAnimation PlayAnimation(uint32_t type, int32_t width, int32_t height, int show,
                              const Picture& picture, const Picture* target) {
  PlayedAnimation result;
  FakeClock clock;
  const size_t count = static_cast<size_t>(std::max(width, 0)) * std::max(height, 0);
  GuardedBuffer buffer(count);
  // The picture must hold at least count pixels.
  std::copy(picture.begin(), picture.begin() + static_cast<ptrdiff_t>(count), buffer.data());

  IUIAnimation* manager = GetAnimation();
  AnimationParam param{7, 0, 0, width, height, buffer.data(), type, 1, show};
  result.added = manager->AddAnimation(&param) == 1;
  // Has to follow AddAnimation, which must see the picture and not the target.
  if (target)
    std::copy(target->begin(), target->begin() + static_cast<ptrdiff_t>(count), buffer.data());
  result.afterAdd = buffer.Contents();
  RecordingHost host;
  host.onStep = [&] {
    result.frames.push_back(buffer.Contents());
    result.guardsIntact = result.guardsIntact && buffer.GuardsIntact();
  };
  host.canContinue = [&] {
    // Bounds an animation that would never end: once 5000 frames are stored the host answers 0.
    if (result.frames.size() < kMaxPlayedFrames) return 1;
    result.stoppedEarly = true;
    return 0;
  };
  if (result.added) manager->Play(&host);
  ReleaseAnimation(&manager);
  return result;
}

}  // namespace testing_support
