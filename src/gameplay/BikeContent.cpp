/*
 * Turns the JSON rig entry held by a placeholder into live objects at the scene root, then takes
 * the placeholder away.
 */
#include "gameplay/BikeContent.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

vt::GameObject* BikeContent::build() {
    if (built_) return nullptr;
    const std::string label = gameObject().name() + " (bike)";
    if (!bike.is_object()) {
        vt::log().write("BikeContent: " + label + " holds no rig entry");
        return nullptr;
    }
    std::string error;
    // Built and woken at the top of the scene, as the chosen rig always ran.
    auto roots = engine().scenes().loader().loadInto({{"objects", vt::Json::array({bike})}}, label, error);
    if (!roots || roots->empty()) {
        vt::log().write("BikeContent: " + label + ": " + error);
        return nullptr;
    }
    // Set only after a load succeeds, so a failed build may be tried again, while a call after a
    // success returns null without a log line.
    built_ = true;
    vt::GameObject& placeholder = gameObject();
    // Detached by hand because the destroy below takes effect only at the end of the frame.
    placeholder.transform().setParent(nullptr, false);
    world().destroy(placeholder);
    return roots->front();
}

VT_COMPONENT(BikeContent) { t.field("bike", &BikeContent::bike); }
