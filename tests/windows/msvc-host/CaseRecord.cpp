#include "CaseRecord.h"

#include "Checksum.h"
#include "UIAnimation.h"

namespace {

struct RecordCase {
  uint32_t type;
  int32_t show;
  int32_t width, height;
  uint32_t interval;
  bool seeded;  // frames drawn from the random generator, seeded from the calendar time
};

// One type of each of the 33 effect classes, both directions, odd sizes (a tail after every
// vector block), a few intervals. A seeded type's frames differ from run to run; its frame
// count and last frame do not.
constexpr RecordCase kCases[] = {
    {3, 1, 29, 19, 1, false},   // flip downward
    {5, 1, 30, 20, 2, true},    // mosaic
    {7, 0, 23, 17, 1, false},   // slide to the right
    {11, 1, 21, 33, 1, false},  // vertical band slide
    {13, 0, 37, 21, 2, false},  // vertical blinds
    {15, 1, 41, 23, 1, false},  // vertical blinds of unequal width
    {18, 0, 19, 27, 1, false},  // wipe upward
    {21, 1, 33, 15, 1, false},  // inertial slide to the right
    {24, 0, 25, 25, 3, false},  // fade
    {25, 1, 31, 21, 1, false},  // enlarge
    {26, 0, 27, 19, 1, false},  // shrink
    {27, 1, 35, 23, 2, false},  // swing
    {28, 0, 33, 25, 1, false},  // funnel
    {29, 1, 17, 13, 1, true},   // noise
    {32, 1, 39, 29, 1, false},  // cube, up
    {35, 0, 27, 21, 1, false},  // gradual wipe to the right
    {40, 1, 23, 31, 2, false},  // push upward
    {42, 0, 21, 15, 1, true},   // dissolve
    {43, 1, 37, 25, 1, false},  // curtain
    {46, 0, 29, 23, 1, false},  // triangular prism, up
    {49, 1, 31, 27, 1, false},  // inside cube, right
    {54, 0, 33, 21, 2, false},  // spatial move up
    {56, 1, 35, 27, 1, false},  // flip in blocks
    {59, 0, 27, 31, 1, false},  // spatial rotation upward
    {61, 1, 39, 25, 1, false},  // door
    {62, 0, 29, 29, 1, false},  // whirlpool
    {63, 1, 31, 23, 1, false},  // scatter
    {66, 0, 41, 27, 1, false},  // damped slide, upper left corner
    {72, 1, 25, 19, 2, false},  // blurred fade
    {73, 0, 23, 21, 1, false},  // water ripple
    {74, 1, 27, 23, 1, false},  // zoom blur
    {76, 0, 33, 29, 1, false},  // horizontal fold
    {79, 1, 21, 31, 1, false},  // stacking strips, upward
};
constexpr int kCaseCount = sizeof kCases / sizeof kCases[0];
constexpr uint32_t kFirstKey = 100;
constexpr int kMaxFrames = 256;
constexpr size_t kPoolPixels = 40000;

// What the host saw of one animation.
struct CaseState {
  uint32_t* pixels;
  size_t bytes;
  bool started, ended;
  int frames;
  uint64_t hashes[kMaxFrames];
};

// Static and plain: nothing here needs a constructor to run before the entry point.
uint32_t pool[kPoolPixels];
CaseState states[kCaseCount];

// Distinct colours and an alpha that is never 0, so that every drawing step changes bytes.
void FillPicture(uint32_t* pixels, int32_t width, int32_t height, uint32_t seed) {
  uint32_t state = seed;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      const uint32_t alpha = 1 + static_cast<uint32_t>(x * 7 + y * 13) % 255;
      pixels[y * width + x] = (state >> 8 & 0xFFFFFF) | alpha << 24;
    }
  }
}

class Checks {
 public:
  explicit Checks(RecordText& failures) : failures(failures) {}
  bool That(bool ok, const char* what, uint32_t type = 0) {
    ++count;
    if (ok) return true;
    ++failed;
    failures.Append("FAILED: ");
    failures.Append(what);
    if (type) {
      failures.Append(" (type ");
      failures.AppendNumber(type);
      failures.Append(")");
    }
    failures.Append("\n");
    return false;
  }
  int count = 0, failed = 0;

 private:
  RecordText& failures;
};

// The host's callback object: records every distinct frame of every animation and checks the
// order the manager keeps: every start in the first pass before any step, in list order; one
// CanContinue after each step; each end once, after the pass's CanContinue, with the last frame
// already shown; no change to a buffer after its end.
class RecordingCallback final : public IAnimationCallback {
 public:
  explicit RecordingCallback(Checks& check) : check(check) {}

  void OnAnimationStart(uint32_t key, uint32_t type) override {
    CaseState* state = Find(key, type, "OnAnimationStart has a key and type that were added");
    if (!state) return;
    check.That(!state->started, "OnAnimationStart once per animation", type);
    check.That(steps == 0, "every OnAnimationStart before the first OnAnimationStep", type);
    check.That(key == kFirstKey + starts, "OnAnimationStart in the order of AddAnimation", type);
    state->started = true;
    ++starts;
  }

  void OnAnimationEnd(uint32_t key, uint32_t type) override {
    CaseState* state = Find(key, type, "OnAnimationEnd has a key and type that were added");
    if (!state) return;
    check.That(state->started && !state->ended, "OnAnimationEnd once, after the start", type);
    check.That(steps > 0 && !awaitingContinue, "OnAnimationEnd after the pass's CanContinue", type);
    check.That(state->frames > 0 && Hash(*state) == state->hashes[state->frames - 1],
               "the last frame was shown in OnAnimationStep before OnAnimationEnd", type);
    state->ended = true;
    ++ends;
  }

  void OnAnimationStep() override {
    check.That(!awaitingContinue, "one CanContinue after every OnAnimationStep");
    awaitingContinue = true;
    ++steps;
    for (int i = 0; i < kCaseCount; ++i) {
      CaseState& state = states[i];
      if (!state.started) continue;
      const uint64_t hash = Hash(state);
      if (state.ended) {
        check.That(hash == state.hashes[state.frames - 1], "no drawing after OnAnimationEnd",
                   kCases[i].type);
      } else if (state.frames == 0 || hash != state.hashes[state.frames - 1]) {
        if (check.That(state.frames < kMaxFrames, "frames fit the record", kCases[i].type)) {
          state.hashes[state.frames++] = hash;
        }
      }
    }
  }

  int CanContinue() override {
    check.That(awaitingContinue, "CanContinue follows OnAnimationStep");
    awaitingContinue = false;
    return 1;
  }

  int starts = 0, ends = 0, steps = 0;

 private:
  static uint64_t Hash(const CaseState& state) { return Fnv1a64(state.pixels, state.bytes); }

  CaseState* Find(uint32_t key, uint32_t type, const char* what) {
    const uint32_t index = key - kFirstKey;
    const bool known = index < static_cast<uint32_t>(kCaseCount) && kCases[index].type == type;
    return check.That(known, what, type) ? &states[index] : nullptr;
  }

  Checks& check;
  bool awaitingContinue = false;
};

void AppendTitle(RecordText& record, const RecordCase& c) {
  record.Append("type ");
  record.AppendNumber(c.type);
  record.Append(" show ");
  record.AppendNumber(static_cast<uint32_t>(c.show));
  record.Append(" size ");
  record.AppendNumber(static_cast<uint32_t>(c.width));
  record.Append("x");
  record.AppendNumber(static_cast<uint32_t>(c.height));
  record.Append(" interval ");
  record.AppendNumber(c.interval);
  record.Append("\n");
}

void AppendCallback(RecordText& record, const char* what, uint32_t key, uint32_t type) {
  record.Append(what);
  record.Append(" key ");
  record.AppendNumber(key);
  record.Append(" type ");
  record.AppendNumber(type);
  record.Append("\n");
}

void AppendCase(RecordText& record, int index) {
  const RecordCase& c = kCases[index];
  const CaseState& state = states[index];
  AppendTitle(record, c);
  if (state.started) AppendCallback(record, "start", kFirstKey + index, c.type);
  for (int frame = 0; frame < state.frames; ++frame) {
    record.Append("frame ");
    record.AppendNumber(static_cast<uint32_t>(frame + 1));
    if (!c.seeded) {
      record.Append(" ");
      record.AppendHex64(state.hashes[frame]);
    }
    record.Append("\n");
  }
  if (state.ended) AppendCallback(record, "end", kFirstKey + index, c.type);
  record.Append("final ");
  record.AppendHex64(Fnv1a64(state.pixels, state.bytes));
  record.Append("\n");
}

// Adds every case with its picture; false when the pool is too small or one is refused.
bool AddCases(IUIAnimation& manager, Checks& check) {
  size_t used = 0;
  for (int i = 0; i < kCaseCount; ++i) {
    const RecordCase& c = kCases[i];
    const size_t count = static_cast<size_t>(c.width) * c.height;
    if (!check.That(used + count <= kPoolPixels, "the pictures fit the pool", c.type)) return false;
    CaseState& state = states[i];
    state = CaseState{};
    state.pixels = pool + used;
    state.bytes = count * 4;
    used += count;
    FillPicture(state.pixels, c.width, c.height, 2024 + c.type);
    // extra1 and extra2 carry values the library must leave alone.
    const AnimationParam param = {kFirstKey + i, 0xDEADBEEFu, 0x80000001u, c.width, c.height,
                                  state.pixels,  c.type,      c.interval,  c.show};
    if (!check.That(manager.AddAnimation(&param) == 1, "AddAnimation stores the case", c.type)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void RecordText::Append(const char* text) {
  for (; *text; ++text) {
    if (size + 1 >= capacity) {
      overflowed = true;
      break;
    }
    data[size++] = *text;
  }
  if (capacity > 0) data[size] = '\0';
}

void RecordText::AppendNumber(uint32_t value) {
  char digits[11];
  int at = 10;
  digits[at] = '\0';
  do {
    digits[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  Append(digits + at);
}

void RecordText::AppendHex64(uint64_t value) {
  char text[17];
  for (int i = 15; i >= 0; --i, value >>= 4) text[i] = "0123456789abcdef"[value & 0xF];
  text[16] = '\0';
  Append(text);
}

int PlayCaseRecord(RecordText& record, RecordText& failures, int& checks) {
  Checks check(failures);
  IUIAnimation* manager = GetAnimation();
  if (check.That(manager != nullptr, "GetAnimation returns a manager")) {
    AnimationParam refused = {1, 0, 0, 4, 4, pool, 0, 1, 1};
    check.That(manager->AddAnimation(&refused) == 0, "AddAnimation refuses type 0");
    refused.type = 81;
    check.That(manager->AddAnimation(&refused) == 0, "AddAnimation refuses type 81");
    check.That(manager->Play(nullptr) == 0, "Play refuses a null callback");

    if (AddCases(*manager, check)) {
      RecordingCallback callback(check);
      check.That(manager->Play(&callback) == 1, "Play returns 1");
      check.That(callback.starts == kCaseCount && callback.ends == kCaseCount,
                 "every animation started and ended once");
      for (int i = 0; i < kCaseCount; ++i) AppendCase(record, i);
    }
    check.That(ReleaseAnimation(&manager) == 1 && manager == nullptr,
               "ReleaseAnimation destroys the manager and clears the pointer");
  }
  check.That(ReleaseAnimation(&manager) == 1 && manager == nullptr,
             "ReleaseAnimation of a null pointer returns 1");
  check.That(!record.Overflowed() && !failures.Overflowed(), "the record fits its buffer");
  checks = check.count;
  return check.failed;
}
