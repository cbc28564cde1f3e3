/*
 * Caches the part's rigid body at start and makes it non-kinematic on the first hit by the player.
 * Nothing here sets it back, and without a body hits are ignored.
 */
#include "gameplay/HutParts.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

void HutParts::start() {
    rb = gameObject().getComponent<vt::Rigidbody>();
    if (!rb) vt::log().write("HutParts: '" + gameObject().path() + "' has no rigid body");
}

void HutParts::onCollisionEnter(const vt::Collision& collision) {
    vt::GameObject* o = collision.gameObject.get();
    if (!o || !o->compareTag("Player") || !rb) return;
    rb->isKinematic = false;
}

VT_COMPONENT(HutParts) { t.field("rb", &HutParts::rb); }
