// The GL renderer draws what the scene says: colours where the objects stand, the sky above,
// run-time material changes, scrolling textures, see-through materials, shadows, the UI over it
// all (fill amounts, rounded corners, clipping), any window shape, and screenshots.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <set>

#include "GlTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Sky.h"
#include "platform/ui/UiSystem.h"

namespace vt {
namespace {

// Declares "why" as well as the scene, so it can stand only once in a scope. GTEST_SKIP returns
// from the enclosing function, so the macro belongs directly in a test body, not in a helper that
// returns a value.
#define MAKE_SCENE(var, w, h)                  \
    std::string why;                           \
    auto var = test::GlScene::make(w, h, why); \
    if (!var) GTEST_SKIP() << why;

// Camera at z = -10 looking +z, a sun over the left shoulder, a plain sky without a sun disc.
const std::string kStage = R"(
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "fieldOfView": 40}]},
  {"name": "Sun", "rotation": [40, 20, 0], "components": [{"type": "Light", "shadows": false}]},
  {"name": "Sky", "components": [{"type": "Sky", "fog": false, "skybox": {"shader": "sky", "floats": {"sunSize": 0},
     "colors": {"top": "#2050d0", "horizon": "#d0e0f0", "bottom": "#506050", "sun": "#000000"}}}]})";

// kStage ends without a comma, so "more" must be empty or start with one, as kTwoBoxes does.
std::string stage(const std::string& more) { return "{\"objects\": [" + kStage + more + "]}"; }

// No shader is named, unlike the unlit boards further down, so the shade depends on the sun and
// the tests ask for reddish or bluish instead of an exact colour.
const std::string kTwoBoxes = R"(,
  {"name": "Red", "position": [-2, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [{"color": "#e02020"}]}]},
  {"name": "Blue", "position": [2, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [{"color": "#2040e0"}]}]})";

TEST(GlRender, BoxesShowTheirColoursWhereTheyStandUnderTheSky) {
    MAKE_SCENE(s, 320, 180);
    ASSERT_EQ(s->load(stage(kTwoBoxes)), "");
    s->frames(2);
    s->grab();
    auto* cam = s->find("Main Camera")->getComponent<Camera>();
    // The box's front face is at z = -0.5, 9.5 from the camera. With a 40 degree field over 180
    // rows, 2 units sideways are about 52 pixels there, so the boxes sit near x = 108 and x = 212.
    // Later tests sample 110 and 210 for the same reason.
    Vec3 l = cam->worldToScreenPoint({-2, 0, -0.5f}, s->renderer().screenSize());
    Vec3 r = cam->worldToScreenPoint({2, 0, -0.5f}, s->renderer().screenSize());
    EXPECT_LT(l.x, 160 - 30) << "left of centre";
    EXPECT_GT(r.x, 160 + 30);
    const int cy = s->height() / 2;
    Color left = s->at(static_cast<int>(l.x), cy), right = s->at(static_cast<int>(r.x), cy), middle = s->at(160, cy);
    EXPECT_TRUE(test::reddish(left)) << left.r << " " << left.g << " " << left.b;
    EXPECT_TRUE(test::bluish(right)) << right.r << " " << right.g << " " << right.b;
    EXPECT_FALSE(test::reddish(middle) || test::bluish(middle)) << "between the boxes is sky";

    // The top row shows the sky gradient above the horizon, as the sky's own formula says.
    auto* sky = Sky::active(s->engine().world());
    // Both pointers are used below, so a missing sky has to end the test here.
    ASSERT_TRUE(sky && sky->skybox);
    float tanHalf = std::tan(20 * kDeg2Rad);
    // The centre of the top row is half a pixel below the edge of the picture, which is 1/180 of
    // the half height. Column 160 is practically the middle, so the direction needs no sideways
    // part.
    Vec3 topDir = Vec3{0, tanHalf * (1 - 1.0f / 180), 1}.normalized();
    Color expected = skyColor(*sky->skybox, topDir), top = s->at(160, 0);
    // The distance adds up three channels, so 0.12 allows about 0.04 on each.
    EXPECT_LT(test::distance(top, expected), 0.12f) << top.r << " " << top.g << " " << top.b;
    EXPECT_GT(top.b, top.r + 0.1f);

    // Not a blank frame: many distinct colours.
    std::set<std::uint32_t> colours;
    // Sampling every third pixel each way is enough for a count. The three channels are packed
    // into one integer so that the set treats equal colours as one.
    for (int y = 0; y < s->height(); y += 3)
        for (int x = 0; x < s->width(); x += 3) {
            Color c = s->at(x, y);
            colours.insert(static_cast<std::uint32_t>(c.r * 255) << 16 | static_cast<std::uint32_t>(c.g * 255) << 8 |
                           static_cast<std::uint32_t>(c.b * 255));
        }
    EXPECT_GT(colours.size(), 20u);
}

// Phones have OpenGL ES 3.0: every shader must build and draw there too.
TEST(GlRender, OpenGlEsDrawsTheSameScene) {
    std::string why;
    // Written out instead of using MAKE_SCENE, which has no way to pass the GLES flag.
    auto s = test::GlScene::make(320, 180, why, true);
    if (!s) GTEST_SKIP() << why;
    // Smoke particles and a UI panel join the boxes so that their drawing is exercised on GLES as
    // well.
    ASSERT_EQ(
        s->load(stage(kTwoBoxes + R"(, {"name": "Fx", "components": [{"type": "ParticleSystem", "preset": "smoke"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Panel", "components": [
           {"type": "RectTransform", "anchor": "topLeft", "sizeDelta": [200, 100]}, {"type": "Panel"}]}]})")),
        "");
    // GlScene provides only the renderer, so a test that wants a UI makes the system itself,
    // provides it to the engine and registers it as a draw source.
    auto ui = std::make_shared<UiSystem>(s->engine());
    s->engine().provide<UiSystem>(ui);
    s->renderer().addUiSource(*ui);
    s->frames(3);
    bool textured = false;
    for (auto* r : {s->find("Red")->getComponent<MeshRenderer>()}) {
        std::string error;
        // The texture arrives after three frames have been drawn, so it also covers a texture that
        // is added while the scene is running. fromJson reports failure by a null result, checked
        // through "textured".
        r->material().texture = Texture::fromJson(Json::parse(R"({"pattern": "checker"})"), error);
        textured = r->material().texture != nullptr;
    }
    EXPECT_TRUE(textured);
    // The stage's sun starts without shadows; turning them on brings shadow drawing into this run
    // too.
    s->find("Sun")->getComponent<Light>()->shadows = true;
    s->frames(1);
    s->grab();
    auto* cam = s->find("Main Camera")->getComponent<Camera>();
    Vec3 r = cam->worldToScreenPoint({2, 0, -0.5f}, s->renderer().screenSize());
    EXPECT_TRUE(test::bluish(s->at(static_cast<int>(r.x), 90)));
    // The sky's top colour has a blue of 208/255, about 0.82, so a value below 0.3 can't be bare
    // sky.
    EXPECT_LT(s->at(5, 5).b, 0.3f) << "the dark panel in the corner";
    EXPECT_TRUE(s->engine().log().contains("OpenGL ES")) << "the context really is GLES";
    s->renderer().removeUiSource(*ui);
}

TEST(GlRender, LitFacesDifferSoShapesReadAsSolids) {
    MAKE_SCENE(s, 320, 180);
    // A grey box turned so that the camera sees three of its faces.
    ASSERT_EQ(s->load(stage(R"(, {"name": "Box", "rotation": [25, -35, 0], "scale": [3, 3, 3],
        "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [{"color": "#c0c0c0"}]}]})")),
              "");
    s->frames(1);
    s->grab();
    float lo = 1, hi = 0;
    // Only the middle of the picture is searched, and lo and hi start crossed over: if no grey
    // pixel is found, hi - lo is -1 and the check fails instead of passing on nothing.
    for (int y = 40; y < 140; ++y)
        for (int x = 100; x < 220; ++x) {
            Color c = s->at(x, y);
            if (std::fabs(c.r - c.g) < 0.04f && std::fabs(c.g - c.b) < 0.08f) {  // the grey box, not the blue sky
                lo = std::min(lo, c.r);
                hi = std::max(hi, c.r);
            }
        }
    EXPECT_GT(hi - lo, 0.1f) << "faces turned to and away from the sun get different shades";
}

TEST(GlRender, MaterialSwapsColourChangesAndSeeThroughMaterialsShowNextFrame) {
    MAKE_SCENE(s, 320, 180);
    ASSERT_EQ(s->load(stage(kTwoBoxes)), "");
    s->frames(1);
    auto* red = s->find("Red")->getComponent<MeshRenderer>();
    auto green = std::make_shared<Material>();
    green->color = {0.1f, 0.85f, 0.2f, 1};
    // Replaces the whole material, while the blue box below has its own material edited in place.
    // Neither way needs a further call before the next frame shows it.
    red->setMaterial(green);
    s->frames(1);
    s->grab();
    EXPECT_TRUE(test::greenish(s->at(110, 90)));

    s->find("Blue")->getComponent<MeshRenderer>()->material().color = {0.9f, 0.1f, 0.1f, 1};
    s->frames(1);
    s->grab();
    EXPECT_TRUE(test::reddish(s->at(210, 90)));
    // Kept as the opaque reference: the see-through box is compared with this same pixel, so only
    // the blending differs between the two.
    Color solid = s->at(210, 90);

    // See-through: the sky shows through a half-transparent box.
    Material& m = s->find("Blue")->getComponent<MeshRenderer>()->material();
    m.blend = BlendMode::Transparent;
    m.color.a = 0.4f;
    // Mode and alpha are both changed before this single frame, so the picture shows their joint
    // effect.
    s->frames(1);
    s->grab();
    Color glass = s->at(210, 90);
    EXPECT_GT(glass.b, solid.b + 0.2f) << "the blue sky behind mixes in";
    EXPECT_GT(glass.r, glass.b - 0.5f) << "and the red glass still tints it";
}

TEST(GlRender, ScrollingTheTextureOffsetMovesThePattern) {
    MAKE_SCENE(s, 320, 180);
    // A 4 x 4 unlit board facing the camera, two vertical black/white stripes across it.
    ASSERT_EQ(s->load(stage(R"(, {"name": "Board", "rotation": [-90, 0, 0], "components": [{"type": "MeshRenderer",
        "mesh": {"shape": "plane", "size": [4, 4]}, "materials": [{"shader": "unlit", "doubleSided": true,
        "texture": {"pattern": "stripes", "count": 2, "colors": ["#ffffff", "#000000"], "smooth": false}}]}]})")),
              "");
    auto* board = s->find("Board")->getComponent<MeshRenderer>();
    // Draws a new frame for each reading, so an offset set just before is in the picture. The
    // board is about 99 pixels wide and holds two periods, which makes each stripe about 25
    // pixels; ten pixels left of the centre stays clear of the stripe edges.
    auto brightness = [&] {
        s->frames(1);
        s->grab();
        Color c = s->at(160 - 10, 90);
        return (c.r + c.g + c.b) / 3;
    };
    float start = brightness();
    board->material().mainTextureOffset = {0.25f, 0};  // half a stripe period
    float half = brightness();
    board->material().mainTextureOffset = {0.5f, 0};  // a whole period: the same picture
    float whole = brightness();
    // The board is unlit and its stripes have hard edges, so half a period swaps near white for
    // near black and the gap can be asked to be as large as 0.7.
    EXPECT_GT(std::fabs(start - half), 0.7f) << start << " vs " << half;
    EXPECT_NEAR(start, whole, 0.05f);
}

TEST(GlRender, ShadowsDarkenTheGroundUnderABox) {
    MAKE_SCENE(s, 320, 180);
    // The sun points straight down, so the slab's shadow lies directly below it, within 1 unit of
    // the origin each way. The spot at x = 4.5 is far outside that.
    ASSERT_EQ(s->load(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 6, -8], "rotation": [35, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "shadowStrength": 1}]},
      {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": {"shape": "plane", "size": [40, 40]}, "materials": [{"color": "#a0a0a0"}]}]},
      {"name": "Box", "position": [0, 2, 0], "scale": [2, 0.3, 2], "components": [{"type": "MeshRenderer", "mesh": "box"}]}]})"),
              "");
    s->frames(1);
    // Where the ground under the box lands on screen, and a spot well beside it.
    auto* cam = s->find("Main Camera")->getComponent<Camera>();
    Vec2 size = s->renderer().screenSize();
    // The camera sees the ground right under the box past the box's front edge.
    Vec3 under = cam->worldToScreenPoint({0, 0, 0}, size), beside = cam->worldToScreenPoint({4.5f, 0, 0}, size);
    s->grab();
    // The line of sight from (0, 6, -8) to the origin passes height 2 at z = -2.67, in front of
    // the slab's edge at z = -1, so this pixel is ground and not slab.
    Color shade = s->at(static_cast<int>(under.x), static_cast<int>(under.y));
    Color lit = s->at(static_cast<int>(beside.x), static_cast<int>(beside.y));
    EXPECT_LT(shade.r, lit.r - 0.15f) << shade.r << " vs " << lit.r;

    s->find("Sun")->getComponent<Light>()->shadows = false;
    s->frames(1);
    s->grab();
    Color unshaded = s->at(static_cast<int>(under.x), static_cast<int>(under.y));
    // "lit" still comes from the frame with shadows: with them off, the spot under the slab must
    // match ground that was sunlit all along.
    EXPECT_NEAR(unshaded.r, lit.r, 0.05f);
}

TEST(GlRender, AnyWindowShapeKeepsSquaresSquare) {
    // Wide, tall and square windows. Each pass has its own scope, so the scene and its context are
    // gone before the next window is made.
    for (auto [w, h] : {std::pair{320, 180}, std::pair{180, 320}, std::pair{256, 256}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        MAKE_SCENE(s, w, h);
        ASSERT_EQ(
            s->load(stage(
                R"(, {"name": "Square", "components": [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": [2, 2, 0.1]},
            "materials": [{"shader": "unlit", "color": "#ff0000"}]}]})")),
            "");
        s->frames(1);
        s->grab();
        // The bounds start inside out, so the first red pixel sets all four; a maxX still at -1
        // means that none was found.
        int minX = w, maxX = -1, minY = h, maxY = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (test::reddish(s->at(x, y))) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        ASSERT_GE(maxX, 0);
        // Only the proportion is checked, as the size in pixels varies with the window: about 50
        // each way at 320 x 180. Two pixels allow for rounding at both edges.
        EXPECT_NEAR(maxX - minX, maxY - minY, 2);
        EXPECT_NEAR((minX + maxX) / 2.0, w / 2.0, 2);
    }
}

TEST(GlRender, ManyCopiesOfAMeshAreDrawnTogether) {
    MAKE_SCENE(s, 320, 180);
    // The stage is parsed back into JSON so that the boxes can be appended as objects instead of
    // being pasted together as text.
    Json objects = Json::parse(stage(""))["objects"];
    // A 20 x 20 grid: box 45 stands at x = -5, y = -8. At z = 30 the camera sees about 14 units up
    // and down and 25 to each side, so all the boxes are in view and none is missing from the
    // instance count through culling.
    for (int i = 0; i < 400; ++i)
        objects.push_back({{"name", "B" + std::to_string(i)},
                           {"position", {i % 20 - 10, i / 20 - 10, 30}},
                           {"components",
                            {{{"type", "MeshRenderer"},
                              {"mesh", "box"},
                              {"materials", {{{"color", i % 2 ? "#ff0000" : "#00ff00"}}}}}}}});
    ASSERT_EQ(s->load(Json{{"objects", objects}}.dump()), "");
    s->frames(1);
    const RenderStats& st = s->renderer().stats();
    EXPECT_EQ(st.instances, 400);
    EXPECT_LE(st.drawCalls, 3) << "one instanced draw for the boxes (own materials change colour, not the batch)";
}

// The UI over the 3D view: the fill amount of a real UI image, rounded corners, clip rects.
TEST(GlRender, UiFillAmountRoundedCornersAndClipping) {
    MAKE_SCENE(s, 320, 180);
    // With scaleWithScreen off, the bar's 200 x 40 are window pixels, which the sample points
    // below rely on.
    ASSERT_EQ(s->load(stage(
                  R"(, {"name": "Canvas", "components": [{"type": "Canvas", "scaleWithScreen": false}], "children": [
        {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
           "sizeDelta": [200, 40]}, {"type": "Image", "color": "#00ff00", "fillAmount": 0.5}]}]})")),
              "");
    auto ui = std::make_shared<UiSystem>(s->engine());
    s->engine().provide<UiSystem>(ui);
    s->renderer().addUiSource(*ui);
    // Puts quads straight into the draw list, without a canvas, so that the corner radius and the
    // clip rect are tested on known pixels. Rects are x, y, width and height.
    struct Extra : UiDrawSource {
        void buildUi(UiDrawList& out, UiTextureHost&) override {
            UiQuad round;
            round.rect = {10, 10, 60, 40};
            round.color = {1, 1, 0, 1};
            round.cornerRadius = 14;
            out.quads.push_back(round);
            UiQuad clipped;
            clipped.rect = {240, 10, 60, 40};
            clipped.color = {1, 0, 1, 1};
            clipped.clip = {240, 10, 30, 40};
            out.quads.push_back(clipped);
        }
    } extra;
    s->renderer().addUiSource(extra);
    s->frames(1);
    s->grab();
    // The bar spans x 60..260 around the centre line; half of it is filled from the left.
    EXPECT_TRUE(test::greenish(s->at(80, 90)));
    // Half of 200 pixels puts the end of the fill at x = 160; this sample and the next stand 5
    // pixels to either side of it.
    EXPECT_TRUE(test::greenish(s->at(155, 90)));
    EXPECT_FALSE(test::greenish(s->at(165, 90)));
    EXPECT_FALSE(test::greenish(s->at(240, 90)));
    // Rounded: the very corner shows what is behind, the middle of the edge the quad.
    Color corner = s->at(11, 11), edge = s->at(40, 11);
    // With a radius of 14 the corner's arc is centred on (24, 24). Pixel (11, 11) is about 17.7
    // away from it, so outside the quad, while (40, 11) is on the straight part of the top edge.
    EXPECT_FALSE(corner.r > 0.9f && corner.g > 0.9f && corner.b < 0.2f);
    EXPECT_TRUE(edge.r > 0.9f && edge.g > 0.9f && edge.b < 0.2f);
    // Clipped to its left half.
    Color kept = s->at(255, 30), cut = s->at(285, 30);
    EXPECT_TRUE(kept.r > 0.9f && kept.b > 0.9f && kept.g < 0.2f);
    EXPECT_FALSE(cut.r > 0.9f && cut.b > 0.9f && cut.g < 0.2f);
    // "extra" was declared after the scene and so is destroyed before it; taking it out first
    // keeps the renderer from holding a source that no longer exists.
    s->renderer().removeUiSource(extra);
    s->renderer().removeUiSource(*ui);
}

TEST(GlRender, FunctionKeysToggleTheOverlaysAndTheDebugLines) {
    MAKE_SCENE(s, 320, 180);
    ASSERT_EQ(s->load(stage("")), "");
    // The line runs through the origin, which the camera looks straight at, so it crosses the
    // middle pixel (160, 90).
    s->renderer().addDebugLineSource([](std::vector<DebugLineSegment>& out) {
        out.push_back({{-3, 0, 0}, {3, 0, 0}, {1, 0, 1, 1}});
    });
    auto magenta = [&](int x, int y) {
        Color c = s->at(x, y);
        return c.r > 0.8f && c.b > 0.8f && c.g < 0.3f;
    };
    auto press = [](SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);  // the renderer watches events as they are queued
        // The key has done its work by the time it is queued; flushing keeps it from being handled
        // again by a later frame.
        SDL_FlushEvent(SDL_KEYDOWN);
    };
    // A first frame without keys shows that a registered line source alone draws nothing.
    s->frames(1);
    s->grab();
    EXPECT_FALSE(s->renderer().debugView());
    EXPECT_FALSE(magenta(160, 90));
    press(SDLK_F2);
    press(SDLK_F3);
    s->frames(1);
    s->grab();
    EXPECT_TRUE(s->renderer().debugView());
    EXPECT_TRUE(s->renderer().fpsOverlay());
    EXPECT_TRUE(magenta(160, 90)) << "the line across the middle";
    EXPECT_GT(s->renderer().stats().uiQuads, 10) << "the frame-rate panel and its text";
    // The same key again has to turn the view off, so it is a toggle and not just a switch for on.
    press(SDLK_F2);
    s->frames(1);
    EXPECT_FALSE(s->renderer().debugView());
}

TEST(GlRender, ScreenshotIsThePictureOnScreen) {
    MAKE_SCENE(s, 320, 180);
    ASSERT_EQ(s->load(stage(kTwoBoxes)), "");
    s->frames(2);
    // The process id in the name keeps test runs at the same time from overwriting each other's
    // file.
    std::string path =
        (std::filesystem::temp_directory_path() / ("vantrel-shot-" + std::to_string(::getpid()) + ".png")).string();
    std::string error;
    ASSERT_TRUE(s->renderer().saveScreenshot(path, error)) << error;
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds, which the pixel arithmetic below depends on; n
    // receives the file's own channel count.
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(png);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    // No frame is drawn between the screenshot and this grab, so both must show the same picture.
    s->grab();
    // A red box, a blue box and the sky near the top: a mirrored or upside-down file, or one with
    // red and blue exchanged, would fail at one of them.
    for (auto [x, y] : {std::pair{110, 90}, std::pair{210, 90}, std::pair{160, 5}}) {
        const unsigned char* p = png + (static_cast<size_t>(y) * 320 + static_cast<size_t>(x)) * 4;
        Color c = s->at(x, y);
        // 0.01 is about two and a half steps of 255.
        EXPECT_NEAR(p[0] / 255.0f, c.r, 0.01f);
        EXPECT_NEAR(p[2] / 255.0f, c.b, 0.01f);
    }
    stbi_image_free(png);
    std::filesystem::remove(path);
    // A folder that doesn't exist has to give false and a readable reason.
    EXPECT_FALSE(s->renderer().saveScreenshot("/nonexistent-dir/x.png", error));
    EXPECT_NE(error.find("can't write"), std::string::npos);
}

}  // namespace
}  // namespace vt
