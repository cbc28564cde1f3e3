#include "gameplay/GamePlayDesign.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"

vt::Ref<GamePlayDesign> GamePlayDesign::instance;
bool GamePlayDesign::isLevelComplete = false;
bool GamePlayDesign::LevelPanel = false;
bool GamePlayDesign::isMenuAdSkipped = false;
bool GamePlayDesign::isCheckPointCollected = false;
vt::Vec3 GamePlayDesign::checkPointsPosition{0, 0, 0};
std::array<bool, 3> GamePlayDesign::isStar{false, false, false};
float GamePlayDesign::timeS = 0;

GamePlayDesign* GamePlayDesign::Instance() {
    if (instance) return instance.get();
    vt::Engine* eng = vt::Engine::current();
    if (!eng) return nullptr;
    instance = eng->world().findObjectOfType<GamePlayDesign>();
    return instance.get();
}

void GamePlayDesign::awake() { instance = this; }

void GamePlayDesign::LevelFail() {
    ++levelFailCalls;
    vt::log().write("GamePlayDesign stand-in: LevelFail");
}

void GamePlayDesign::LevelComplete() {
    ++levelCompleteCalls;
    vt::log().write("GamePlayDesign stand-in: LevelComplete");
}

void GamePlayDesign::reward() {
    ++rewardCalls;
    vt::log().write("GamePlayDesign stand-in: reward");
}

VT_COMPONENT(GamePlayDesign) {
    t.field("HUD", &GamePlayDesign::HUD);
    t.method("LevelFail", &GamePlayDesign::LevelFail);
    t.method("LevelComplete", &GamePlayDesign::LevelComplete);
    t.method("reward", &GamePlayDesign::reward);
}
