#pragma once
// Runs the real menu scene headless: class-wide state reset, settings preset before the scene
// loads, then frames, handler calls and looks at the panels.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>

#include "SceneTestContext.h"
#include "ads/AdsManager.h"
#include "frontend/MainMenu.h"
#include "gameplay/GamePlayDesign.h"
#include "platform/store/SettingsStore.h"

namespace vt::test {

using Preset = std::map<std::string, std::variant<int, std::string>>;

// Every class-wide field the menu reads, back to its value at application start.
void resetMenuStatics();

class MenuScene {
public:
    explicit MenuScene(const Preset& preset = {}, unsigned long long seed = 1);

    SceneTestContext ctx;
    // The ad calls of the start-up frame (the list is cleared after it).
    std::vector<std::string> startupAds;
    MainMenu& menu();
    SettingsStore& store();
    GameObject* obj(const std::string& path);
    // Active in the hierarchy; a missing object fails the test.
    bool shown(const std::string& path);
    void press(const std::string& button) { menu().MainMenuButtons(button); }
    std::string text(const std::string& path);
    void frames(int n) { ctx.runFrames(n); }
    // The level button of level n (1-based).
    GameObject* levelButton(int n);
    // Which of the six menu panels are active, as one text ("NewGamePanel,QuitPanel").
    std::string activePanels();
};

}  // namespace vt::test

namespace vt::test {
// Resets the class-wide state before each test.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override { resetMenuStatics(); }
};
}  // namespace vt::test
