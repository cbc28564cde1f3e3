/*
 * Builds one level under this object when it awakes, from the inline template if there is one,
 * otherwise from the named file. Failures are logged and leave the object in place.
 */
#include "gameplay/LevelContent.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

// Level 7 gives "levels/level07.json"; level 123 keeps all three digits.
std::string LevelContent::fileFor(int n) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "levels/level%02d.json", n);
    return buf;
}

void LevelContent::awake() {
    if (built_) return;
    // Set before building, so a failed build is not tried again.
    built_ = true;
    vt::SceneLoader& loader = engine().scenes().loader();
    std::string error;
    if (level.is_object()) {
        // The loader takes a whole scene, so the single template is wrapped as its only object.
        const vt::Json scene = {{"objects", vt::Json::array({level})}};
        auto roots = loader.loadInto(scene, gameObject().name() + " (inline level)", error);
        if (!roots) {
            vt::log().write("LevelContent: " + gameObject().name() + ": " + error);
            return;
        }
        for (vt::GameObject* r : *roots) r->transform().setParent(&transform(), true);
        return;
    }
    if (file.empty()) {
        vt::log().write("LevelContent: " + gameObject().name() + " names no level file");
        return;
    }
    if (!loader.instantiateTemplate(file, &gameObject(), &error))
        vt::log().write("LevelContent: " + gameObject().name() + ": " + error);
}

VT_COMPONENT(LevelContent) {
    t.field("file", &LevelContent::file);
    t.field("level", &LevelContent::level);
}
