// Allocation failure at every allocation of AddAnimation and of a frame: AddAnimation refuses
// with the list unchanged and nothing leaked (the leak checker runs at exit); a frame's scratch
// buffer failure (on the plain paths, which allocate one) surfaces from Play as std::bad_alloc
// and the manager can still be cleared.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "frame/CAniEffect.h"
#include "frame/Factory.h"
#include "raster/FastPath.h"
#include "support/FailingAllocator.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

class CountingHost : public IAnimationCallback {
 public:
  void OnAnimationStart(uint32_t, uint32_t) override {}
  void OnAnimationEnd(uint32_t, uint32_t) override {}
  void OnAnimationStep() override {}
  int CanContinue() override { return 1; }
};

TEST(AllocationFailure, AddAnimationRefusesAtEveryAllocationAndLeaksNothing) {
  FakeClock clock;
  Picture pixels = VariedPicture(37, 23);
  for (uint32_t type = kFirstType; type <= kLastType; ++type) {
    if (!FindEffectClass(type)->create) continue;
    SCOPED_TRACE("type " + std::to_string(type));
    for (int show = 0; show <= 1; ++show) {
      CAniEffect manager;
      AnimationParam param{1, 0, 0, 37, 23, pixels.data(), type, 1, show};
      ASSERT_EQ(manager.AddAnimation(&param), 1);  // one item in the list already
      bool refusedOnce = false;
      for (uint64_t n = 1;; ++n) {
        int added;
        {
          const ScopedAllocationFailure failure(n);
          added = manager.AddAnimation(&param);
          if (!AllocationFailureHappened()) {
            EXPECT_EQ(added, 1);
            break;
          }
        }
        EXPECT_EQ(added, 0) << "allocation " << n;
        EXPECT_EQ(manager.ItemCount(), 1u) << "allocation " << n;
        refusedOnce = true;
        ASSERT_LT(n, 1000u);
      }
      EXPECT_TRUE(refusedOnce);
      EXPECT_EQ(manager.ItemCount(), 2u);
    }
  }
}

TEST(AllocationFailure, ScratchBufferFailureSurfacesFromPlay) {
  // The fast paths draw the blocks in place, allocating nothing; the plain paths allocate them.
  const ScopedFastPaths plain(false);
  FakeClock clock;
  Picture pixels = VariedPicture(40, 30);
  for (uint32_t type : {27u, 28u}) {  // swing and funnel draw through scratch buffers
    if (!FindEffectClass(type)->create) continue;
    SCOPED_TRACE("type " + std::to_string(type));
    IUIAnimation* manager = GetAnimation();
    AnimationParam param{1, 0, 0, 40, 30, pixels.data(), type, 1, 1};
    ASSERT_EQ(manager->AddAnimation(&param), 1);
    CountingHost host;
    bool threw = false;
    {
      const ScopedAllocationFailure failure(1);
      try {
        manager->Play(&host);
      } catch (const std::bad_alloc&) {
        threw = true;
      }
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(manager->RemoveAllAnimations(), 1);
    // The manager still plays afterwards.
    ASSERT_EQ(manager->AddAnimation(&param), 1);
    EXPECT_EQ(manager->Play(&host), 1);
    ReleaseAnimation(&manager);
  }
}

TEST(AllocationFailure, GetAnimationReturnsNullWhenTheManagerCannotBeMade) {
  const ScopedAllocationFailure failure(1);
  EXPECT_EQ(GetAnimation(), nullptr);
}

}  // namespace
