/*
 * Sets the animator's idle flag on meeting a switch volume; nothing here clears it, and an unset
 * animator is skipped.
 */
#include "gameplay/walk.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/scene/Registry.h"

void walk::onTriggerEnter(vt::Collider& other) {
    if (!other.gameObject().compareTag("switch")) return;
    vt::log().write("aya");
    if (biker) biker->setBool("idle", true);
}

VT_COMPONENT(walk) { t.field("biker", &walk::biker); }
