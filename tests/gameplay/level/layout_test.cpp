// The HUD and the panels laid out for a desktop window and a small phone in landscape: every
// label and button on screen, text big enough to read, buttons big enough to touch, and no two
// buttons of one screen on top of each other.
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "platform/render/NullRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "riding/BodyTrigger.h"

namespace vt::test {
namespace {

bool overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

void checkScreen(GameObject& root, Vec2 screen, const std::string& what) {
    float scale = 1;
    for (Transform* t = &root.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<Canvas>()) scale = c->scaleFor(screen);
    std::vector<std::pair<std::string, UiRect>> buttons, labels;
    for (RectTransform* rt : root.getComponentsInChildren<RectTransform>()) {
        GameObject& o = rt->gameObject();
        const UiRect r = rt->screenRect();
        const std::string where = what + " " + o.path();
        auto* text = o.getComponent<Text>();
        auto* button = o.getComponent<Button>();
        if (!text && !button) continue;
        EXPECT_GE(r.x, -0.5f) << where;
        EXPECT_GE(r.y, -0.5f) << where;
        EXPECT_LE(r.x + r.w, screen.x + 0.5f) << where;
        EXPECT_LE(r.y + r.h, screen.y + 0.5f) << where;
        if (text && !text->text.empty()) {
            EXPECT_GE(text->fittedSize(r, scale), 12.0f) << where << " '" << text->text << "'";
            // A button's own caption lies on it; other labels must not cover each other.
            if (!o.getComponentInParent<Button>()) labels.emplace_back(where, r);
        }
        if (button) {
            EXPECT_GE(std::min(r.w, r.h), 36.0f) << where << ": too small to touch";
            buttons.emplace_back(where, r);
        }
    }
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(overlap(labels[i].second, labels[j].second)) << labels[i].first << " and " << labels[j].first;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(overlap(buttons[i].second, buttons[j].second))
                << buttons[i].first << " and " << buttons[j].first;
}

TEST(Layout, HudAndPanelsFitADesktopWindowAndASmallPhone) {
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{854, 480}, Vec2{2400, 1080}}) {
        const std::string size = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        LevelScene s;
        s.ctx.engine().service<UiSystem>()->setScreenSize(screen);
        if (auto* r = dynamic_cast<NullRenderer*>(s.ctx.engine().service<Renderer>())) r->setScreenSize(screen);
        ASSERT_EQ(s.load({5, 0, 0}), "");
        s.runCountdown();
        GamePlayDesign& g = s.level();
        checkScreen(*g.HUD, screen, size + " HUD");
        struct Screen {
            Ref<GameObject> panel;
            const char* name;
        };
        g.LevelFail();
        s.ctx.runSeconds(0.6);
        checkScreen(*g.LevelFailPanel, screen, size + " fail (watch video)");
        g.reward();
        checkScreen(*g.LevelFailPanel, screen, size + " fail (continue)");
        g.rewardFail();
        // The notice covers the panel: its own close button is what counts there.
        checkScreen(g.LevelFailPanel->transform().child(7)->gameObject(), screen, size + " fail notice");
        g.LevelFailPanel->setActive(false);
        for (Screen p : {Screen{g.LevelPausePanel, "pause"}, Screen{g.LevelCompletePanel, "complete"},
                         Screen{g.RateUSPanel, "rate us"}}) {
            p.panel->setActive(true);
            if (p.panel == g.LevelCompletePanel) {
                BodyTrigger::Star = 3;
                g.showStars();
                s.ctx.runSeconds(1.2);
            }
            checkScreen(*p.panel, screen, size + " " + p.name);
            p.panel->setActive(false);
        }
    }
}

}  // namespace
}  // namespace vt::test
