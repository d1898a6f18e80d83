// The one table from type numbers to effect classes, and the factory that reads it.
#ifndef UIANIM_FRAME_FACTORY_H
#define UIANIM_FRAME_FACTORY_H

#include <cstddef>
#include <cstdint>

#include "frame/Animation.h"

constexpr uint32_t kFirstType = 1;
constexpr uint32_t kLastType = 80;

struct EffectClassInfo {
  const char* className;
  uint32_t firstType;  // the class draws types firstType to lastType
  uint32_t lastType;
  CAnimation* (*create)();  // null while the class is not built
};

// The 33 effect classes, in type order of their first type.
const EffectClassInfo* EffectClasses();
size_t EffectClassCount();
// The class drawing type, or null outside 1 to 80.
const EffectClassInfo* FindEffectClass(uint32_t type);

// A new effect for type, or null when type is outside 1 to 80, its class is not available or
// the object cannot be allocated. The caller calls Release, then deletes it.
CAnimation* CreateAnimation(uint32_t type);

// Makes CreateAnimation build every effect with maker (null restores the table). Test use
// only, while no manager runs on another thread.
void SetEffectMakerForTesting(CAnimation* (*maker)(uint32_t type));

#endif  // UIANIM_FRAME_FACTORY_H
