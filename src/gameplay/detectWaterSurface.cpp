/*
 * The spray object's active state follows the latest stream entry or exit, with no count of the
 * volumes inside; an unset reference is skipped.
 */
#include "gameplay/detectWaterSurface.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

void detectWaterSurface::onTriggerEnter(vt::Collider& other) {
    if (other.gameObject().compareTag("stream") && SteamSpray) SteamSpray->setActive(true);
}

void detectWaterSurface::onTriggerExit(vt::Collider& other) {
    if (other.gameObject().compareTag("stream") && SteamSpray) SteamSpray->setActive(false);
}

VT_COMPONENT(detectWaterSurface) { t.field("SteamSpray", &detectWaterSurface::SteamSpray); }
