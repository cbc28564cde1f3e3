// Every screen of the menu at phone landscape and desktop sizes: each button that shows is on
// screen, big enough to touch, and the one a touch on its centre reaches; texts stay legible.
#include "MenuTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"

namespace vt::test {
namespace {

struct Screen {
    const char* name;
    const char* front;  // the panel in front: its buttons must be reachable, a modal covers the rest
    std::function<void(MenuScene&)> open;
};

// Each row starts from a fresh menu, so its opener performs all the steps to its screen: the bike
// store goes through the garage, and the second level page through the level list.
const Screen kScreens[] = {
    {"main", "Canvas/NewGamePanel", [](MenuScene&) {}},
    {"levels", "Canvas/LevelSelctionPanel", [](MenuScene& m) { m.press("career"); }},
    {"levels page 2", "Canvas/LevelSelctionPanel", [](MenuScene& m) { m.press("career"), m.press("Lback"); }},
    {"garage", "Canvas/garagePanel", [](MenuScene& m) { m.press("garage"); }},
    {"bike store", "Canvas/StoreUpgradePanel",
     [](MenuScene& m) { m.press("garage"), m.menu().OpenStore(), m.press("nextB"); }},
    {"settings", "Canvas/settingPanel", [](MenuScene& m) { m.press("setting"); }},
    {"quit", "Canvas/QuitPanel", [](MenuScene& m) { m.press("quit"); }},
    {"gift", "Canvas/InitialRewardPanel",
     [](MenuScene& m) { m.menu().PanelActivity(true, false, false, false, false, false); }},
    {"free life", "Canvas/GiveFreeLifePanel",
     [](MenuScene& m) { m.press("career"), m.menu().GiveFreeLifeBeforeLvlSelection(); }},
    {"network error", "Canvas/NetworkErrorPanel",
     [](MenuScene& m) { m.menu().PanelActivity(false, false, false, false, false, true); }},
    {"main message", "Canvas/NewGamePanel/Message", [](MenuScene& m) { m.menu().rewardFail(); }},
};

TEST_F(MenuTest, EveryScreenFitsPhoneAndDesktopSizes) {
    const Vec2 sizes[] = {{854, 480}, {1280, 720}, {1920, 1080}, {1024, 768}};
    for (const Screen& s : kScreens) {
        resetMenuStatics();
        MenuScene m({{"InitalReward", 1}, {"levels", 10}});
        s.open(m);
        m.frames(1);
        auto& ui = *m.ctx.engine().service<UiSystem>();
        for (Vec2 size : sizes) {
            // The sizes are tried on one scene without running frames in between, so the screen's
            // state stays the same. The layout must be redone before the nodes are collected, or
            // their places would belong to the former size.
            ui.setScreenSize(size);
            ui.layout();
            UiNodes nodes;
            collectUiNodes(m.ctx.world(), size, nodes);
            int buttons = 0;
            for (const UiNode& n : nodes.nodes) {
                const std::string where = std::string(s.name) + " at " + std::to_string(int(size.x)) + "x" +
                                          std::to_string(int(size.y)) + ": " + n.object->path();
                if (n.place.hidden) continue;
                const UiRect& r = n.place.rect;
                // Items in a scrolling list may rightly lie outside the view, so the size and
                // position checks below leave them out.
                const bool clipped = n.place.clip.w > 0;  // in a scrolling list
                if (auto* b = n.object->getComponent<Button>()) {
                    if (clipped || !b->isInteractable()) continue;
                    // True when the path begins with the front panel's path, which takes in the
                    // panel itself and everything below it.
                    const bool front = n.object->path().rfind(s.front, 0) == 0;
                    Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
                    if (!front) {
                        // The message on the main screen is not modal, so the buttons around it
                        // may stay reachable. For the other screens, a touch on a button behind
                        // the panel must not reach it.
                        if (std::string(s.front) != "Canvas/NewGamePanel/Message")
                            EXPECT_NE(ui.widgetAt(centre), b) << where << " is reachable behind a modal panel";
                        continue;
                    }
                    ++buttons;
                    // One pixel of slack on every side absorbs rounding in the layout.
                    EXPECT_GE(r.x, -1) << where;
                    EXPECT_GE(r.y, -1) << where;
                    EXPECT_LE(r.x + r.w, size.x + 1) << where;
                    EXPECT_LE(r.y + r.h, size.y + 1) << where;
                    // The shorter side must be at least 7.5 % of the screen height: 36 pixels at
                    // 480, 81 at 1080.
                    EXPECT_GE(std::min(r.w, r.h), 0.075f * size.y) << where << " is too small to touch";
                    EXPECT_EQ(ui.widgetAt(centre), b) << where << " is covered";
                }
                if (auto* t = n.object->getComponent<Text>()) {
                    if (t->text.empty() || clipped) continue;
                    // Measures the size after the text has been fitted into its box. The floor is
                    // 3 % of the screen height, 14.4 pixels at 480 and 32.4 at 1080.
                    EXPECT_GE(t->fittedSize(r, n.place.scale), 0.03f * size.y) << where << " '" << t->text << "'";
                }
            }
            // Without this a screen whose front panel failed to open would pass, as there would be
            // no button to check.
            EXPECT_GT(buttons, 0) << s.name;
        }
    }
}

}  // namespace
}  // namespace vt::test
