#include "frontend/MainMenu.h"

#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"
#include "platform/store/SettingsStore.h"
#include "state/SettingsKeys.h"

int MainMenu::CurrentLevel = 1;
int MainMenu::CurrentBike = 0;
int MainMenu::Currentlives = 0;
bool MainMenu::isAcceleormeter = false;
vt::Ref<MainMenu> MainMenu::instance;

MainMenu* MainMenu::Instance() {
    if (instance) return instance.get();
    vt::Engine* eng = vt::Engine::current();
    if (!eng) return nullptr;
    instance = eng->world().findObjectOfType<MainMenu>();
    return instance.get();
}

void MainMenu::rewardCoins() {
    auto* store = engine().service<vt::SettingsStore>();
    if (!store) return;
    state::write(*store, state::keys::coins, state::read(*store, state::keys::coins) + 100);
}

VT_COMPONENT(MainMenu) {}
