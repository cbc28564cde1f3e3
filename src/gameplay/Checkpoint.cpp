/*
 * Remembers the checkpoint touched last with the score held at that moment, and builds a new bike
 * there on request. The state is static and shared by all checkpoints: start() writes the
 * template, onTriggerEnter() the point and the score, and Reset() reads all three. Reset()
 * therefore needs a live checkpoint that was touched and a usable template, and otherwise logs and
 * returns null.
 */
#include "gameplay/Checkpoint.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"
#include "riding/Motorcycle_Controller.h"

vt::Ref<vt::GameObject> Checkpoint::lastPoint;
vt::Json Checkpoint::moto;
int Checkpoint::scoreAtLastPoint = 0;

void Checkpoint::start() {
    audioSource = gameObject().getComponent<vt::AudioSource>();
    moto = motorcycleTemplate;
}

void Checkpoint::onTriggerEnter(vt::Collider& other) {
    // Touching the current checkpoint again must not replay the sound or overwrite the saved
    // score, as when several colliders of one bike enter. Riding back into an earlier checkpoint
    // does make that one current again.
    if (lastPoint.get() == &gameObject()) return;
    if (other.gameObject().tag() != tagToCheck) return;
    lastPoint = &gameObject();
    if (vt::MeshRenderer* marker = objectToChangeColor.get()) marker->setColor(activatedColor);
    if (vt::AudioSource* a = audioSource.get()) a->play();
    scoreAtLastPoint = Motorcycle_Controller::score;
}

vt::GameObject* Checkpoint::Reset() {
    vt::Engine* eng = vt::Engine::current();
    vt::GameObject* point = lastPoint.get();
    if (!eng || !point) {
        vt::log().write("Checkpoint: no checkpoint reached, no respawn");
        return nullptr;
    }
    // Stays null unless the template is a non-empty path, which gets wrapped in an entry, or an
    // object with a "template" key, which is used whole with its overrides.
    vt::Json entry;
    if (moto.is_string() && !moto.get<std::string>().empty())
        entry = {{"template", moto}};
    else if (moto.is_object() && moto.contains("template"))
        entry = moto;
    if (entry.is_null()) {
        vt::log().write("Checkpoint: no bike template to respawn");
        return nullptr;
    }
    // Built with its pose in place, so its bodies and joints come to life at the checkpoint
    // rather than being moved there afterwards.
    const vt::Vec3 p = point->transform().position();
    // Replaces a position or rotation the template entry may carry itself.
    entry["position"] = {p.x, p.y, p.z};
    entry["rotation"] = {0, 0, 0};
    const vt::Json scene = {{"objects", vt::Json::array({entry})}};
    std::string error;
    auto roots = eng->scenes().loader().loadInto(scene, "(checkpoint respawn)", error);
    if (!roots || roots->empty()) {
        vt::log().write("Checkpoint: respawn failed: " + error);
        return nullptr;
    }
    // Put back only once the new rig exists, so a failed respawn leaves the running score as it
    // was.
    Motorcycle_Controller::score = scoreAtLastPoint;
    return roots->front();
}

VT_COMPONENT(Checkpoint) {
    t.field("motorcycleTemplate", &Checkpoint::motorcycleTemplate);
    t.field("tagToCheck", &Checkpoint::tagToCheck);
    t.field("activatedColor", &Checkpoint::activatedColor);
    t.field("objectToChangeColor", &Checkpoint::objectToChangeColor);
    t.field("audioSource", &Checkpoint::audioSource);
}
