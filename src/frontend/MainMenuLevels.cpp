// Level selection: the level buttons opened by progress with their stars, the page switch, the
// level choice with its free-life offer and menu interstitial, and the rotating hints.
#include "ads/AdsManager.h"
#include "frontend/MainMenu.h"
#include "gameplay/DisableChild.h"
#include "gameplay/GamePlayDesign.h"
#include "gameplay/Practice.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/SettingsKeys.h"

namespace {

constexpr int kButtonsPerPage = 46;

vt::GameObject* childOf(const vt::Ref<vt::GameObject>& parent, int index) {
    if (!parent) return nullptr;
    vt::Transform* c = parent->transform().child(index);
    return c ? &c->gameObject() : nullptr;
}

}  // namespace

void MainMenu::openLevelButtons() {
    const int p = readInt(state::keys::levels.name);
    for (int i = 0; i <= p; ++i) {
        const int page = i < kButtonsPerPage ? 0 : 1;
        if (page >= static_cast<int>(LevelChildSelctionPanel.size())) break;
        vt::GameObject* button = childOf(LevelChildSelctionPanel[page], i - page * kButtonsPerPage);
        if (!button) break;
        if (auto* b = button->getComponent<vt::Button>()) b->setInteractable(true);
        if (auto* lock = button->getComponent<DisableChild>()) lock->setEnabled(true);
        const int s = readInt(state::keys::star(i).name);
        for (int k = 0; k < 3; ++k) {
            if (s <= k || LevelStarSprite.size() < 2) continue;
            if (vt::Transform* star = button->transform().child(k))
                if (auto* img = star->gameObject().getComponent<vt::Image>()) img->sprite = LevelStarSprite[1];
        }
    }
    // Locked levels show no stars.
    for (auto& page : LevelChildSelctionPanel) {
        for (int i = 0; i < kButtonsPerPage; ++i) {
            vt::GameObject* button = childOf(page, i);
            if (!button) break;
            auto* b = button->getComponent<vt::Button>();
            if (b && b->interactable) continue;
            for (int k = 0; k < 3; ++k)
                if (vt::Transform* star = button->transform().child(k)) star->gameObject().setActive(false);
        }
    }
}

void MainMenu::switchLevelPage() {
    if (LevelChildSelctionPanel.size() < 2) return;
    auto& a = LevelChildSelctionPanel[0];
    auto& b = LevelChildSelctionPanel[1];
    if (a && a->activeSelf()) {
        a->setActive(false);
        if (b) b->setActive(true);
    } else if (b && b->activeSelf()) {
        if (a) a->setActive(true);
        b->setActive(false);
    }
}

void MainMenu::LevelSelection(int levelNum) {
    v = levelNum;
    // The free-life offer before even levels, on 5 draws of 11 (none for practice, which spends
    // no lives).
    if (!LoadLvl && levelNum % 2 == 0 && !Practice::on) {
        const int r = engine().random().range(0, 11);
        if (r % 2 == 1) {
            GiveFreeLifeBeforeLvlSelection();
            engine().time().setTimeScale(0);
            return;
        }
    }
    CurrentLevel = levelNum;
    // The level scene follows the menu in the build list.
    engine().scenes().loadSceneAsync(engine().scenes().currentIndex() + 1);
    if (LoadingPanel) LoadingPanel->setActive(true);
    if (CurrentBike >= 0 && CurrentBike <= 6) {
        // Lives granted in the menu ride on top of the bike's allowance; practice leaves them for
        // the next real ride.
        Currentlives = 3 + CurrentBike + menuBonusLives;
        if (!Practice::on) menuBonusLives = 0;
    }
    // A practice ride is chosen without an interstitial.
    if (GamePlayDesign::isMenuAdSkipped || Practice::on) return;
    if (MenuBool) {
        MenuBool = false;
        if (readInt(state::keys::interStitial.name) == 1)
            if (auto* ads = AdsManager::Instance()) ads->ShowInterstitail();
    }
}

void MainMenu::LoadGameplay() {
    LoadLvl = true;
    if (GiveFreeLifePanel && GiveFreeLifePanel->activeInHierarchy()) GiveFreeLifePanel->setActive(false);
    engine().time().setTimeScale(1);
    LevelSelection(v);
}

vt::Routine MainMenu::hintRotation() {
    for (;;) {
        const int n = static_cast<int>(temp.size());
        if (n == 0) co_return;
        const int i = engine().random().range(0, n - 1);
        if (hintsText) hintsText->setText(temp[i]);
        co_await vt::waitSeconds(3);
    }
}

float MainMenu::scrollValueFor(int p) {
    if (p <= 4) return 0.01f;
    if (p >= 45) return 0.99f;
    static const float band[] = {0.1f, 0.18f, 0.27f, 0.37f, 0.46f, 0.55f, 0.65f, 0.74f, 0.84f, 0.93f};
    return band[(p - 5) / 4];
}
