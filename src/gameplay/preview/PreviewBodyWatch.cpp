/*
 * Trigger and collision events both end in touched(), which decides by tag and sets the
 * motorcycle's static flags. The special tags are tested before the harmless list, and whatever
 * matches neither requests a crash.
 */
#include "gameplay/preview/PreviewBodyWatch.h"

#include <array>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/scene/Registry.h"
#include "riding/Motorcycle_Controller.h"

namespace {
constexpr std::array<std::string_view, 9> kHarmless = {"fan",         "fan2",       "nos",        "buggy", "signal",
                                                       "signalLight", "greenlight", "Checkpoint", "stream"};
}

void PreviewBodyWatch::touched(const vt::GameObject& o, bool boxCollider) {
    using MC = Motorcycle_Controller;
    const std::string& tag = o.tag();
    if (tag == "Finish") {
        // Reaching the finish with a crash already requested leaves the controls to the crash.
        if (!MC::crash) MC::isControllable = false;
        return;
    }
    if (tag == "stopper") {
        // A stopper withdraws a crash request that is still standing.
        MC::crash = false;
        return;
    }
    // Only a pipe's box collider is harmless; one of another shape goes on to the crash below.
    if (tag == "pipe" && boxCollider) return;
    for (std::string_view h : kHarmless)
        if (tag == h) return;
    // Logged only when no crash is requested yet, so a tumbling body does not fill the log.
    if (!MC::crash) vt::log().write("preview: the rider's body hit '" + o.path() + "' (" + tag + ")");
    MC::crash = true;
}

void PreviewBodyWatch::onTriggerEnter(vt::Collider& other) {
    touched(other.gameObject(), other.shapeKind() == vt::ShapeKind::Box);
}

void PreviewBodyWatch::onCollisionEnter(const vt::Collision& collision) {
    if (collision.gameObject && collision.collider)
        touched(*collision.gameObject, collision.collider->shapeKind() == vt::ShapeKind::Box);
}

VT_COMPONENT(PreviewBodyWatch) {}
