/*
 * Switches off the child at index 3 of its object at start, or logs and changes nothing when there
 * is none.
 */
#include "gameplay/DisableChild.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

void DisableChild::start() {
    // Chosen by position, so reordering the children hides a different one.
    vt::Transform* c = transform().child(3);
    if (!c) {
        vt::log().write("DisableChild: '" + gameObject().name() + "' has no child 3");
        return;
    }
    c->gameObject().setActive(false);
}

VT_COMPONENT(DisableChild) {}
