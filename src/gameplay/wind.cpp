#include "gameplay/wind.h"

#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

// Per rendered frame, not per second, and in pauses too: a spinning prop, not a timed one.
void wind::update() { transform().rotate({0, 0, 2}); }

VT_COMPONENT(wind) {}
