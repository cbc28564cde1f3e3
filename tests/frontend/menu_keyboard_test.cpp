// The real menu by keyboard and pad alone: the focus walks the screen in front, Enter opens a
// screen, the level list scrolls with the focus, pad B and Escape go back, and the focus comes back
// to the button that opened the screen.
#include "MenuTestSupport.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace vt::test {
namespace {

struct Keys {
    MenuScene& m;
    ScriptedInput& in() { return *dynamic_cast<ScriptedInput*>(m.ctx.engine().service<Input>()); }
    void key(Key k) {
        in().tapKey(k, in().nextFrame());
        m.frames(2);
    }
    void pad(int button) {
        const long long f = in().nextFrame();
        in().padButton(1, button, true, f).padButton(1, button, false, f + 1);
        m.frames(2);
    }
    std::string focus() {
        FocusNavigator& nav = m.ctx.engine().service<UiSystem>()->navigator();
        return nav.focusVisible() ? nav.focused()->gameObject().path() : "";
    }
};

TEST_F(MenuTest, KeyboardAndPadWorkTheMainScreenAndTheLevelList) {
    MenuScene m({{"InitalReward", 1}, {"levels", 12}});
    Keys k{m};
    m.frames(2);
    k.key(Key::Tab);
    EXPECT_EQ(k.focus(), "Canvas/NewGamePanel/Play");
    k.key(Key::Return);
    EXPECT_EQ(m.activePanels(), "LevelSelctionPanel");
    const std::string first = k.focus();
    EXPECT_EQ(first.rfind("Canvas/LevelSelctionPanel/", 0), 0u) << first;
    // Along the top row of open levels (1, 3, ... 13; 15 is locked); the list keeps the
    // focused one in view.
    for (int i = 0; i < 8; ++i) k.key(Key::RightArrow);
    const std::string deep = k.focus();
    EXPECT_EQ(deep, "Canvas/LevelSelctionPanel/List/Content/Page 1/Level 13");
    const UiRect view = m.obj("Canvas/LevelSelctionPanel/List")->getComponent<RectTransform>()->screenRect();
    const UiRect item = m.obj(deep)->getComponent<RectTransform>()->screenRect();
    EXPECT_GE(item.x + 1, view.x);
    EXPECT_LE(item.x + item.w, view.x + view.w + 1);
    // Pad B is the back key: main again, the focus back on Play.
    k.pad(1);
    EXPECT_EQ(m.activePanels(), "NewGamePanel");
    EXPECT_EQ(k.focus(), "Canvas/NewGamePanel/Play");
    // Escape on main asks to quit; the dialog's buttons take the focus.
    k.key(Key::Escape);
    EXPECT_EQ(m.activePanels(), "QuitPanel");
    EXPECT_EQ(k.focus().rfind("Canvas/QuitPanel/Box/", 0), 0u) << k.focus();
    k.pad(1);
    EXPECT_EQ(m.activePanels(), "NewGamePanel");
}

}  // namespace
}  // namespace vt::test
