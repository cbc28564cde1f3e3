#include "gameplay/rotateRamp.h"

#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

// Per frame, not per second: the turntable's speed follows the frame rate, as the showroom expects.
void rotateRamp::update() { transform().rotate({0, 1, 0}); }

VT_COMPONENT(rotateRamp) {}
