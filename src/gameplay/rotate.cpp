#include "gameplay/rotate.h"

#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

// Per rendered frame, not per second, and in pauses too: a spinning prop, not a timed one.
void rotate::update() { transform().rotate({0, 0, 1}); }

VT_COMPONENT(rotate) {}
