// The gameplay scene drawn by the real GL renderer (offscreen, no display needed): the countdown,
// riding, the pause, fail, complete (three stars) and rating panels, at 1280x720 and at 854x480.
// Pixels are checked where the panels put their colours. With VANTREL_SCREENSHOT_DIR set, the
// pictures are kept there as PNG files (the README's come from here).
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Options.h"
#include "backends.h"
#include "frontend/MainMenu.h"
#include "gameplay/GamePlayDesign.h"
#include "platform/audio/Audio.h"
#include "platform/input/ScriptedInput.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/WindowRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiSystem.h"
#include "riding/BodyTrigger.h"
#include "riding/Motorcycle_Controller.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;
using MC = Motorcycle_Controller;

// Runs the engine with scripted input, silent audio and a hidden window whose pixels can be read
// back. The constructor returns early when the services or the renderer cannot be set up. ok then
// stays false and why holds the reason, and the tests skip instead of failing, so ok has to be
// checked before anything else is called.
class Screens {
public:
    Screens(int w, int h) : w_(w), h_(h) {
        std::string t = (fs::temp_directory_path() / "vantrel-screens-XXXXXX").string();
        if (mkdtemp(t.data())) dataDir_ = t;
        engine_ = std::make_unique<Engine>(EngineConfig{});
        app::Options o;
        o.dataDir = dataDir_;
        if (!app::installCommonServices(*engine_, o, why)) return;
        input_ = std::make_shared<ScriptedInput>();
        engine_->provide<Input>(input_);
        auto ui = std::make_shared<UiSystem>(*engine_);
        engine_->provide<UiSystem>(ui);
        ui->setScreenSize({static_cast<float>(w), static_cast<float>(h)});
        WindowOptions wo;
        wo.width = w;
        wo.height = h;
        wo.hidden = true;
        wo.vsync = false;
        wo.msaa = 0;
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        renderer_ = createWindowRenderer(*engine_, wo, why);
        if (!renderer_) return;
        engine_->provide<Renderer>(renderer_).addUiSource(*ui);
        engine_->provide<Audio>(Audio::createSilent(*engine_));
        engine_->log().setEcho(false);
        ok = true;
    }
    ~Screens() {
        engine_.reset();
        std::error_code ec;
        if (!dataDir_.empty()) fs::remove_all(dataDir_, ec);
    }

    bool load(int level) {
        // These are statics that outlive a scene, so each load sets them again. Without that, a
        // checkpoint or stars from an earlier level would carry over into the next.
        MainMenu::CurrentLevel = level;
        MainMenu::CurrentBike = 0;
        MainMenu::Currentlives = 3;
        GamePlayDesign::isCheckPointCollected = false;
        GamePlayDesign::isStar = {false, false, false};
        std::string err;
        const bool loaded = engine_->scenes().loadNow(engine_->scenes().indexOf("scene2"), &err);
        EXPECT_TRUE(loaded) << err;
        return loaded;
    }
    void frames(int n) {
        // The step is fixed, so 60 frames are one second of game time however long the drawing
        // takes.
        for (int i = 0; i < n; ++i) engine_->frame(1.0f / 60);
    }
    // Grabs the last frame, keeps it as <name>.png when asked to, and returns nothing.
    void shot(const std::string& name) {
        // The pixels stay in pixels_ until the next grab, and atCanvas reads them from there. A
        // panel therefore has to be shot before its colours are checked.
        std::string error;
        ASSERT_TRUE(renderer_->capturePixels(pixels_, pw_, ph_, error)) << error;
        if (const char* dir = std::getenv("VANTREL_SCREENSHOT_DIR")) {
            const std::string path = std::string(dir) + "/" + name + ".png";
            EXPECT_NE(stbi_write_png(path.c_str(), pw_, ph_, 4, pixels_.data(), pw_ * 4), 0) << path;
        }
    }
    // The colour at a point given in canvas units from the screen's centre (1280x720 reference).
    Color atCanvas(float cx, float cy) const {
        // The scale is the geometric mean of the two screen ratios. At 854x480 that is about
        // 0.667, so the canvas point (-120, -165) lands near pixel (346, 129) when the picture has
        // the window's size. The factors pw_ / w_ and ph_ / h_ allow for a picture of another
        // size. Negative y is up, as row 0 is the top.
        const float scale = std::sqrt((w_ / 1280.0f) * (h_ / 720.0f));
        const int x = static_cast<int>(pw_ / 2.0f + cx * scale * pw_ / w_);
        const int y = static_cast<int>(ph_ / 2.0f + cy * scale * ph_ / h_);
        const std::uint8_t* p =
            &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(pw_) + static_cast<size_t>(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    // As if the countdown had run: the light turns green and the HUD shows.
    void skipCountdown() {
        frames(1);  // the level start sets the countdown going
        level().StartTimer = 0.1f;
        // Ten frames are about 0.17 s, enough to use up the 0.1 s left on the timer.
        frames(10);
    }
    // Makes a trigger tagged as the finish and reports the contact to the rider's body directly,
    // so a level can be finished without riding it.
    void finish() {
        BodyTrigger* body = engine_->world().findObjectOfType<BodyTrigger>();
        ASSERT_NE(body, nullptr);
        GameObject& line = engine_->world().createObject("line");
        line.setTag("Finish");
        auto& c = line.addComponent<BoxCollider>();
        c.isTrigger = true;
        ContactDispatch::triggerEnter(*body, c);
    }
    // Looked up at each call, so after another load it gives the new scene's level.
    GamePlayDesign& level() { return *GamePlayDesign::Instance(); }
    ScriptedInput& input() { return *input_; }

    bool ok = false;
    std::string why;

private:
    int w_, h_;
    std::string dataDir_;
    std::unique_ptr<Engine> engine_;
    std::shared_ptr<ScriptedInput> input_;
    std::shared_ptr<Renderer> renderer_;
    std::vector<std::uint8_t> pixels_;
    int pw_ = 0, ph_ = 0;
};

// The limit on blue keeps white from passing as yellow. Green is judged by its lead over the other
// two channels, so darker shades pass too.
bool yellow(Color c) { return c.r > 0.85f && c.g > 0.65f && c.b < 0.5f; }
bool green(Color c) { return c.g > c.r + 0.2f && c.g > c.b + 0.1f; }
bool white(Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }

TEST(Screens, CountdownRidingAndEveryPanel) {
    Screens s(1280, 720);
    if (!s.ok) GTEST_SKIP() << s.why;
    ASSERT_TRUE(s.load(1));
    s.frames(20);
    s.shot("countdown");
    // The big "3" in the middle of the screen.
    int whiteish = 0;
    // Samples 13 rows of 9 points, 117 in all, from 120 units above the centre down to it. A few
    // white hits are enough, which leaves the test free of the digit's exact shape.
    for (int dy = -60; dy <= 60; dy += 10)
        for (int dx = -40; dx <= 40; dx += 10) whiteish += white(s.atCanvas(static_cast<float>(dx), -60.0f + dy));
    EXPECT_GT(whiteish, 5) << "the countdown digit";

    s.input().keyDown(Key::UpArrow, s.input().nextFrame());
    // About 4.2 s, which takes the level through the rest of its countdown and into the ride.
    s.frames(250);
    s.shot("riding");
    EXPECT_TRUE(s.level().HUD->activeSelf());

    s.level().LevelPause();
    s.frames(20);
    s.shot("pause");
    EXPECT_TRUE(green(s.atCanvas(-120, -70))) << "the resume button";
    // The level is resumed before it is failed, so the next picture is not taken from a paused
    // game.
    s.level().LevelResume();

    MC::crash = true;  // the rider let go, as a crash does
    s.level().LevelFail();
    s.frames(45);
    s.shot("fail");
    EXPECT_TRUE(green(s.atCanvas(-130, -15))) << "the continue button";

    // Loads afresh, since the level above has already failed.
    ASSERT_TRUE(s.load(1));
    s.skipCountdown();
    // The results are put in place after the countdown and before finish(), so that they are there
    // when the finish is handled.
    BodyTrigger::Star = 3;
    MC::fFlip = 1;
    MC::bFlip = 2;
    GamePlayDesign::timeS = 41;
    s.finish();
    s.level().Complete();  // the scheduled one would come 4 s later
    // 75 frames are 1.25 s, time for the panel and its stars to appear before the picture is
    // taken.
    s.frames(75);
    s.shot("complete");
    for (float x : {-120.0f, 0.0f, 120.0f}) EXPECT_TRUE(yellow(s.atCanvas(x, -165))) << "star at " << x;

    ASSERT_TRUE(s.load(5));
    s.skipCountdown();
    s.finish();
    s.level().Star4();
    s.level().RateUs1();
    s.frames(5);
    s.shot("rateus");
    // The five rating stars are 100 units apart, from -200 to 200. Four of them lit and the fifth
    // not shows that the choice of four was drawn, and not simply a full row.
    for (float x : {-200.0f, -100.0f, 0.0f, 100.0f}) EXPECT_TRUE(yellow(s.atCanvas(x, -40))) << "rating star at " << x;
    EXPECT_FALSE(yellow(s.atCanvas(200, -40))) << "the fifth stays empty";
}

TEST(Screens, PanelsOnASmallPhone) {
    Screens s(854, 480);
    if (!s.ok) GTEST_SKIP() << s.why;
    ASSERT_TRUE(s.load(1));
    s.skipCountdown();
    BodyTrigger::Star = 3;
    s.finish();
    s.level().Complete();
    s.frames(75);
    s.shot("complete_854x480");
    // The same canvas points as at 1280x720. They hit the stars here only if the panel scales with
    // the screen as atCanvas does.
    for (float x : {-120.0f, 0.0f, 120.0f}) EXPECT_TRUE(yellow(s.atCanvas(x, -165))) << "star at " << x;
    ASSERT_TRUE(s.load(1));
    s.skipCountdown();
    s.level().LevelFail();
    s.frames(45);
    s.shot("fail_854x480");
    EXPECT_TRUE(green(s.atCanvas(-130, -15))) << "the continue button";
}

}  // namespace
}  // namespace vt::test
