/*
 * Keeps no copy of the setting: a click stores the opposite of what ghostsOn() reads, and show()
 * reads it again for the label.
 */
#include "frontend/RideSettings.h"

#include "gameplay/RideKeeper.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"

bool RideSettings::ghostsOn() const {
    auto* store = engine().service<vt::SettingsStore>();
    // Without a store ghosts count as off, and so does any stored value but 1.
    return store && store->getInt(RideKeeper::kGhostsKey) == 1;
}

void RideSettings::start() { show(); }

void RideSettings::ToggleGhosts() {
    if (auto* store = engine().service<vt::SettingsStore>()) store->setInt(RideKeeper::kGhostsKey, ghostsOn() ? 0 : 1);
    show();
}

void RideSettings::show() {
    if (vt::Text* t = label.get()) t->text = ghostsOn() ? "GHOST: ON" : "GHOST: OFF";
}

VT_COMPONENT(RideSettings) {
    t.field("label", &RideSettings::label);
    t.method("ToggleGhosts", &RideSettings::ToggleGhosts);
}
