// The keyboard focus is drawn: after the first key a ring shows around the focused button, and
// nothing before it.
#include <gtest/gtest.h>

#include "GlTestSupport.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/UiSystem.h"

namespace vt {
namespace {

// A dark full-screen panel with two grey buttons side by side.
const char* kScene = R"({"name": "focus", "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [640, 360]}], "children": [
    {"name": "Back", "components": [{"type": "RectTransform", "anchor": "stretch", "sizeDelta": [0, 0]},
                                    {"type": "Image", "color": [0.05, 0.05, 0.1, 1]}]},
    {"name": "One", "components": [{"type": "RectTransform", "anchor": "topLeft", "anchoredPosition": [100, 140], "sizeDelta": [160, 80]},
                                   {"type": "Image", "color": [0.5, 0.5, 0.5, 1]}, {"type": "Button"}]},
    {"name": "Two", "components": [{"type": "RectTransform", "anchor": "topLeft", "anchoredPosition": [380, 140], "sizeDelta": [160, 80]},
                                   {"type": "Image", "color": [0.5, 0.5, 0.5, 1]}, {"type": "Button"}]}]}]})";

bool ringColoured(Color c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.4f; }

TEST(UiFocusRing, DrawnAroundTheFocusedButtonAfterTheFirstKey) {
    std::string why;
    auto s = test::GlScene::make(640, 360, why);
    if (!s) GTEST_SKIP() << why;
    auto input = std::make_shared<ScriptedInput>(Vec2{640, 360});
    s->engine().provide<Input>(input);
    auto ui = std::make_shared<UiSystem>(s->engine());
    s->engine().provide<UiSystem>(ui);
    s->renderer().addUiSource(*ui);
    ASSERT_EQ(s->load(kScene), "");

    // Just left of each button, in the gap between its edge and the ring's outer edge.
    auto ringAt = [&](int buttonLeft) { return s->at(buttonLeft - 5, 180); };
    s->frames(2);
    s->grab();
    EXPECT_FALSE(ringColoured(ringAt(100))) << "no ring before a key";
    EXPECT_FALSE(ringColoured(ringAt(380)));

    input->tapKey(Key::Tab, input->nextFrame());  // shows the focus on the first button
    s->frames(2);
    s->grab();
    EXPECT_TRUE(ringColoured(ringAt(100)));
    EXPECT_FALSE(ringColoured(ringAt(380)));
    EXPECT_FALSE(ringColoured(s->at(180, 180))) << "the button itself is not painted over";

    input->tapKey(Key::RightArrow, input->nextFrame());
    s->frames(2);
    s->grab();
    EXPECT_FALSE(ringColoured(ringAt(100)));
    EXPECT_TRUE(ringColoured(ringAt(380)));
    s->renderer().removeUiSource(*ui);
}

}  // namespace
}  // namespace vt
