/*
 * Turns a player's collider entering the trigger into a crash request, a visible blast and a
 * failed level, all in one handler. The crash goes through a static flag and the level controller
 * is found by tag, so the mine holds no references to either.
 */
#include "gameplay/landmines.h"

#include "gameplay/GamePlayDesign.h"
#include "gameplay/HazardSounds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"
#include "riding/Motorcycle_Controller.h"

namespace {
constexpr float kBodyRemoveDelay = 0.25f;
}

void landmines::onTriggerEnter(vt::Collider& other) {
    // Case-sensitive: "Player" and "OurPlayer" match, "player" does not.
    if (other.gameObject().tag().find("Player") == std::string::npos) return;
    Motorcycle_Controller::crash = true;
    if (vt::Transform* blast = transform().child(0)) blast->gameObject().setActive(true);
    // Without this guard a later entry would ask for child 1 again and could remove whichever
    // sibling had moved up into that place.
    if (!bodyRemoved_) {
        if (vt::Transform* body = transform().child(1)) {
            world().destroy(body->gameObject(), kBodyRemoveDelay);
            bodyRemoved_ = true;
        }
    }
    if (vt::GameObject* scripts = world().findWithTag("scripts")) {
        if (auto* gpd = scripts->getComponent<GamePlayDesign>()) gpd->LevelFail();
    } else {
        vt::log().write("landmines: no object tagged \"scripts\"");
    }
    hazard_sounds::playIfIdle(world(), 1);
}

VT_COMPONENT(landmines) {}
