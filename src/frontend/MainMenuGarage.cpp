// The garage: the showroom bikes with their entrance and turntable, browsing, buying with coins
// and selecting a bike (which sets the lives allowance).
#include "frontend/MainMenu.h"
#include "gameplay/rotateRamp.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/render/Animator.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "state/SettingsKeys.h"

namespace {

// Price step per bike index: bike 0 costs 0 coins, bike 1 costs 25000 and bike 3 costs 75000.
constexpr int kBikePrice = 25000;
// Children of the bike store panel.
constexpr int kCards = 0, kSelectButton = 3, kBuyButton = 4, kCoinsShort = 5;

void setActive(const vt::Ref<vt::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

// Swaps what moves the bike: while the turntable runs the entrance animator is off, and the other
// way round. Either component may be missing.
void setTurning(vt::GameObject* bike, bool turning) {
    if (!bike) return;
    if (auto* turntable = bike->getComponent<rotateRamp>()) turntable->setEnabled(turning);
    if (auto* entrance = bike->getComponent<vt::Animator>()) entrance->setEnabled(!turning);
}

}  // namespace

// Null when the panel or the child is missing, so callers test the result. The child constants
// above depend on the order of the panel's children in the scene.
vt::GameObject* MainMenu::storeChild(int index) const {
    if (!StoreUpgradePanel) return nullptr;
    vt::Transform* c = StoreUpgradePanel->transform().child(index);
    return c ? &c->gameObject() : nullptr;
}

// Works in one direction: a stored 1 for the shown bike opens select and hides buy, while any
// other value leaves both buttons as they are.
void MainMenu::refreshStore() {
    if (readInt(state::keys::bike(bikeIndex).name) != 1) return;
    if (vt::GameObject* sel = storeChild(kSelectButton))
        if (auto* b = sel->getComponent<vt::Button>()) b->setInteractable(true);
    if (vt::GameObject* buy = storeChild(kBuyButton)) buy->setActive(false);
}

void MainMenu::openGarage() {
    setActive(ShowRoom, true);
    setActive(MenuCam, false);
    setActive(StoreCam, true);
    setActive(NewGamePanel, false);
    setActive(garagePanel, true);
    setTitle("GARAGE");
    if (CurrentBike == 0) {
        playAtStoreCam(BikeAnimationsound);
        // Called by name, and it turns the bike that bikeIndex names once the second is up.
        invoke("RotationBike", 1.0f);
    }
}

// The bike store (the garage's buy and select screen) over the showroom.
void MainMenu::OpenStore() {
    setActive(garagePanel, false);
    setActive(StoreUpgradePanel, true);
}

void MainMenu::RotationBike() {
    if (bikeIndex < 0 || bikeIndex >= static_cast<int>(Bikes.size())) return;
    setTurning(Bikes[bikeIndex].get(), true);
}

void MainMenu::browseBikes(int step) {
    const int count = static_cast<int>(Bikes.size());
    if (count == 0) return;
    // Drops a RotationBike still pending from the previous step; with quick browsing it would fire
    // early and cut the new bike's entrance short.
    cancelInvoke();
    playAtStoreCam(BikeAnimationsound);
    for (auto& b : Bikes) setActive(b, false);
    // The outgoing bike goes back to entrance mode, so its animator is on again when it is next
    // shown.
    if (bikeIndex >= 0 && bikeIndex < count) setTurning(Bikes[bikeIndex].get(), false);
    if (vt::GameObject* cards = storeChild(kCards))
        for (vt::Transform* c : cards->transform().children()) c->gameObject().setActive(false);
    bikeIndex += step;
    // The index wraps at both ends for steps of one: with seven bikes, 6 + 1 gives 0 and 0 - 1
    // gives 6.
    if (bikeIndex > count - 1) bikeIndex = 0;
    if (bikeIndex < 0) bikeIndex = count - 1;
    setActive(Bikes[bikeIndex], true);
    if (vt::GameObject* cards = storeChild(kCards))
        if (vt::Transform* card = cards->transform().child(bikeIndex)) card->gameObject().setActive(true);
    invoke("RotationBike", 1.0f);
    vt::GameObject* sel = storeChild(kSelectButton);
    vt::GameObject* buy = storeChild(kBuyButton);
    auto* selButton = sel ? sel->getComponent<vt::Button>() : nullptr;
    // A stored 1 means owned. An owned bike can be selected and has no buy button; any other bike
    // shows its price instead.
    if (readInt(state::keys::bike(bikeIndex).name) == 1) {
        if (selButton) selButton->setInteractable(true);
        if (buy) buy->setActive(false);
    } else {
        if (selButton) selButton->setInteractable(false);
        if (buy) {
            buy->setActive(true);
            if (vt::Transform* priceTag = buy->transform().child(0))
                if (auto* label = priceTag->gameObject().getComponent<vt::Text>())
                    label->setText(std::to_string(bikeIndex * kBikePrice) + "$");
        }
    }
}

vt::Routine MainMenu::showLocked() {
    setActive(LockedText, true);
    co_await vt::waitSeconds(1);
    setActive(LockedText, false);
}

void MainMenu::purchaseBike() {
    vt::SettingsStore* s = store();
    if (!s) return;
    const int price = bikeIndex * kBikePrice;
    const int coins = state::read(*s, state::keys::coins);
    // An exact balance is enough. Bike 2 costs 50000, so 60000 coins leave 10000, while 49999 are
    // refused.
    if (coins < price) {
        startRoutine(showLocked());
        if (vt::GameObject* msg = storeChild(kCoinsShort)) msg->setActive(true);
        invoke("HideCoins", 1.0f);
        return;
    }
    if (vt::GameObject* buy = storeChild(kBuyButton)) buy->setActive(false);
    if (vt::GameObject* sel = storeChild(kSelectButton))
        if (auto* b = sel->getComponent<vt::Button>()) b->setInteractable(true);
    state::write(*s, state::keys::bike(bikeIndex), 1);
    state::write(*s, state::keys::coins, coins - price);
    if (coinsText) coinsText->setText(std::to_string(coins - price));
}

void MainMenu::HideCoins() {
    if (vt::GameObject* msg = storeChild(kCoinsShort)) msg->setActive(false);
}

void MainMenu::selectBike() {
    setActive(StoreUpgradePanel, false);
    setActive(LevelSelctionPanel, true);
    CurrentBike = bikeIndex;
    // Bike 0 gives 3 lives and bike 6 gives 9. LevelSelection computes the same sum again and adds
    // menuBonusLives, so a change to the formula belongs in both places.
    if (CurrentBike >= 0 && CurrentBike <= 6) Currentlives = 3 + CurrentBike;
    if (auto* s = store()) state::write(*s, state::keys::lives, Currentlives);
    SetLives();
}
