// A scroll bar moves its list, the list clips what scrolled out, dragging the list moves the bar
// and costs the button under the finger its click; a slider follows the finger.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"

namespace vt::test {
namespace {

using Heard = std::vector<std::string>;

// The list's viewport is y 300..500 on screen; its content is 1000 tall, so 800 are hidden.
struct BarRow {
    float value;
    float contentTop;
};

TEST(UiScroll, ScrollbarValueMovesTheList) {
    UiContext u;
    auto& bar = u.get<Scrollbar>("Canvas/Bar");
    const BarRow rows[] = {{1, 300}, {0.5f, -100}, {0, -500}, {0.25f, -300}};
    for (const BarRow& r : rows) {
        bar.setValue(r.value);
        u.frames(1);
        EXPECT_FLOAT_EQ(u.rectOf("Canvas/List/Content").y, r.contentTop) << "value " << r.value;
        EXPECT_FLOAT_EQ(u.rectOf("Canvas/List/Content/Item9").y, r.contentTop + 900) << "value " << r.value;
    }
    EXPECT_FLOAT_EQ(bar.size, 0.2f);  // 200 of 1000 show
    // The handle shows where the list is: bottom-up bar at 0.25 → 0.2 of the bar from the bottom.
    UiRect h = u.rectOf("Canvas/Bar/Handle");
    EXPECT_FLOAT_EQ(h.h, 40);
    EXPECT_FLOAT_EQ(h.y, 500 - 40 - 0.25f * 160);
}

TEST(UiScroll, WhatScrolledOutOfTheListIsNotDrawnOrTouched) {
    UiContext u;
    u.get<Scrollbar>("Canvas/Bar").setValue(0.5f);  // Item3 now sits at y 200..300, above the view
    u.frames(1);
    const UiRect item3 = u.rectOf("Canvas/List/Content/Item3");
    ASSERT_FLOAT_EQ(item3.y, 200);
    const Vec2 p{item3.x + 10, item3.y + 50};
    u.tap(p);
    EXPECT_EQ(u.heard(), Heard{});
    auto& item3Button = u.get<Selectable>("Canvas/List/Content/Item3");
    EXPECT_NE(u.ui().widgetAt(p), &item3Button);
    // Item5 (y 400..500) is inside the view and takes taps.
    u.tap(u.centreOf("Canvas/List/Content/Item5"));
    EXPECT_EQ(u.heard(), Heard{"level:6"});
    // Every quad drawn for the list's content is clipped to the view.
    UiDrawList list;
    u.ui().buildUi(list);
    int clipped = 0;
    for (const UiQuad& q : list.quads)
        if (q.clip.w > 0) {
            ++clipped;
            EXPECT_EQ(q.clip.y, 300);
            EXPECT_EQ(q.clip.h, 200);
        }
    EXPECT_EQ(clipped, 4);  // the four items
}

TEST(UiScroll, DraggingTheHandleScrollsTheList) {
    UiContext u;
    auto& bar = u.get<Scrollbar>("Canvas/Bar");
    u.frames(1);
    const UiRect h = u.rectOf("Canvas/Bar/Handle");  // at the top: y 300..340
    ASSERT_FLOAT_EQ(h.y, 300);
    u.press({h.x + 15, 320});
    u.moveTo({h.x + 15, 400});
    EXPECT_FLOAT_EQ(bar.value, 0.5f);
    u.frames(1);
    EXPECT_NEAR(u.rectOf("Canvas/List/Content").y, -100, 1e-3f);
    u.release();
    EXPECT_FLOAT_EQ(bar.value, 0.5f);
}

TEST(UiScroll, DraggingTheListMovesTheBarAndCancelsTheClick) {
    UiContext u;
    auto& bar = u.get<Scrollbar>("Canvas/Bar");
    bar.setValue(0.5f);
    u.frames(1);
    const Vec2 start = u.centreOf("Canvas/List/Content/Item5");
    u.press(start);
    u.moveTo(start + Vec2{0, -4});  // a small wobble is not a drag
    EXPECT_FLOAT_EQ(bar.value, 0.5f);
    u.moveTo(start + Vec2{0, -80});  // finger up: the list follows, showing more below
    EXPECT_NEAR(bar.value, 0.4f, 1e-5f);
    u.release();
    EXPECT_EQ(u.heard(), Heard{});
    u.frames(1);
    EXPECT_NEAR(u.rectOf("Canvas/List/Content").y, -180, 1e-3f);
    EXPECT_NEAR(u.get<ScrollRect>("Canvas/List").verticalPosition(), 0.4f, 1e-5f);
    // The list stops at its ends.
    u.press(start);
    u.moveTo(start + Vec2{0, 2000});
    u.release();
    EXPECT_FLOAT_EQ(bar.value, 1);
}

TEST(UiScroll, SliderFollowsTheFingerAndReportsItsValue) {
    UiContext u;
    auto& s = u.get<Slider>("Canvas/Volume");
    u.frames(1);
    UiRect fill = u.rectOf("Canvas/Volume/Fill");
    EXPECT_FLOAT_EQ(fill.x, 600);
    EXPECT_FLOAT_EQ(fill.w, 200);  // value 0.5 of a 400 wide bar
    u.press({700, 420});
    EXPECT_FLOAT_EQ(s.value, 0.25f);
    u.moveTo({900, 420});
    EXPECT_FLOAT_EQ(s.value, 0.75f);
    u.moveTo({2000, 420});
    EXPECT_FLOAT_EQ(s.value, 1);
    u.release();
    EXPECT_EQ(u.heard(), (Heard{"value:0.250000", "value:0.750000", "value:1.000000"}));
    u.frames(1);
    EXPECT_FLOAT_EQ(u.rectOf("Canvas/Volume/Fill").w, 400);
    const UiRect knob = u.rectOf("Canvas/Volume/Knob");
    EXPECT_FLOAT_EQ(knob.x + knob.w * 0.5f, 1000);
    // Set from code (the loading bar), values outside the range are clamped.
    s.setValue(-3);
    EXPECT_FLOAT_EQ(s.value, 0);
    s.wholeNumbers = true;
    s.maxValue = 10;
    s.setValue(6.6f);
    EXPECT_FLOAT_EQ(s.value, 7);
}

}  // namespace
}  // namespace vt::test
