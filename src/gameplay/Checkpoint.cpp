#include "gameplay/Checkpoint.h"

#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

// Filled in with the respawn: trigger handling and Reset follow once the physics and bike
// controller headers are in.
vt::Ref<vt::GameObject> Checkpoint::lastPoint;
std::string Checkpoint::moto;
int Checkpoint::scoreAtLastPoint = 0;

void Checkpoint::start() { moto = motorcycleTemplate; }

void Checkpoint::onTriggerEnter(vt::Collider&) {}

vt::GameObject* Checkpoint::Reset() {
    vt::log().write("CHECKPOINT: respawn not available yet");
    return nullptr;
}

VT_COMPONENT(Checkpoint) {
    t.field("motorcycleTemplate", &Checkpoint::motorcycleTemplate);
    t.field("tagToCheck", &Checkpoint::tagToCheck);
    t.field("activatedColor", &Checkpoint::activatedColor);
}
