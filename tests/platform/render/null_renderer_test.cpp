// The headless renderer records what a frame would show; the frame builder culls per camera and
// takes sun, ambient light, fog and sky from the scene.
#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/Sky.h"

namespace vt {
namespace {

// Loads one small scene and checks what the headless renderer makes of it. record() sums up the
// last frame run, so a change to the scene needs runFrames before it shows there; capture()
// returns the full frame with views, items, lights and fog, and reflects camera changes without
// another run. The objects are placed so that the main camera has something ahead, behind, far to
// the side, on another layer and inactive. The interface test at the end uses no scene and plugs
// in a drawing source of its own.
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -10], "components": [{"type": "Camera", "fieldOfView": 50}]},
  {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "intensity": 0.5, "color": [1, 1, 1]}]},
  {"name": "Fill", "components": [{"type": "Light", "lightType": "ambient", "color": [0.1, 0.2, 0.3]}]},
  {"name": "Sky", "components": [{"type": "Sky", "ambientFromSky": false, "ambientSky": [0.5, 0.5, 0.5], "ambientGround": [0.2, 0.2, 0.2],
     "fogStart": 10, "fogEnd": 90, "skybox": {"name": "Day", "shader": "sky", "colors": {"horizon": "#ff8000"}}}]},
  {"name": "Front", "position": [0, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "box"}]},
  {"name": "Behind", "position": [0, 0, -20], "components": [{"type": "MeshRenderer", "mesh": "box"}]},
  {"name": "FarLeft", "position": [-60, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "box"}]},
  {"name": "OtherLayer", "layer": "Props", "position": [1, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "box"}]},
  {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer", "mesh": "box"}]}
]})";

// Fetches the engine's renderer as its headless type; the cast gives null if another kind is
// installed. The reference comes from the engine inside ctx, so ctx must stay alive while it is
// used.
NullRenderer& renderer(test::SceneTestContext& ctx) {
    auto* r = dynamic_cast<NullRenderer*>(ctx.engine().service<Renderer>());
    EXPECT_TRUE(r) << "the headless backends install the null renderer";
    return *r;
}

TEST(NullRenderer, RecordsRenderersCameraAndTheSkyInUse) {
    test::SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(kScene), "");
    ctx.runFrames(1);
    NullRenderer& r = renderer(ctx);
    EXPECT_TRUE(r.headless());
    // Front, Behind, FarLeft and OtherLayer. The count ignores culling, since the camera sees only
    // two of them.
    EXPECT_EQ(r.record().renderers, 4) << "the inactive one doesn't count";
    EXPECT_EQ(r.record().cameras, 1);
    EXPECT_TRUE(r.record().hasMainCamera);
    EXPECT_EQ(r.record().mainCameraName, "Main Camera");
    EXPECT_EQ(r.record().cameraPosition, (Vec3{0, 2, -10}));
    EXPECT_EQ(r.record().fieldOfView, 50);
    EXPECT_EQ(r.record().skybox, "Day");

    // The game switches skies at run time; disabling a renderer takes it out of the frame.
    auto sea = std::make_shared<Material>();
    sea->name = "SeaSkyBox";
    sea->shader = "sky";
    Sky::of(ctx.world()).skybox = sea;
    ctx.find("Front")->getComponent<MeshRenderer>()->setEnabled(false);
    ctx.find("Main Camera")->transform().setPosition({3, 2, -10});
    ctx.runFrames(1);
    EXPECT_EQ(r.record().skybox, "SeaSkyBox");
    EXPECT_EQ(r.record().renderers, 3);
    EXPECT_EQ(r.record().cameraPosition, (Vec3{3, 2, -10}));
    EXPECT_EQ(r.record().frame, ctx.engine().frames());

    // A camera with its own sky (a garage backdrop) shows that one instead.
    auto studio = std::make_shared<Material>();
    studio->name = "Studio";
    // The camera's own material wins for its view and for the recorded name, but the frame's
    // skybox still holds the scene's.
    ctx.find("Main Camera")->getComponent<Camera>()->skybox = studio;
    ctx.runFrames(1);
    EXPECT_EQ(r.record().skybox, "Studio");
    EXPECT_EQ(r.capture().views.at(0).skybox, studio);
    EXPECT_EQ(r.capture().skybox, sea) << "the scene's sky is unchanged";

    std::string error;
    // Nothing is drawn, so there is no picture to save; the call has to return false with a
    // reason.
    EXPECT_FALSE(r.saveScreenshot("/tmp/never.png", error));
    EXPECT_NE(error.find("headless"), std::string::npos);
}

TEST(NullRenderer, CaptureShowsWhatEachCameraSees) {
    test::SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(kScene), "");
    ctx.runFrames(1);
    const RenderFrame& f = renderer(ctx).capture();
    ASSERT_EQ(f.views.size(), 1u);
    // visible holds indices into the frame's items. The names are sorted so that the expected
    // lists don't depend on the order of those items.
    auto names = [&](const ViewSetup& v) {
        std::vector<std::string> out;
        for (int i : v.visible) out.push_back(f.items[static_cast<size_t>(i)].renderer->gameObject().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    // The camera stands at z -10 looking along +z. Behind is at z -20, at its back, and FarLeft is
    // 60 to the side at a distance of 10, about 80 degrees off the axis, far outside a 50 degree
    // view.
    EXPECT_EQ(names(f.views[0]), (std::vector<std::string>{"Front", "OtherLayer"}));
    EXPECT_EQ(f.views[0].width, 1280);
    EXPECT_NEAR(f.views[0].aspect, 1280.0f / 720.0f, 1e-5f);

    // A camera that leaves out the Props layer.
    auto& cam = *ctx.find("Main Camera")->getComponent<Camera>();
    // The mask has one bit per layer; inverting a single set bit removes Props and keeps the other
    // layers.
    cam.cullingMask = ~(1 << ctx.engine().layers().index("Props"));
    EXPECT_EQ(names(renderer(ctx).capture().views[0]), (std::vector<std::string>{"Front"}));

    // A second camera drawn on top (higher depth) in the right half, looking back.
    GameObject& rear = ctx.world().createObject("Rear View");
    rear.transform().setPosition({0, 0, 20});
    // Half a turn makes it look along -z, so from z 20 both Front at 0 and Behind at -20 lie
    // ahead.
    rear.transform().setEulerAngles({0, 180, 0});
    auto& rc = rear.addComponent<Camera>();
    rc.depth = 5;
    rc.clearFlags = "depth";
    rc.viewportX = 0.5f;
    rc.viewportW = 0.5f;
    cam.depth = 1;
    const RenderFrame& two = renderer(ctx).capture();
    ASSERT_EQ(two.views.size(), 2u);
    EXPECT_EQ(two.views[0].camera, &cam) << "lower depth draws first";
    // The viewport is given in fractions of the output: 0.5 of 1280 is 640, for both the left edge
    // and the width. The height stays at 720, which is why the aspect halves.
    EXPECT_EQ(two.views[1].x, 640);
    EXPECT_EQ(two.views[1].width, 640);
    EXPECT_NEAR(two.views[1].aspect, 640.0f / 720.0f, 1e-5f);
    // OtherLayer is back in the list because the mask changed above belongs to the main camera
    // alone.
    EXPECT_EQ(names(two.views[1]), (std::vector<std::string>{"Behind", "Front", "OtherLayer"}))
        << "it looks the other way";
}

TEST(NullRenderer, LightsFogAndSkyComeFromTheScene) {
    test::SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(kScene), "");
    ctx.runFrames(1);
    const RenderFrame& f = renderer(ctx).capture();
    EXPECT_TRUE(f.light.hasSun);
    EXPECT_NEAR(f.light.sunDirection.y, -1, 1e-5f) << "pitched 90 degrees down: the sun shines straight down";
    // White times the intensity of 0.5.
    EXPECT_NEAR(f.light.sunColor.r, 0.5f, 1e-6f);
    EXPECT_NEAR(f.light.ambientSky.g, 0.5f + 0.2f, 1e-6f) << "the ambient light adds to the sky's";
    // The ambient light's colour is added channel by channel to the ground as well as the sky:
    // blue is 0.2 from the Sky component and 0.3 from Fill.
    EXPECT_NEAR(f.light.ambientGround.b, 0.2f + 0.3f, 1e-6f);
    EXPECT_TRUE(f.fog.enabled);
    // The hex value 80 is 128, so the green channel is 128 / 255 and not exactly 0.5.
    EXPECT_EQ(f.fog.color, (Color{1, 128 / 255.0f, 0, 1})) << "fog takes the sky's horizon";
    EXPECT_EQ(f.fog.start, 10);
    EXPECT_EQ(f.skybox->name, "Day");
}

TEST(NullRenderer, UiSourcesAreAskedWhenRecordingAndGetTextures) {
    test::SceneTestContext ctx;
    // Draws one quad and counts how often it is asked. Its texture is created on the first call
    // and the id kept, with 0 meaning none yet, so later frames don't create it again.
    struct Source : UiDrawSource {
        TextureId tex = 0;
        int calls = 0;
        void buildUi(UiDrawList& out, UiTextureHost& host) override {
            ++calls;
            if (!tex) {
                std::uint8_t px[4] = {255, 255, 255, 255};
                tex = host.createTexture(1, 1, 4, px, true);
            }
            UiQuad q;
            q.rect = {0, 0, host.screenSize().x / 2, 10};
            q.texture = tex;
            out.quads.push_back(q);
        }
    } source;
    NullRenderer& r = renderer(ctx);
    r.addUiSource(source);
    ctx.runFrames(1);
    EXPECT_EQ(source.calls, 0) << "not built while not recording: long headless runs stay fast";
    r.recordUi = true;
    ctx.runFrames(2);
    // One call for each of the two frames.
    EXPECT_EQ(source.calls, 2);
    ASSERT_GE(r.lastUi().quads.size(), 1u);
    // Looks at the last quad because other sources may have added theirs before it. Its width is
    // half the 1280 pixel screen.
    EXPECT_EQ(r.lastUi().quads.back().rect.w, 640);
    EXPECT_EQ(r.textures().at(source.tex).channels, 4);
    // source is declared after ctx and so destroyed before it; taking it out here keeps the
    // renderer from holding a reference to a dead object.
    r.removeUiSource(source);
    ctx.runFrames(1);
    EXPECT_EQ(source.calls, 2);
}

}  // namespace
}  // namespace vt
