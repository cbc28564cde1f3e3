#pragma once
// The level controller of the gameplay scene, carried by the object tagged "scripts".
//
// One class over three files:
//   GamePlayDesign.cpp          fields, class-wide state, level assembly, level start, the frame
//                               (texture scroll, back key, countdown and clock), LevelComplete,
//                               LevelFail
//   GamePlayDesignControls.cpp  the HUD's riding buttons, pause and resume, GameButtonDesign
//   GamePlayDesignResults.cpp   the complete and fail panels, star sequences, rewarded video,
//                               the rating panel and the feedback mail
//
// Every scene reference may be missing (the test track carries the controller with a HUD only):
// what a missing reference would show is skipped.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

namespace vt {
class Text;
class MeshRenderer;
}  // namespace vt

class Motorcycle_Controller;

class GamePlayDesign : public vt::Behaviour {
public:
    // Class-wide state: one value for the whole run, untouched by scene loads.
    static vt::Ref<GamePlayDesign> instance;
    static bool isLevelComplete;
    static bool LevelPanel;
    static bool isMenuAdSkipped;
    static bool isCheckPointCollected;
    static vt::Vec3 checkPointsPosition;
    static std::array<bool, 3> isStar;
    static float timeS;

    // The level controller of the loaded scene; looks again once the cached one is gone.
    static GamePlayDesign* Instance();

    // Scene references, in declaration order.
    std::vector<vt::Ref<vt::GameObject>> Paths;
    vt::MaterialRef skyboxMaterial;
    vt::MaterialRef OldSky;
    vt::MaterialRef SeaSkyBox;
    vt::MaterialRef CitySky;
    vt::Ref<vt::GameObject> Firewoks;
    vt::Ref<vt::GameObject> Snow;
    std::vector<vt::Ref<vt::GameObject>> floors;
    vt::Ref<vt::GameObject> LevelsToEnable;
    vt::Ref<vt::GameObject> BikesToEnable;
    vt::Ref<vt::GameObject> Player;
    // Child 0 the on-screen steering buttons, child 1 the tilt set, child 8 the checkpoint notice.
    vt::Ref<vt::GameObject> HUD;
    vt::Ref<vt::Text> TimerText;
    vt::Ref<vt::Text> GameTimerText;
    std::vector<vt::Ref<vt::Text>> lives;  // [0] the number, [1] "x " and the number
    vt::Ref<vt::GameObject> FSignal;
    vt::MaterialRef SignalLightGreen;
    std::vector<vt::Ref<vt::MeshRenderer>> rend;
    float scrollSpeed = 0.8f;
    vt::Ref<vt::GameObject> LevelCompleteCam;
    vt::Ref<vt::GameObject> OriginalFlag;
    vt::Ref<vt::GameObject> MainCam;
    std::string dialogueSound2 = "dialog";  // sound bank clip names
    std::string StartSound = "star_pickup";
    vt::Ref<vt::GameObject> LevelPausePanel;
    vt::Ref<vt::GameObject> LevelFailPanel;
    vt::Ref<vt::GameObject> LevelCompletePanel;
    vt::Ref<vt::GameObject> RateUSPanel;
    std::vector<vt::Ref<vt::GameObject>> ContAndrewardVideoButton;  // [0] continue, [1] watch video
    vt::Ref<vt::Text> LevelCompleteScore;
    vt::Ref<vt::Text> BFScore;
    vt::Ref<vt::Text> FFScore;
    vt::Ref<vt::Text> coinsScore;
    vt::Ref<vt::Text> timeScore;
    vt::Ref<vt::Text> totalScore;
    vt::Ref<vt::GameObject> star1;
    vt::Ref<vt::GameObject> star2;
    vt::Ref<vt::GameObject> star3;
    vt::Ref<vt::GameObject> Starfill1;
    vt::Ref<vt::GameObject> Starfill2;
    vt::Ref<vt::GameObject> Starfill3;
    vt::Ref<vt::GameObject> Starfill4;
    vt::Ref<vt::GameObject> Starfill5;
    vt::Ref<vt::GameObject> ThanksBtn;
    vt::Ref<vt::GameObject> RateUsBtn;
    vt::Ref<vt::Text> loading_text;
    // Where the rating and feedback links go (settings of the game).
    std::string storeUrl = "https://play.google.com/store/apps/details?id=com.vantrel.game";
    std::string feedbackAddress = "feedback@vantrel.example";

    // Per-level working fields.
    float StartTimer = 0;
    float GameStartTimer = 0;
    int minutes = 0;
    int seconds = 0;

    // Level lifecycle (GamePlayDesign.cpp).
    void LevelComplete();
    void LevelFail();
    void TimeScaleZero();

    // HUD riding controls and pause (GamePlayDesignControls.cpp).
    void AccButton(bool use);
    void BrakeingButton(bool use);
    void LeftButton(bool use);
    void RightButton(bool use);
    void JumpButtonOnPressed(bool use);
    void JumpButton();
    void NosButton();
    void LevelPause();
    void LevelResume();
    void GameButtonDesign(const std::string& BtnNme);
    // Practice rewinds (held) and watching the ride just finished (PracticeRide.h).
    void RewindButton(bool use);
    void RewindTap();
    void WatchRide();

    // Results (GamePlayDesignResults.cpp).
    void Complete();
    void Fail();
    bool LevelFailedAdCheck();
    void showStars();
    void show2Stars();
    void show1Star();
    void RewardedVideo();
    void loadingVideo_text();
    void reward();
    void rewardFail();
    void Star1();
    void Star2();
    void Star3();
    void Star4();
    void Star5();
    void Thansks();
    void RateUs1();
    void RateFtn();
    void ThanksFtn();
    void CloseRateUS();
    void RateUS();
    void EmailUs();
    static std::string MyEscapeURL(const std::string& url);

    // The state of this attempt as the run report names it: "countdown", "riding", "finished"
    // or "failed".
    std::string phase() const;
    // The panel on screen: "pause", "fail", "complete", "rateus" or "none".
    std::string panelShown() const;
    bool completed() const { return completeDone_; }
    // True the first time it is asked in this attempt: the finish pays once, whatever enters
    // the line again (a second collider of the body, a bike respawned after the finish).
    bool claimFinish() {
        if (finishClaimed_) return false;
        finishClaimed_ = true;
        return true;
    }
    bool failed() const { return failDone_; }

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void assembleLevel();
    void switchFloorsAndSky(int level);
    void startLevel();
    void countdownAndClock(float dt);
    void showLives();
    Motorcycle_Controller* bike() const;
    void playPanelSound(const std::string& clip) const;
    vt::Routine starSequence(int count);
    vt::Routine loadingTextSequence();
    void showStar(int k);
    void fillRating(int n);
    void setActive(const vt::Ref<vt::GameObject>& o, bool on) const;

    // Once per attempt, whatever calls them again (a second collider, water entered again).
    bool completeDone_ = false;
    bool failDone_ = false;
    bool finishClaimed_ = false;
};
