/*
 * Builds a level under this object, then measures the ride through it. awake() creates the level
 * and notes where its finish is, start() puts a contact watcher on the rider if needed, and
 * update() compares the bike's x with the finish and writes the results to both the log and static
 * fields.
 */
#include "gameplay/preview/LevelPreview.h"

#include <cstdio>

#include "frontend/MainMenu.h"
#include "gameplay/preview/PreviewBodyWatch.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"
#include "riding/Motorcycle_Controller.h"

std::string LevelPreview::levelFile(int n) {
    // Numbers are padded to two digits: 7 gives level07 and 12 gives level12.
    char buf[32];
    std::snprintf(buf, sizeof buf, "levels/level%02d.json", n);
    return buf;
}

void LevelPreview::awake() {
    // The results are static and outlive the component, so an earlier ride's must be cleared
    // before this one is measured.
    pastFinish = crashed = false;
    finishTime = -1;
    const int n = level > 0 ? level : MainMenu::CurrentLevel;
    std::string error;
    vt::GameObject* built = engine().scenes().loader().instantiateTemplate(levelFile(n), &gameObject(), &error);
    if (!built) {
        vt::log().write("preview: level " + std::to_string(n) + " cannot be built: " + error);
        return;
    }
    // With several finishes the last one in the list sets the line.
    for (vt::GameObject* f : world().findGameObjectsWithTag("Finish")) {
        finishX_ = f->transform().position().x;
        hasFinish_ = true;
    }
    if (!hasFinish_) vt::log().write("preview: level " + std::to_string(n) + " has no object tagged \"Finish\"");
}

void LevelPreview::start() {
    // Until the rider's body has its own contact handling, the preview watches it.
    vt::GameObject* bike = world().findWithTag("OurPlayer");
    vt::Transform* torso = bike ? bike->transform().find("Rider/Torso") : nullptr;
    if (torso && !torso->gameObject().getComponent("BodyTrigger") &&
        !torso->gameObject().getComponent<PreviewBodyWatch>())
        torso->gameObject().addComponent<PreviewBodyWatch>();
}

void LevelPreview::update() {
    clock_ += engine().time().deltaTime();
    Motorcycle_Controller* mc = Motorcycle_Controller::instance.get();
    if (!mc || !mc->body) return;
    const float x = mc->body->position().x;
    char buf[96];
    // Testing trace first keeps the remainder from dividing by zero; a trace of 30 logs on counted
    // frames 30, 60 and so on.
    if (trace > 0 && ++traceCount_ % trace == 0) {
        std::snprintf(buf, sizeof buf, "preview: trace %.2f s x %.2f y %.2f", clock_, x, mc->body->position().y);
        vt::log().write(buf);
    }
    if (!crashed && Motorcycle_Controller::crashed) {
        crashed = true;
        std::snprintf(buf, sizeof buf, "preview: crashed at %.1f s, x %.1f", clock_, x);
        vt::log().write(buf);
    }
    // The crash test comes first, so a bike that crashes in the frame it crosses the line is not
    // counted as past it. hasFinish_ keeps the default finishX_ of 0 from passing for a real
    // finish.
    if (!pastFinish && !crashed && hasFinish_ && x > finishX_) {
        pastFinish = true;
        finishTime = clock_;
        std::snprintf(buf, sizeof buf, "preview: past the finish at %.1f s, x %.1f", clock_, x);
        vt::log().write(buf);
    }
}

VT_COMPONENT(LevelPreview) {
    t.field("level", &LevelPreview::level);
    t.field("trace", &LevelPreview::trace);
}
