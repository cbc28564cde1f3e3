// The level controller's fields, class-wide state and lifecycle: level assembly, level start,
// the frame (texture scroll, back key, countdown and clock), LevelComplete and LevelFail.
#include "gameplay/GamePlayDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/AdsManager.h"
#include "frontend/MainMenu.h"
#include "frontend/PlaySound.h"
#include "gameplay/BikeContent.h"
#include "gameplay/LevelSave.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sky.h"
#include "platform/scene/Registry.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Text.h"
#include "riding/BodyTrigger.h"
#include "riding/Motorcycle_Controller.h"

// Set by assembleLevel() and looked up again by Instance() when empty.
vt::Ref<GamePlayDesign> GamePlayDesign::instance;
// These statics outlast the scene. assembleLevel() clears isLevelComplete, and startLevel() clears
// LevelPanel, isMenuAdSkipped and timeS. Neither touches the checkpoint flag, its position or
// isStar, so a continue finds them as they were left.
bool GamePlayDesign::isLevelComplete = false;
bool GamePlayDesign::LevelPanel = false;
bool GamePlayDesign::isMenuAdSkipped = false;
bool GamePlayDesign::isCheckPointCollected = false;
vt::Vec3 GamePlayDesign::checkPointsPosition{0, 0, 0};
std::array<bool, 3> GamePlayDesign::isStar{false, false, false};
float GamePlayDesign::timeS = 0;

namespace {

// lround() rounds halves away from zero, so 3.5 would show "4" on a frame with no elapsed time.
constexpr float kCountdownStart = 3.499f;  // not 3.5: the first digit shown is "3"
// Compared with the seconds left on StartTimer, not with the time elapsed.
constexpr float kLightGreenAt = 0.5f;
constexpr float kCheckpointDepth = 0.3f;
constexpr float kCompleteDelay = 4.0f;
constexpr float kFailDelay = 0.5f;

void setText(const vt::Ref<vt::Text>& t, const std::string& s) {
    if (vt::Text* text = t.get()) text->setText(s);
}

}  // namespace

// Null when no engine is running or the scene has no level controller, so callers have to test the
// result, as CourseBounds does.
GamePlayDesign* GamePlayDesign::Instance() {
    if (instance) return instance.get();
    vt::Engine* eng = vt::Engine::current();
    if (!eng) return nullptr;
    instance = eng->world().findObjectOfType<GamePlayDesign>();
    return instance.get();
}

void GamePlayDesign::setActive(const vt::Ref<vt::GameObject>& o, bool on) const {
    if (vt::GameObject* g = o.get()) g->setActive(on);
}

// Looked up by tag on each call and not cached, so it also finds a bike that Checkpoint::Reset()
// built after the start.
Motorcycle_Controller* GamePlayDesign::bike() const {
    vt::GameObject* o = world().findWithTag("OurPlayer");
    return o ? o->getComponent<Motorcycle_Controller>() : nullptr;
}

void GamePlayDesign::playPanelSound(const std::string& clip) const {
    if (clip.empty()) return;
    vt::GameObject* cam = MainCam.get();
    // Without a camera the clip plays at the world origin.
    const vt::Vec3 at = cam ? cam->transform().position() : vt::Vec3{0, 0, 0};
    PlaySound::PlayClipAtPoint(clip, at, 1);
}

// Assembly happens here and not in start() because startLevel() looks for the object tagged
// "OurPlayer", and the chosen rig has to be in the scene by then.
void GamePlayDesign::awake() { assembleLevel(); }

// Builds the level from MainMenu's choice: paths, sky, the level's own objects, the bike, then the
// floors. Levels other than 1 and 2 leave Paths as the scene set them.
void GamePlayDesign::assembleLevel() {
    const int level = MainMenu::CurrentLevel;
    if (level == 1) {
        if (Paths.size() > 0) setActive(Paths[0], true);
        if (Paths.size() > 1) setActive(Paths[1], false);
    } else if (level == 2) {
        if (Paths.size() > 1) setActive(Paths[1], true);
        if (Paths.size() > 0) setActive(Paths[0], false);
    }
    // The default sky. switchFloorsAndSky() runs later and may replace it.
    if (SeaSkyBox) vt::Sky::of(world()).skybox = SeaSkyBox;
    // Set before the level and the bike are woken, so code that runs while they wake can already
    // reach this controller through Instance().
    instance = this;
    isLevelComplete = false;

    if (vt::GameObject* levels = LevelsToEnable.get()) {
        // Levels count from 1 and children from 0, so level 3 is child 2. The test keeps a
        // negative index from reaching child().
        vt::Transform* child = level >= 1 ? levels->transform().child(level - 1) : nullptr;
        if (child)
            child->gameObject().setActive(true);
        else
            vt::log().write("GamePlayDesign: no level " + std::to_string(level) + " under LevelsToEnable");
    }
    if (vt::GameObject* bikes = BikesToEnable.get()) {
        // Bikes, unlike levels, count from 0 and are used as the child index directly.
        const int b = MainMenu::CurrentBike;
        vt::Transform* child = b >= 0 ? bikes->transform().child(b) : nullptr;
        if (child) {
            // A placeholder builds its rig now, at the top of the scene; a rig built with the scene
            // (a fixture's) is woken and lifted out.
            if (auto* lazy = child->gameObject().getComponent<BikeContent>()) {
                // The result is not needed: build() logs its own failures, and startLevel() finds
                // the rig by its tag.
                lazy->build();
            } else {
                child->gameObject().setActive(true);
                child->setParent(nullptr, true);
            }
        } else {
            vt::log().write("GamePlayDesign: no bike " + std::to_string(b) + " under BikesToEnable");
        }
    }
    switchFloorsAndSky(level);
    setActive(Firewoks, false);
}

// Picks floors and sky by level number. Indexes beyond the floors list are skipped and an empty
// material leaves the sky alone. Floor 6 is switched only by the rows for levels 39 to 48; the
// other rows leave it as the scene has it. Levels above 48 match no row and keep the scene's
// floors and the sky from assembleLevel().
void GamePlayDesign::switchFloorsAndSky(int L) {
    auto floor = [&](std::initializer_list<int> on, std::initializer_list<int> off) {
        for (int i : on)
            if (i < static_cast<int>(floors.size())) setActive(floors[i], true);
        for (int i : off)
            if (i < static_cast<int>(floors.size())) setActive(floors[i], false);
    };
    auto sky = [&](const vt::MaterialRef& m) {
        if (m) vt::Sky::of(world()).skybox = m;
    };
    // The first four rows are tested one after the other (later rows win)...
    if (L <= 8) {
        floor({}, {0, 1, 2, 3, 4, 5});
        sky(skyboxMaterial);
    }
    // Level 4 passes this test and the one before it: floor 5 goes off there and on again here.
    // Levels 6 to 8 stop at the first row, with floors 0 to 5 off. The remaining ranges do not
    // overlap, so the order matters only for these low levels.
    if (L <= 5) {
        floor({5}, {0, 1, 2, 3, 4});
        sky(skyboxMaterial);
    }
    if (L >= 14 && L <= 18) {
        floor({0}, {1, 2, 3, 4, 5});
        sky(SeaSkyBox);
    }
    if (L >= 9 && L <= 11) {
        floor({2, 4}, {0, 1, 3});
        sky(SeaSkyBox);
    }
    // ...the rest form one chain.
    if (L == 12 || L == 13) {
        floor({3}, {0, 1, 2, 4, 5});
        sky(SeaSkyBox);
    } else if (L >= 19 && L <= 28) {
        floor({1}, {0, 2, 3, 4, 5});
        sky(CitySky);
    } else if (L >= 29 && L <= 38) {
        floor({2}, {0, 1, 3, 4, 5});
        sky(SeaSkyBox);
    } else if (L >= 39 && L <= 43) {
        floor({6}, {0, 1, 2, 3, 4, 5});
        sky(OldSky);
    } else if (L >= 44 && L <= 48) {
        floor({}, {0, 1, 2, 3, 4, 5, 6});
        sky(SeaSkyBox);
    }
}

void GamePlayDesign::start() { startLevel(); }

// Resets the state of an attempt: stars, panels, time scale, countdown and clock. It relies on
// awake() having put the bike in the scene.
void GamePlayDesign::startLevel() {
    BodyTrigger::Star = 0;
    if (auto* services = engine().service<vt::AppServices>()) services->setScreenSleepNever();
    setActive(Snow, false);
    isMenuAdSkipped = false;
    LevelPanel = false;
    setActive(LevelCompleteCam, false);
    setActive(OriginalFlag, true);
    // Undoes a scale of 0 that TimeScaleZero() may have set.
    engine().time().setTimeScale(1);
    StartTimer = kCountdownStart;
    GameStartTimer = 0;
    // A finish before the clock runs must not pay for the previous attempt's time.
    timeS = 0;
    showLives();
    const int cur = MainMenu::Currentlives;
    // The stored count is only ever lowered here: 5 stored with 3 current writes 3, while 2 stored
    // with 3 current stays 2. A negative current count is not stored.
    if (cur >= 0 && levelsave::read(state::keys::lives) >= cur) levelsave::write(state::keys::lives, cur);
    Player = world().findWithTag("OurPlayer");
    // After a continue the bike is moved to the saved x and y, while its z is fixed by
    // kCheckpointDepth.
    if (isCheckPointCollected) {
        if (vt::GameObject* p = Player.get())
            p->transform().setPosition({checkPointsPosition.x, checkPointsPosition.y, kCheckpointDepth});
    }
    // Exactly one of the two buttons is on: the second when no lives are left, the first
    // otherwise. With fewer than two buttons in the list neither is touched.
    if (ContAndrewardVideoButton.size() >= 2) {
        setActive(ContAndrewardVideoButton[0], cur != 0);
        setActive(ContAndrewardVideoButton[1], cur == 0);
    }
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->hideBanner2();
        ads->showBanner();
    }
}

// The two labels have different floors: 3 lives show "3" and "x 3", while 0 lives show "0" and "x
// 1".
void GamePlayDesign::showLives() {
    const int cur = MainMenu::Currentlives;
    if (lives.size() > 0) setText(lives[0], std::to_string(std::max(0, cur)));
    if (lives.size() > 1) setText(lives[1], "x " + std::to_string(std::max(1, cur)));
}

void GamePlayDesign::update() {
    const double t = engine().time().time();
    // The offset is worked out from the total time and not added up frame by frame, so it gathers
    // no rounding error. Only renderers with a third material are scrolled.
    for (const vt::Ref<vt::MeshRenderer>& r : rend)
        if (vt::MeshRenderer* mr = r.get(); mr && mr->materialCount() > 2)
            mr->material(2).mainTextureOffset = {0, static_cast<float>(t) * scrollSpeed};

    const vt::Input* in = engine().service<vt::Input>();
    // The HUD stays off until something switches it on. In the last half second of the countdown,
    // countdownAndClock() does that within the same update.
    if (in && in->getKey(vt::Key::B)) {
        setActive(HUD, false);
        vt::log().write("_False");
    }
    if (in && in->backKeyDown()) {
        // Any of the three panels being on turns the back key into LevelResume(), so the pause is
        // not opened over a fail or complete panel.
        auto open = [](const vt::Ref<vt::GameObject>& p) { return p && p->activeSelf(); };
        if (open(LevelPausePanel) || open(LevelFailPanel) || open(LevelCompletePanel))
            LevelResume();
        else
            LevelPause();
    }
    countdownAndClock(engine().time().deltaTime());
}

// Runs in three phases picked by StartTimer: digits and "GO!" down to 0.5, then the green light
// and the HUD, then the ride clock. The phase is chosen from the value before dt is taken off.
// Rounding shows "3" down to 2.5, "2" down to 1.5 and "1" down to 1.0, then "GO!". The timer ends
// just below zero and stays there, which phase() reads as riding.
void GamePlayDesign::countdownAndClock(float dt) {
    const float s = StartTimer;
    if (s > kLightGreenAt) {
        StartTimer = s - dt;
        if (StartTimer > 1.0f)
            setText(TimerText, std::to_string(std::lround(StartTimer)));
        else
            setText(TimerText, "GO!");
    } else if (s >= 0) {
        // These steps repeat each frame while this phase lasts; setting the same state again
        // changes nothing.
        StartTimer = s - dt;
        if (vt::Text* t = TimerText.get()) t->gameObject().setActive(false);
        if (vt::GameObject* light = FSignal.get())
            if (auto* mr = light->getComponent<vt::MeshRenderer>(); mr && SignalLightGreen)
                mr->setMaterial(SignalLightGreen);
        setActive(HUD, true);
    } else if (!BodyTrigger::finish) {
        // The clock starts from zero after the countdown and stops at the finish, so timeS keeps
        // the finishing time.
        GameStartTimer += dt;
        // 75.8 seconds give 1 minute and 15 seconds, shown as "01:15", and timeS becomes 75: the
        // fraction is dropped.
        minutes = static_cast<int>(std::floor(GameStartTimer / 60));
        seconds = static_cast<int>(std::floor(GameStartTimer - minutes * 60));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
        setText(GameTimerText, buf);
        timeS = static_cast<float>(minutes * 60 + seconds);
    }
}

// Ends a won attempt: hides the HUD, starts the crowd sound and fireworks, stores the stars and
// leaves the rest to Complete() after kCompleteDelay.
void GamePlayDesign::LevelComplete() {
    // A second finish contact, or a rating panel closed twice, pays and stores nothing more.
    if (completeDone_) return;
    completeDone_ = true;
    isMenuAdSkipped = true;
    setActive(HUD, false);
    if (PlaySound* ps = PlaySound::instance.get()) ps->PlayCrowdSound();
    // The star keys count from 0, so level 1 is stored under star(0).
    const state::NumberedKey key = state::keys::star(MainMenu::CurrentLevel - 1);
    // Keeps the best result: 2 stars after a stored 3 write nothing, and an equal count rewrites
    // the same value.
    if (BodyTrigger::Star >= levelsave::read(key)) levelsave::write(key, BodyTrigger::Star);
    setActive(Firewoks, true);
    // Called by name, so the string must match a method registered in VT_COMPONENT below.
    invoke("Complete", kCompleteDelay);
}

// Takes a failure from any source, such as CourseBounds, and has Fail() follow after kFailDelay.
// The HUD goes off at once.
void GamePlayDesign::LevelFail() {
    // One failure is one failure: two colliders in a mine, or water entered again, open the
    // panel and advance the fail-ad counter once.
    if (failDone_) return;
    // A finished level is not failed afterwards (the bike rolling on into water or a mine).
    if (BodyTrigger::finish || finishClaimed_) return;
    failDone_ = true;
    invoke("Fail", kFailDelay);
    setActive(HUD, false);
}

void GamePlayDesign::TimeScaleZero() { engine().time().setTimeScale(0); }

// The order decides when several states hold: a finish wins over a failure, and a failure during
// the countdown reads "failed". A StartTimer of exactly 0 is still countdown, as in
// countdownAndClock().
std::string GamePlayDesign::phase() const {
    if (BodyTrigger::finish || completeDone_) return "finished";
    if (failDone_) return "failed";
    return StartTimer >= 0 ? "countdown" : "riding";
}

// Tests activeInHierarchy(), unlike the back key in update(), so a panel under an inactive parent
// counts as closed. The rating panel is tested first and is the one reported when it is open along
// with another.
std::string GamePlayDesign::panelShown() const {
    auto open = [](const vt::Ref<vt::GameObject>& p) { return p && p->activeInHierarchy(); };
    if (open(RateUSPanel)) return "rateus";
    if (open(LevelCompletePanel)) return "complete";
    if (open(LevelFailPanel)) return "fail";
    if (open(LevelPausePanel)) return "pause";
    return "none";
}

// The strings are the names by which scenes set the fields and by which methods are called, so
// renaming a member must leave its string alone.
VT_COMPONENT(GamePlayDesign) {
    using G = GamePlayDesign;
    t.field("Paths", &G::Paths);
    t.field("skyboxMaterial", &G::skyboxMaterial);
    t.field("OldSky", &G::OldSky);
    t.field("SeaSkyBox", &G::SeaSkyBox);
    t.field("CitySky", &G::CitySky);
    t.field("Firewoks", &G::Firewoks);
    t.field("Snow", &G::Snow);
    t.field("floors", &G::floors);
    t.field("LevelsToEnable", &G::LevelsToEnable);
    t.field("BikesToEnable", &G::BikesToEnable);
    // A value from the scene does not last: startLevel() replaces it with the object tagged
    // "OurPlayer".
    t.field("Player", &G::Player);
    t.field("HUD", &G::HUD);
    t.field("TimerText", &G::TimerText);
    t.field("GameTimerText", &G::GameTimerText);
    t.field("lives", &G::lives);
    t.field("FSignal", &G::FSignal);
    t.field("SignalLightGreen", &G::SignalLightGreen);
    t.field("rend", &G::rend);
    t.field("scrollSpeed", &G::scrollSpeed);
    t.field("LevelCompleteCam", &G::LevelCompleteCam);
    t.field("OriginalFlag", &G::OriginalFlag);
    t.field("MainCam", &G::MainCam);
    t.field("dialogueSound2", &G::dialogueSound2);
    t.field("StartSound", &G::StartSound);
    t.field("LevelPausePanel", &G::LevelPausePanel);
    t.field("LevelFailPanel", &G::LevelFailPanel);
    t.field("LevelCompletePanel", &G::LevelCompletePanel);
    t.field("RateUSPanel", &G::RateUSPanel);
    t.field("ContAndrewardVideoButton", &G::ContAndrewardVideoButton);
    t.field("LevelCompleteScore", &G::LevelCompleteScore);
    t.field("BFScore", &G::BFScore);
    t.field("FFScore", &G::FFScore);
    t.field("coinsScore", &G::coinsScore);
    t.field("timeScore", &G::timeScore);
    t.field("totalScore", &G::totalScore);
    t.field("star1", &G::star1);
    t.field("star2", &G::star2);
    t.field("star3", &G::star3);
    t.field("Starfill1", &G::Starfill1);
    t.field("Starfill2", &G::Starfill2);
    t.field("Starfill3", &G::Starfill3);
    t.field("Starfill4", &G::Starfill4);
    t.field("Starfill5", &G::Starfill5);
    t.field("ThanksBtn", &G::ThanksBtn);
    t.field("RateUsBtn", &G::RateUsBtn);
    t.field("loading_text", &G::loading_text);
    t.field("storeUrl", &G::storeUrl);
    t.field("feedbackAddress", &G::feedbackAddress);
    // startLevel() overwrites this and GameStartTimer, so scene values do not change the
    // countdown's length or the clock's start.
    t.field("StartTimer", &G::StartTimer);
    t.field("GameStartTimer", &G::GameStartTimer);
    t.field("minutes", &G::minutes);
    t.field("seconds", &G::seconds);

    t.method("LevelComplete", &G::LevelComplete);
    t.method("LevelFail", &G::LevelFail);
    t.method("TimeScaleZero", &G::TimeScaleZero);
    t.method("AccButton", &G::AccButton);
    t.method("BrakeingButton", &G::BrakeingButton);
    t.method("LeftButton", &G::LeftButton);
    t.method("RightButton", &G::RightButton);
    t.method("JumpButtonOnPressed", &G::JumpButtonOnPressed);
    t.method("JumpButton", &G::JumpButton);
    t.method("NosButton", &G::NosButton);
    t.method("LevelPause", &G::LevelPause);
    t.method("LevelResume", &G::LevelResume);
    t.method("GameButtonDesign", &G::GameButtonDesign);
    t.method("RewindButton", &G::RewindButton);
    t.method("RewindTap", &G::RewindTap);
    t.method("WatchRide", &G::WatchRide);
    // This name and "Fail" are the ones LevelComplete() and LevelFail() pass to invoke().
    t.method("Complete", &G::Complete);
    t.method("Fail", &G::Fail);
    t.method("showStars", &G::showStars);
    t.method("show2Stars", &G::show2Stars);
    t.method("show1Star", &G::show1Star);
    t.method("RewardedVideo", &G::RewardedVideo);
    t.method("loadingVideo_text", &G::loadingVideo_text);
    t.method("reward", &G::reward);
    t.method("rewardFail", &G::rewardFail);
    t.method("Star1", &G::Star1);
    t.method("Star2", &G::Star2);
    t.method("Star3", &G::Star3);
    t.method("Star4", &G::Star4);
    t.method("Star5", &G::Star5);
    t.method("Thansks", &G::Thansks);
    t.method("RateUs1", &G::RateUs1);
    t.method("RateFtn", &G::RateFtn);
    t.method("ThanksFtn", &G::ThanksFtn);
    t.method("CloseRateUS", &G::CloseRateUS);
    t.method("RateUS", &G::RateUS);
    t.method("EmailUs", &G::EmailUs);
}
