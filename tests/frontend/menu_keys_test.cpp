// The menu by keyboard alone: Tab reaches every front button of a screen (and nothing behind a
// dialog), Enter presses the focused one, Escape goes back.
#include <set>

#include "MenuTestSupport.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/UiSystem.h"

namespace vt::test {
namespace {

struct Keys {
    MenuScene& m;
    ScriptedInput& in;
    // The cast is to a reference, so an input service of another type throws here instead of
    // giving a null pointer later. The scene has to outlive this helper, which keeps references
    // into it.
    explicit Keys(MenuScene& s) : m(s), in(*dynamic_cast<ScriptedInput*>(s.ctx.engine().service<Input>())) {}
    void tap(Key k) {
        // The tap is scheduled for the coming frame, so it takes effect when frames are run. The
        // second frame lets the result settle before the focus is read.
        in.tapKey(k, in.nextFrame());
        m.frames(2);
    }
    std::string focused() {
        // With nothing focused the result is an empty text, which equals no button path.
        Button* b = m.ctx.engine().service<UiSystem>()->navigator().focused();
        return b ? b->gameObject().path() : "";
    }
    // Tabs until `path` has the focus; false when a whole round does not reach it.
    bool tabTo(const std::string& path) {
        // The focus is compared before Tab is pressed, so a button that already has it is accepted
        // without moving on. The bound ends the search when the button is out of reach.
        for (int i = 0; i < 40; ++i) {
            if (focused() == path) return true;
            tap(Key::Tab);
        }
        return false;
    }
};

TEST_F(MenuTest, TabReachesTheFrontButtonsOfEachScreen) {
    struct Case {
        std::function<void(MenuScene&)> open;
        std::vector<std::string> reached, notReached;
    } cases[] = {
        {[](MenuScene&) {},
         {"Canvas/NewGamePanel/Play", "Canvas/NewGamePanel/Garage", "Canvas/NewGamePanel/Quit",
          "Canvas/NewGamePanel/Share"},
         {}},
        {[](MenuScene& m) { m.press("setting"); },
         {"Canvas/settingPanel/Box/Gravity", "Canvas/settingPanel/Box/Music Button", "Canvas/settingPanel/Back"},
         {"Canvas/NewGamePanel/Play"}},
        {[](MenuScene& m) { m.press("quit"); },
         {"Canvas/QuitPanel/Box/Yes", "Canvas/QuitPanel/Box/No"},
         {"Canvas/NewGamePanel/Play"}},
        {[](MenuScene& m) { m.menu().PanelActivity(false, false, false, false, false, true); },
         {"Canvas/NetworkErrorPanel/Box/Close"},
         {"Canvas/NewGamePanel/Play"}},
    };
    for (auto& c : cases) {
        resetMenuStatics();
        MenuScene m({{"InitalReward", 1}});
        c.open(m);
        // Gives the opened panel one frame to appear before the first Tab.
        m.frames(1);
        Keys k(m);
        std::set<std::string> seen;
        // The 30 taps are meant to go round the whole screen, so a button missing from the set was
        // not reachable, rather than just not reached yet.
        for (int i = 0; i < 30; ++i) {
            k.tap(Key::Tab);
            seen.insert(k.focused());
        }
        for (auto& p : c.reached) EXPECT_EQ(seen.count(p), 1u) << p;
        for (auto& p : c.notReached) EXPECT_EQ(seen.count(p), 0u) << p;
    }
}

TEST_F(MenuTest, EnterPressesAndEscapeGoesBack) {
    MenuScene m({{"InitalReward", 1}});
    Keys k(m);
    ASSERT_TRUE(k.tabTo("Canvas/NewGamePanel/Play"));
    k.tap(Key::Return);
    EXPECT_EQ(m.activePanels(), "LevelSelctionPanel");
    k.tap(Key::Escape);
    EXPECT_EQ(m.activePanels(), "NewGamePanel");
    // After Escape the search starts from wherever the focus came back to, so the test does not
    // depend on that place.
    ASSERT_TRUE(k.tabTo("Canvas/NewGamePanel/Garage"));
    k.tap(Key::Return);
    EXPECT_EQ(m.activePanels(), "garagePanel");
    ASSERT_TRUE(k.tabTo("Canvas/garagePanel/Next"));
    k.tap(Key::Return);
    // Next in the garage panel moves from bike 0 to bike 1, which shows that Enter ran the
    // button's handler.
    EXPECT_EQ(m.menu().bikeIndex, 1);
}

}  // namespace
}  // namespace vt::test
