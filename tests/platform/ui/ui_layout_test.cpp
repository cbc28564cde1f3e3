// Anchored layout across window sizes, canvas scaling, and what the UI hands the renderer.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vt::test {
namespace {

// Checks layout by setting anchors, offsets and sizes on a widget, reading back screenRect() in
// screen pixels and comparing it with hand-worked edges, with y growing downwards. The drawing
// tests go one step further: they build a UiDrawList and inspect its quads for rectangles, texture
// coordinates, order and textures. Each test makes its own UiContext, so no scene state passes
// between them. The tables hold canvas units or fractions, which the tests turn into pixels
// through the canvas scale where it matters.
struct Screen {
    Vec2 size;
    float scale;  // of a 1280×720 canvas matching width and height half each
};
// The scale is the geometric mean of width / 1280 and height / 720. The first four sizes are 16:9,
// so both ratios agree. The last two are not: 2400×1080 gives sqrt(1.875 × 1.5), about 1.677, and
// 720×1280 gives about 1, where a plain average would give 1.6875 and 1.17.
const Screen kScreens[] = {
    {{1280, 720}, 1},
    {{1920, 1080}, 1.5f},
    {{2560, 1440}, 2},
    {{640, 360}, 0.5f},
    {{2400, 1080}, std::sqrt(1.875f * 1.5f)},
    {{720, 1280}, std::sqrt(0.5625f * 1.7777778f)},
};

// Offsets point right and down, so a widget held at the right or bottom needs a negative offset to
// move inwards, while the expected edge distances are positive.
struct Corner {
    const char* anchor;
    Vec2 offset;
    // Expected edges in canvas units from the screen's sides (negative: not checked).
    float left, top, right, bottom;
};

TEST(UiLayout, AnchoredWidgetsStayInTheirCornersAtEverySize) {
    const Corner corners[] = {
        {"topLeft", {20, 20}, 20, 20, -1, -1},     {"topRight", {-20, 20}, -1, 20, 20, -1},
        {"bottomLeft", {20, -20}, 20, -1, -1, 20}, {"bottomRight", {-20, -20}, -1, -1, 20, 20},
        {"top", {0, 10}, -1, 10, -1, -1},          {"right", {-5, 0}, -1, -1, 5, -1},
    };
    UiContext u("");
    GameObject& canvas = u.ctx.world().createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& w = u.ctx.world().createObject("W", &canvas);
    auto& rt = w.addComponent<RectTransform>();
    rt.sizeDelta = {100, 50};
    for (const Screen& s : kScreens)
        for (const Corner& c : corners) {
            u.ui().setScreenSize(s.size);
            rt.anchor = c.anchor;
            rt.anchoredPosition = c.offset;
            // No frame runs between the writes above and this read, so screenRect() has to reflect
            // a new screen size, anchor or offset at once.
            const UiRect r = rt.screenRect();
            const float k = s.scale;
            SCOPED_TRACE(std::string(c.anchor) + " at " + std::to_string(s.size.x) + "x" + std::to_string(s.size.y));
            EXPECT_NEAR(r.w, 100 * k, 1e-3f);
            EXPECT_NEAR(r.h, 50 * k, 1e-3f);
            if (c.left >= 0) {
                EXPECT_NEAR(r.x, c.left * k, 1e-3f);
            }
            if (c.top >= 0) {
                EXPECT_NEAR(r.y, c.top * k, 1e-3f);
            }
            if (c.right >= 0) {
                // Measured inwards from the far side. For topRight at 1920×1080 the 20 units
                // become 20 × 1.5 = 30 pixels between the widget's right edge and the screen's.
                EXPECT_NEAR(s.size.x - (r.x + r.w), c.right * k, 1e-3f);
            }
            if (c.bottom >= 0) {
                EXPECT_NEAR(s.size.y - (r.y + r.h), c.bottom * k, 1e-3f);
            }
            // The edge columns cannot express centring, so the two mid-side anchors get their own
            // check along the axis on which they have no offset.
            if (std::string(c.anchor) == "top") {
                EXPECT_NEAR(r.x + r.w / 2, s.size.x / 2, 1e-3f);
            }
            if (std::string(c.anchor) == "right") {
                EXPECT_NEAR(r.y + r.h / 2, s.size.y / 2, 1e-3f);
            }
        }
}

TEST(UiLayout, StretchedWidgetsFollowTheScreenAndTheirParent) {
    UiContext u("");
    GameObject& canvas = u.ctx.world().createObject("Canvas");
    canvas.addComponent<Canvas>().matchWidthOrHeight = 1;  // keep heights in proportion
    GameObject& bar = u.ctx.world().createObject("Bar", &canvas);
    auto& b = bar.addComponent<RectTransform>();
    b.anchor = "stretchBottom";
    b.sizeDelta = {-40, 80};  // 20 in from each side, 80 tall
    GameObject& half = u.ctx.world().createObject("Half", &bar);
    auto& h = half.addComponent<RectTransform>();
    // Anchors are fractions of the parent's rectangle, here the right half at full height. With a
    // zero sizeDelta the widget covers exactly that area.
    h.anchorMin = {0.5f, 0};
    h.anchorMax = {1, 1};
    h.sizeDelta = {0, 0};
    u.ui().setScreenSize({1920, 1080});  // scale 1.5 by height
    // With stretched anchors sizeDelta is added to the anchored span: -40 × 1.5 takes 60 pixels
    // off 1920, leaving 1860 starting at x 30. The child then starts at 30 + 930 = 960 and ends at
    // 1890.
    UiRect r = b.screenRect();
    EXPECT_FLOAT_EQ(r.x, 30);
    EXPECT_FLOAT_EQ(r.w, 1920 - 60);
    EXPECT_FLOAT_EQ(r.h, 120);
    EXPECT_FLOAT_EQ(r.y + r.h, 1080);
    UiRect q = h.screenRect();
    EXPECT_FLOAT_EQ(q.x, 30 + (1920 - 60) / 2.0f);
    EXPECT_FLOAT_EQ(q.x + q.w, 1920 - 30);
    EXPECT_FLOAT_EQ(q.y, r.y);
    // The transform's scale shrinks a widget about its pivot (a UI notice's pop animation).
    half.transform().setLocalScale({0.5f, 0.5f, 1});
    UiRect s = h.screenRect();
    EXPECT_FLOAT_EQ(s.w, q.w / 2);
    // The centre staying at x 1425 while the width drops from 930 to 465 shows that the pivot is
    // in the middle by default.
    EXPECT_FLOAT_EQ(s.x + s.w / 2, q.x + q.w / 2);
}

// A bad preset name must not fail the load: loadJson still returns an empty error string, and the
// problem shows up in the log with the widget's path from its root object.
TEST(UiLayout, UnknownAnchorPresetIsALogLine) {
    UiContext u("");
    ASSERT_EQ(u.ctx.loadJson(R"({"name": "a", "objects": [{"name": "C", "components": [{"type": "Canvas"}],
        "children": [{"name": "X", "components": [{"type": "RectTransform", "anchor": "upperLeft"}]}]}]})"),
              "");
    EXPECT_TRUE(u.ctx.log().contains("UI: C/X: unknown anchor preset 'upperLeft'"));
}

struct FillRow {
    FillMethod method;
    int origin;
    float amount;
    UiRect rect, uv;  // expected; w == 0: no quad at all
};

// The fill cuts the rectangle and the texture coordinates by the same share, so the picture is
// cropped, not squeezed. Horizontal from origin 1 at 0.25 keeps 50 of 200 pixels, starting at 1060
// + 150 = 1210 with u from 0.75. Vertical origin 0 fills from the bottom, origin 1 from the top.
// Amounts are clamped: 1.7 draws the full bar and -1 draws nothing.
TEST(UiLayout, FillAmountChangesTheDrawnQuad) {
    // The boost bar: 200×20 at (1060, 20) on a 1280×720 screen.
    const FillRow rows[] = {
        {FillMethod::Horizontal, 0, 1, {1060, 20, 200, 20}, {0, 0, 1, 1}},
        {FillMethod::Horizontal, 0, 0.25f, {1060, 20, 50, 20}, {0, 0, 0.25f, 1}},
        {FillMethod::Horizontal, 1, 0.25f, {1210, 20, 50, 20}, {0.75f, 0, 0.25f, 1}},
        {FillMethod::Vertical, 0, 0.5f, {1060, 30, 200, 10}, {0, 0.5f, 1, 0.5f}},
        {FillMethod::Vertical, 1, 0.5f, {1060, 20, 200, 10}, {0, 0, 1, 0.5f}},
        {FillMethod::Horizontal, 0, 1.7f, {1060, 20, 200, 20}, {0, 0, 1, 1}},
        {FillMethod::Horizontal, 0, 0, {0, 0, 0, 0}, {}},
        {FillMethod::Horizontal, 0, -1, {0, 0, 0, 0}, {}},
    };
    UiContext u;
    auto& boost = u.get<Image>("Canvas/HUD/Boost");
    boost.sprite = "builtin:ring";  // textured, so the texture coordinates count too
    for (const FillRow& r : rows) {
        boost.fillMethod = r.method;
        boost.fillOrigin = r.origin;
        boost.fillAmount = r.amount;
        UiDrawList list;
        u.ui().buildUi(list);
        // The bar's quad is recognised by its colour, so nothing else drawn in this scene may
        // share that colour; with several matches the last one would win. The pointer refers into
        // list and is good for this pass of the loop only.
        const UiQuad* found = nullptr;
        for (const UiQuad& q : list.quads)
            if (q.color == boost.color) found = &q;
        SCOPED_TRACE("amount " + std::to_string(r.amount) + " origin " + std::to_string(r.origin));
        if (r.rect.w == 0) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        // The fatal form is needed here: the lines below read through the pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_FLOAT_EQ(found->rect.x, r.rect.x);
        EXPECT_FLOAT_EQ(found->rect.y, r.rect.y);
        EXPECT_FLOAT_EQ(found->rect.w, r.rect.w);
        EXPECT_FLOAT_EQ(found->rect.h, r.rect.h);
        EXPECT_FLOAT_EQ(found->uv.x, r.uv.x);
        EXPECT_FLOAT_EQ(found->uv.y, r.uv.y);
        EXPECT_FLOAT_EQ(found->uv.w, r.uv.w);
        EXPECT_FLOAT_EQ(found->uv.h, r.uv.h);
    }
}

TEST(UiLayout, DrawOrderAndTexturesForTheRenderer) {
    UiContext u;
    FakeTextureHost host;
    UiDrawList list;
    u.ui().buildUi(list, host);
    ASSERT_FALSE(list.quads.empty());
    // The backdrop first (bottom), the slider's knob last (top).
    EXPECT_FLOAT_EQ(list.quads.front().rect.w, 1280);
    // Texture 0 stands for an untextured quad, which is why the knob and the glyphs below are
    // required to have another number.
    EXPECT_EQ(list.quads.front().texture, 0u);
    const UiQuad& knob = list.quads.back();
    EXPECT_NE(knob.texture, 0u);  // the built-in circle, made once
    bool glyphs = false;
    for (const UiQuad& q : list.quads) glyphs = glyphs || (q.alphaMask && q.texture != 0);
    EXPECT_TRUE(glyphs);
    // The second build must use the same host, since its record of made textures is what shows
    // whether anything was created again.
    const std::size_t made = host.made.size();
    UiDrawList again;
    u.ui().buildUi(again, host);
    EXPECT_EQ(host.made.size(), made);  // textures are made once, not per frame
    EXPECT_EQ(again.quads.size(), list.quads.size());
    // A bigger window: the renderer's size lays the UI out.
    host.size = {1920, 1080};
    UiDrawList big;
    u.ui().setScreenSize({1920, 1080});
    u.ui().buildUi(big, host);
    EXPECT_FLOAT_EQ(big.quads.front().rect.w, 1920);
}

TEST(UiLayout, MissingSpriteIsOneLogLineAndDrawsPlain) {
    UiContext u;
    u.get<Image>("Canvas/Upper").sprite = "ui/none.png";
    FakeTextureHost host;
    UiDrawList list;
    u.ui().buildUi(list, host);
    // Building twice is the point: a lookup that forgot its failure would log the line again and
    // make the count 2.
    u.ui().buildUi(list, host);
    std::size_t n = 0;
    // find() == 0 accepts only lines that begin with this text, and each match adds 1.
    for (const std::string& l : u.ctx.log().lines()) n += l.find("UI: sprite 'ui/none.png' cannot be loaded") == 0;
    EXPECT_EQ(n, 1u);
}

TEST(UiLayout, BuiltinSpritesAreShapes) {
    SpriteImage circle, star;
    ASSERT_TRUE(makeBuiltinSprite("circle", 64, circle));
    ASSERT_TRUE(makeBuiltinSprite("star", 64, star));
    auto alpha = [](const SpriteImage& s, int x, int y) {
        // Pixels are stored row by row, four bytes each with alpha last, so (32, 32) is at (32 ×
        // 64 + 32) × 4 + 3 = 8323. The 64 must match the size passed to makeBuiltinSprite.
        return s.rgba[(static_cast<std::size_t>(y) * 64 + x) * 4 + 3];
    };
    EXPECT_EQ(alpha(circle, 32, 32), 255);
    EXPECT_EQ(alpha(circle, 0, 0), 0);
    EXPECT_EQ(alpha(star, 32, 1), 0);     // above the top point
    EXPECT_EQ(alpha(star, 32, 34), 255);  // the middle
    EXPECT_EQ(alpha(star, 2, 60), 0);     // a corner
    SpriteImage none;
    EXPECT_FALSE(makeBuiltinSprite("dragon", 64, none));
}

}  // namespace
}  // namespace vt::test
