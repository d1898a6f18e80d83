/*
 * Turns a type number into a new effect object by way of one constant table. Each row gives a
 * class, the range of types it draws and a function that allocates it; CreateAnimation finds the
 * row and calls that function. A replaceable maker can stand in for the row's function, but the
 * table still decides which types are accepted.
 */
#include "frame/Factory.h"

#include <new>

// One include and one row per effect class.
#include "effects/filter/CBlurEffect.h"
#include "effects/filter/CWaveEffect.h"
#include "effects/filter/CWhirlPoolEffect.h"
#include "effects/filter/CZoomBlurEffect.h"
#include "effects/planar/CBandSlideEffect.h"
#include "effects/planar/CBlindsEffect.h"
#include "effects/planar/CCurtainEffect.h"
#include "effects/planar/CDampSlideEffect.h"
#include "effects/planar/CDissolveEffect.h"
#include "effects/planar/CFadeEffect.h"
#include "effects/planar/CGradualEraseEffect.h"
#include "effects/planar/CInertiaSlideEffect.h"
#include "effects/planar/CMosaicEffect.h"
#include "effects/planar/CNoiseEffect.h"
#include "effects/planar/CPushEffect.h"
#include "effects/planar/CScanEffect.h"
#include "effects/planar/CSepcialBlindsEffect.h"
#include "effects/planar/CShrinkEffect.h"
#include "effects/planar/CSlideEffect.h"
#include "effects/planar/CStackEffect.h"
#include "effects/planar/CZoomEffect.h"
#include "effects/spatial/CCubeEffect.h"
#include "effects/spatial/CCubeInsideEffect.h"
#include "effects/spatial/CDoorEffect.h"
#include "effects/spatial/CFlipEffect.h"
#include "effects/spatial/CFoldEffect.h"
#include "effects/spatial/CFunnelEffect.h"
#include "effects/spatial/CPatchFlipEffect.h"
#include "effects/spatial/CScatterEffect.h"
#include "effects/spatial/CSpatialRotateEffect.h"
#include "effects/spatial/CSpatialmotionEffect.h"
#include "effects/spatial/CSwingEffect.h"
#include "effects/spatial/CTriangularprismEffect.h"

namespace {

// Each instance returns the base pointer, so all creators fit the one function pointer type in the
// table. Allocation failure gives null rather than an exception, which AddAnimation checks for.
template <class Effect>
CAnimation* Make() {
  return new (std::nothrow) Effect();
}

// A row whose creator is null belongs to a class that is not available yet.
const EffectClassInfo kEffectClasses[] = {
    {"CFlipEffect", 1, 4, Make<CFlipEffect>},
    {"CMosaicEffect", 5, 5, Make<CMosaicEffect>},
    {"CSlideEffect", 6, 9, Make<CSlideEffect>},
    {"CBandSlideEffect", 10, 11, Make<CBandSlideEffect>},
    {"CBlindsEffect", 12, 13, Make<CBlindsEffect>},
    {"CSepcialBlindsEffect", 14, 15, Make<CSepcialBlindsEffect>},
    {"CScanEffect", 16, 19, Make<CScanEffect>},
    {"CInertiaSlideEffect", 20, 23, Make<CInertiaSlideEffect>},
    {"CFadeEffect", 24, 24, Make<CFadeEffect>},
    {"CZoomEffect", 25, 25, Make<CZoomEffect>},
    {"CShrinkEffect", 26, 26, Make<CShrinkEffect>},
    {"CSwingEffect", 27, 27, Make<CSwingEffect>},
    {"CFunnelEffect", 28, 28, Make<CFunnelEffect>},
    {"CNoiseEffect", 29, 29, Make<CNoiseEffect>},
    {"CCubeEffect", 30, 33, Make<CCubeEffect>},
    {"CGradualEraseEffect", 34, 37, Make<CGradualEraseEffect>},
    {"CPushEffect", 38, 41, Make<CPushEffect>},
    {"CDissolveEffect", 42, 42, Make<CDissolveEffect>},
    {"CCurtainEffect", 43, 43, Make<CCurtainEffect>},
    {"CTriangularprismEffect", 44, 47, Make<CTriangularprismEffect>},
    {"CCubeInsideEffect", 48, 51, Make<CCubeInsideEffect>},
    {"CSpatialmotionEffect", 52, 55, Make<CSpatialmotionEffect>},
    {"CPatchFlipEffect", 56, 56, Make<CPatchFlipEffect>},
    {"CSpatialRotateEffect", 57, 60, Make<CSpatialRotateEffect>},
    {"CDoorEffect", 61, 61, Make<CDoorEffect>},
    {"CWhirlPoolEffect", 62, 62, Make<CWhirlPoolEffect>},
    {"CScatterEffect", 63, 63, Make<CScatterEffect>},
    {"CDampSlideEffect", 64, 71, Make<CDampSlideEffect>},
    {"CBlurEffect", 72, 72, Make<CBlurEffect>},
    {"CWaveEffect", 73, 73, Make<CWaveEffect>},
    {"CZoomBlurEffect", 74, 74, Make<CZoomBlurEffect>},
    {"CFoldEffect", 75, 76, Make<CFoldEffect>},
    {"CStackEffect", 77, 80, Make<CStackEffect>},
};

}  // namespace

// The rows are constant and static, so the pointer stays valid for the whole run; EffectClassCount
// gives its length.
const EffectClassInfo* EffectClasses() {
  return kEffectClasses;
}

size_t EffectClassCount() {
  // Taken from the array itself, so adding a row needs no second edit here.
  return sizeof(kEffectClasses) / sizeof(kEffectClasses[0]);
}

const EffectClassInfo* FindEffectClass(uint32_t type) {
  // Unsigned arithmetic rejects 0 as well: 0 - 1 wraps to the largest value, above 79, while type
  // 80 gives 79 and passes.
  if (type - 1 > kLastType - 1) return nullptr;
  // The first matching row wins, so ranges must not overlap. Type 35 fails the rows up to 30 to 33
  // and stops at 34 to 37, CGradualEraseEffect.
  for (const EffectClassInfo& info : kEffectClasses) {
    if (type >= info.firstType && type <= info.lastType) return &info;
  }
  // Reached only if the rows leave a gap; at present they cover 1 to 80 without one.
  return nullptr;
}

namespace {
// One plain pointer shared by all threads, with no synchronization, so it must not change while
// another thread creates effects.
CAnimation* (*effectMakerForTesting)(uint32_t type) = nullptr;
}

void SetEffectMakerForTesting(CAnimation* (*maker)(uint32_t type)) {
  effectMakerForTesting = maker;
}

CAnimation* CreateAnimation(uint32_t type) {
  const EffectClassInfo* info = FindEffectClass(type);
  if (!info) return nullptr;
  // Comes after the lookup, so the maker is never called with a type outside the table.
  if (effectMakerForTesting) return effectMakerForTesting(type);
  return info->create ? info->create() : nullptr;
}
