// The level controller's button handlers: the HUD's riding controls, pause and resume, and the
// panel dispatcher GameButtonDesign.
#include "ads/AdsManager.h"
#include "frontend/MainMenu.h"
#include "gameplay/GamePlayDesign.h"
#include "gameplay/Practice.h"
#include "gameplay/PracticeRide.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/scene/SceneManager.h"
#include "riding/BodyTrigger.h"
#include "riding/Motorcycle_Controller.h"

namespace {
constexpr float kPauseStopDelay = 0.2f;
}

// Each press looks the bike up again, so a bike respawned at a checkpoint answers.
void GamePlayDesign::AccButton(bool use) {
    if (auto* mc = bike()) mc->isAccBtn = use;
}
void GamePlayDesign::BrakeingButton(bool use) {
    if (auto* mc = bike()) mc->isBrakeBtn = use;
}
void GamePlayDesign::LeftButton(bool use) {
    if (auto* mc = bike()) mc->isLeftBtn = use;
}
void GamePlayDesign::RightButton(bool use) {
    if (auto* mc = bike()) mc->isRightBtn = use;
}
void GamePlayDesign::JumpButtonOnPressed(bool use) {
    if (auto* mc = bike()) mc->isJump = use;
}
void GamePlayDesign::JumpButton() {
    if (auto* mc = bike()) mc->isJump = true;
}
void GamePlayDesign::NosButton() {
    if (auto* mc = bike()) mc->isNos = true;
}

void GamePlayDesign::LevelPause() {
    setActive(HUD, false);
    setActive(LevelPausePanel, true);
    if (AdsManager* ads = AdsManager::Instance(); ads && !Practice::quiet()) ads->showVideoOrInterstitial();
    playPanelSound(dialogueSound2);
    // The panel and its sound start while time still runs; the game stops a moment later.
    invoke("TimeScaleZero", kPauseStopDelay);
}

void GamePlayDesign::LevelResume() {
    // A pause resumed within 0.2 s would otherwise still freeze the resumed game.
    cancelInvoke("TimeScaleZero");
    setActive(HUD, true);
    setActive(LevelPausePanel, false);
    engine().time().setTimeScale(1);
}

void GamePlayDesign::RewindButton(bool use) {
    if (auto* p = engine().service<PracticeRide>()) p->setButtonHeld(use);
}

void GamePlayDesign::RewindTap() {
    if (auto* p = engine().service<PracticeRide>()) p->tapRewind();
}

void GamePlayDesign::WatchRide() {
    if (auto* p = engine().service<PracticeRide>()) p->watch();
}

void GamePlayDesign::GameButtonDesign(const std::string& BtnNme) {
    vt::SceneManager& scenes = engine().scenes();
    auto clearStars = [] { isStar = {false, false, false}; };
    // Leaving from the pause panel must not take the stopped clock along: the splash and the
    // menu run on scaled time.
    if (BtnNme == "home") {
        LevelPanel = true;
        engine().time().setTimeScale(1);
        scenes.loadScene("Splash");
    } else if (BtnNme == "restart") {
        BodyTrigger::Star = 0;
        if (MainMenu::CurrentBike >= 0 && MainMenu::CurrentBike <= 6)
            MainMenu::Currentlives = MainMenu::CurrentBike + 3;
        clearStars();
        isCheckPointCollected = false;
        scenes.loadScene(scenes.currentIndex());
        setActive(LevelCompleteCam, false);
    } else if (BtnNme == "next") {
        isLevelComplete = true;
        isCheckPointCollected = false;
        BodyTrigger::Star = 0;
        clearStars();
        engine().time().setTimeScale(1);
        scenes.loadScene("splash");
    } else if (BtnNme == "continue") {
        if (!isCheckPointCollected) {
            BodyTrigger::Star = 0;
            clearStars();
        }
        // Practice spends no lives.
        if (!Practice::on) MainMenu::Currentlives -= 1;
        if (AdsManager* ads = AdsManager::Instance()) ads->hideBanner();
        scenes.loadScene(scenes.currentIndex());
    } else if (BtnNme == "watchvideo") {
    } else if (BtnNme == "close") {
        if (vt::GameObject* panel = LevelFailPanel.get())
            if (vt::Transform* notice = panel->transform().child(7)) notice->gameObject().setActive(false);
    } else if (BtnNme == "link1") {
    } else if (BtnNme == "link2") {
    }
}
