/*
 * Adds the same three angles on every update, with no scaling by frame time, so the turning rate
 * follows the frame rate.
 */
#include "gameplay/csRotate.h"

#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

void csRotate::update() { transform().rotate({XRotateSpeed, YRotateSpeed, ZRotateSpeed}); }

VT_COMPONENT(csRotate) {
    t.field("XRotateSpeed", &csRotate::XRotateSpeed);
    t.field("YRotateSpeed", &csRotate::YRotateSpeed);
    t.field("ZRotateSpeed", &csRotate::ZRotateSpeed);
}
