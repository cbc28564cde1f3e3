/*
 * Copies the static fields of six classes into one value and writes them back. take() and
 * restore() mirror each other line by line, except for Checkpoint::lastPoint, which is never taken
 * and is cleared on restore. A new class-wide field needs a member in the struct and a line in
 * both functions.
 */
#include "gameplay/ClassWideState.h"

#include "frontend/MainMenu.h"
#include "frontend/MyAudioSettings.h"
#include "gameplay/Checkpoint.h"
#include "gameplay/GamePlayDesign.h"
#include "riding/BodyTrigger.h"
#include "riding/Motorcycle_Controller.h"

ClassWideState ClassWideState::take() {
    using M = Motorcycle_Controller;
    using G = GamePlayDesign;
    // Starts from the struct's defaults, so a field not read below would come back as its default
    // and not as its live value.
    ClassWideState s;
    s.crash = M::crash;
    s.isControllable = M::isControllable;
    s.score = M::score;
    s.bFlip = M::bFlip;
    s.fFlip = M::fFlip;
    s.NOS = M::NOS;
    s.crashed = M::crashed;
    s.BFlipAchievementCount = M::BFlipAchievementCount;
    s.FFlipAchievementCount = M::FFlipAchievementCount;
    s.finish = BodyTrigger::finish;
    s.Star = BodyTrigger::Star;
    s.coinsAwarded = BodyTrigger::coinsAwarded;
    s.moto = Checkpoint::moto;
    s.scoreAtLastPoint = Checkpoint::scoreAtLastPoint;
    s.isLevelComplete = G::isLevelComplete;
    s.LevelPanel = G::LevelPanel;
    s.isMenuAdSkipped = G::isMenuAdSkipped;
    s.isCheckPointCollected = G::isCheckPointCollected;
    s.checkPointsPosition = G::checkPointsPosition;
    s.isStar = G::isStar;
    s.timeS = G::timeS;
    s.CurrentLevel = MainMenu::CurrentLevel;
    s.CurrentBike = MainMenu::CurrentBike;
    s.Currentlives = MainMenu::Currentlives;
    s.isAcceleormeter = MainMenu::isAcceleormeter;
    s.LoadLvl = MainMenu::LoadLvl;
    s.MenuBool = MainMenu::MenuBool;
    s.ReusableLives = MainMenu::ReusableLives;
    s.menuBonusLives = MainMenu::menuBonusLives;
    s.background = MyAudioSettings::background;
    s.soundEffects = MyAudioSettings::soundEffects;
    return s;
}

// Leaves the snapshot unchanged, so one snapshot can start several attempts. It must run before
// the level loads: GamePlayDesign reads CurrentLevel and CurrentBike while it assembles the level
// in awake().
void ClassWideState::restore() const {
    using M = Motorcycle_Controller;
    using G = GamePlayDesign;
    M::crash = crash;
    M::isControllable = isControllable;
    M::score = score;
    M::bFlip = bFlip;
    M::fFlip = fFlip;
    M::NOS = NOS;
    M::crashed = crashed;
    M::BFlipAchievementCount = BFlipAchievementCount;
    M::FFlipAchievementCount = FFlipAchievementCount;
    BodyTrigger::finish = finish;
    BodyTrigger::Star = Star;
    BodyTrigger::coinsAwarded = coinsAwarded;
    Checkpoint::moto = moto;
    Checkpoint::scoreAtLastPoint = scoreAtLastPoint;
    // With no last point, Checkpoint::Reset() returns before it uses scoreAtLastPoint, until a
    // checkpoint is touched again and writes both.
    Checkpoint::lastPoint.reset();
    G::isLevelComplete = isLevelComplete;
    G::LevelPanel = LevelPanel;
    G::isMenuAdSkipped = isMenuAdSkipped;
    // This flag and the position below belong together: startLevel() moves the bike to
    // checkPointsPosition when the flag is set.
    G::isCheckPointCollected = isCheckPointCollected;
    G::checkPointsPosition = checkPointsPosition;
    // Read by CheckPointMap::start() to decide which stars are already gone, so it has to be back
    // before the scene starts.
    G::isStar = isStar;
    G::timeS = timeS;
    MainMenu::CurrentLevel = CurrentLevel;
    MainMenu::CurrentBike = CurrentBike;
    MainMenu::Currentlives = Currentlives;
    MainMenu::isAcceleormeter = isAcceleormeter;
    MainMenu::LoadLvl = LoadLvl;
    MainMenu::MenuBool = MenuBool;
    MainMenu::ReusableLives = ReusableLives;
    MainMenu::menuBonusLives = menuBonusLives;
    MyAudioSettings::background = background;
    MyAudioSettings::soundEffects = soundEffects;
}
