#include "effects/filter/Ripple.h"

void PropagateRippleFast(int32_t shift, RippleState& state, int32_t toggle) {
  PropagateRipplePlain(shift, state, toggle);
}
void RenderRippleFast(const RippleState& state, const uint32_t* source, uint32_t* target) {
  RenderRipplePlain(state, source, target);
}
