/*
 * Sorts what the bike's frame runs into by tag and acts on it at once. Boarding changes the
 * hierarchy and enables the vehicle's mover, while a star updates static counts in other classes
 * as well as the scene. A missing vehicle or smoke object is logged, not treated as an error.
 */
#include "gameplay/movebuggy.h"

#include "gameplay/GamePlayDesign.h"
#include "gameplay/HazardSounds.h"
#include "gameplay/WaypointMover.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Registry.h"
#include "riding/BodyTrigger.h"
#include "riding/Motorcycle_Controller.h"

namespace {

// The result is the star's place in GamePlayDesign::isStar, so \"star3\" gives 2; -1 means the
// object is no star.
int starIndex(const vt::GameObject& o) {
    if (o.compareTag("star1")) return 0;
    if (o.compareTag("star2")) return 1;
    if (o.compareTag("star3")) return 2;
    return -1;
}

}  // namespace

void movebuggy::onTriggerEnter(vt::Collider& other) {
    vt::GameObject& o = other.gameObject();
    if (o.compareTag("buggy")) {
        boardVehicle(other);
    } else if (int i = starIndex(o); i >= 0) {
        pickUpStar(o, i);
    }
    if (o.compareTag("nocrash")) {
        vt::log().write("jj");
        Motorcycle_Controller::crash = false;
    }
}

void movebuggy::boardVehicle(vt::Collider& volume) {
    // The trigger volume is expected directly under the vehicle, since the mover is looked for on
    // its parent and nowhere higher.
    vt::Transform* vehicle = volume.transform().parent();
    if (!vehicle) {
        vt::log().write("movebuggy: \"buggy\" volume '" + volume.gameObject().path() + "' has no vehicle above it");
        return;
    }
    // Only the hierarchy changes: the bike's bodies keep their simulated poses and ride on the
    // vehicle's deck by friction.
    if (bike) bike->transform().setParent(vehicle, true);
    // The mover takes its starting point on its first physics step, so the path begins where the
    // vehicle stands on boarding.
    if (auto* mover = vehicle->gameObject().getComponent<WaypointMover>()) mover->setEnabled(true);
}

void movebuggy::pickUpStar(vt::GameObject& star, int index) {
    // A star already taken this frame (its removal is pending) counts once.
    if (star.destroyRequested()) return;
    hazard_sounds::play(world(), 0);
    vt::log().write("here");
    if (vt::GameObject* smoke = world().find("CoinSmoke")) {
        smoke->transform().setPosition(star.transform().position());
        if (auto* ps = smoke->getComponent<vt::ParticleSystem>()) ps->play();
    } else {
        vt::log().write("movebuggy: no \"CoinSmoke\" in the scene");
    }
    // isStar records which star was taken and BodyTrigger::Star how many, so the two must change
    // together: \"star2\" sets entry 1 and adds one.
    GamePlayDesign::isStar[static_cast<std::size_t>(index)] = true;
    vt::log().write("True");
    world().destroy(star);
    BodyTrigger::Star += 1;
}

VT_COMPONENT(movebuggy) { t.field("bike", &movebuggy::bike); }
