/*
 * Publishes itself as the shared instance, then sets the scroll bar on its own object from the
 * stored level progress.
 */
#include "frontend/ScrollChecker.h"

#include "frontend/MainMenu.h"
#include "platform/core/GameObject.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Scrollbar.h"
#include "state/SettingsKeys.h"

vt::Ref<ScrollChecker> ScrollChecker::instance;

void ScrollChecker::start() {
    instance = this;
    rect = gameObject().getComponent<vt::Scrollbar>();
    auto* store = engine().service<vt::SettingsStore>();
    // Without a store the progress counts as 0.
    const int p = store ? state::read(*store, state::keys::levels) : 0;
    if (rect) rect->setValue(MainMenu::scrollValueFor(p));
}

VT_COMPONENT(ScrollChecker) {}
