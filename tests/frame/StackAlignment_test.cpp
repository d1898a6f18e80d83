// Play called with the stack at every 16-byte place modulo 64, under every vector level. A host
// built by another compiler guarantees the platform's stack alignment and nothing more (16 bytes
// on x64, 4 on 32-bit Windows), while AVX2 and AVX-512 values are 32 and 64 bytes wide: code
// that keeps one on the stack with an aligned move faults on some of these calls. The DLL's
// own host makes such calls too, but cannot choose the vector level across the DLL; here every
// level the processor has runs each place, and all draw the same frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Checksum.h"
#include "UIAnimation.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// The frames of every animation at every pass, as checksums of all the buffers together.
class ChecksumHost : public IAnimationCallback {
 public:
  explicit ChecksumHost(const std::vector<Picture>& buffers) : buffers(buffers) {}
  void OnAnimationStart(uint32_t, uint32_t) override {}
  void OnAnimationEnd(uint32_t, uint32_t) override {}
  void OnAnimationStep() override {
    uint64_t sum = 0;
    for (const Picture& buffer : buffers) {
      sum = sum * 31 + Fnv1a64(buffer.data(), buffer.size() * sizeof(uint32_t));
    }
    steps.push_back(sum);
  }
  int CanContinue() override { return 1; }

  std::vector<uint64_t> steps;

 private:
  const std::vector<Picture>& buffers;
};

// Where the stack lies in the frame of the caller of this function.
__attribute__((noinline)) uintptr_t StackPlace() {
  volatile char probe = 0;
  // Through a volatile pointer: a number, which no compiler takes for a returned address.
  volatile char* volatile place = &probe;
  return reinterpret_cast<uintptr_t>(place);
}

// Calls Play with the stack lowered by at least shift bytes (a multiple of 16) and returns in
// place where the stack lay beside that call, at a distance from the call's own stack pointer
// that does not depend on shift. Not instrumented by the address sanitizer, which would pad
// and align the room itself; Play and everything it calls still are.
__attribute__((noinline, no_sanitize("address"))) int PlayBelow(size_t shift, IUIAnimation* manager,
                                                                IAnimationCallback* host,
                                                                uintptr_t& place) {
  void* room = __builtin_alloca(shift);
  __asm__ volatile("" : : "r"(room) : "memory");
  place = StackPlace();
  return manager->Play(host);
}

// The types whose fast paths run the most vector code, each in its own buffer.
constexpr uint32_t kTypes[] = {62, 72, 73, 74, 30, 50, 24, 56, 75};
constexpr int32_t kWidth = 67, kHeight = 45;

}  // namespace

TEST(StackAlignment, PlayDrawsTheSameFramesAtEveryStackPlaceUnderEveryVectorLevel) {
  std::vector<uint64_t> reference;
  for (const VectorCode& code : kVectorCodes) {
    const ScopedVectorCode vectors(code);
    std::set<uintptr_t> placesSeen;
    // Shifts by 16 until the stack has been at all four places modulo 64.
    for (size_t shift = 0; shift < 256 && placesSeen.size() < 4; shift += 16) {
      FakeClock clock;
      IUIAnimation* manager = GetAnimation();
      ASSERT_NE(manager, nullptr);
      std::vector<Picture> buffers(std::size(kTypes), VariedPicture(kWidth, kHeight));
      for (size_t i = 0; i < buffers.size(); ++i) {
        const AnimationParam param{kTypes[i], 0,       0,
                                   kWidth,    kHeight, buffers[i].data(),
                                   kTypes[i], 1,       static_cast<int32_t>(i % 2)};
        ASSERT_EQ(manager->AddAnimation(&param), 1) << "type " << kTypes[i];
      }
      ChecksumHost host(buffers);
      uintptr_t place = 0;
      const int played = PlayBelow(shift, manager, &host, place);
      ReleaseAnimation(&manager);
      const std::string where =
          std::string(code.name) + ", stack " + std::to_string(place % 64) + " past 64 bytes";
      EXPECT_EQ(played, 1) << where;
      if (reference.empty()) reference = host.steps;
      EXPECT_EQ(host.steps, reference) << where;
      placesSeen.insert(place % 64);
    }
    EXPECT_EQ(placesSeen.size(), 4u) << code.name << ": not every 16-byte place was tried";
  }
}
