#include "gameplay/lookat.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

void lookat::start() { target = world().findWithTag("OurPlayer"); }

void lookat::update() {
    if (!target) return;
    // The rig's root stays where the bike was placed; its frame is what moves.
    vt::Vec3 p = target->transform().position();
    if (vt::Transform* frame = target->transform().find("Frame")) p = frame->position();
    if (vt::distance(p, transform().position()) > 1e-4f) transform().lookAt(p);
}

VT_COMPONENT(lookat) { t.field("target", &lookat::target); }
