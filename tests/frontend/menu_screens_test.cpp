// The menu's screens drawn by the GL renderer (offscreen, no display needed): the garage shows
// the showroom, not the menu's backdrop, and the front buttons are drawn where they are touched.
// With VANTREL_SCREENSHOT_DIR set, each screen is also written there as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "MenuTestSupport.h"
#include "backends.h"
#include "platform/audio/Audio.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/WindowRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace vt::test {
namespace {

// Runs the real menu scene with the GL renderer and keeps the last captured picture. Use it in the
// order make, frames, grab; at, centreOf and pixels then read that capture and not the live
// screen, so they go stale as soon as the menu moves on.
class MenuWindow {
public:
    // Gives null and puts the reason in why when the services, the renderer or the scene cannot be
    // set up. The half-built object is destroyed on that path too, which removes its directory.
    static std::unique_ptr<MenuWindow> make(int w, int h, std::string& why) {
        auto m = std::unique_ptr<MenuWindow>(new MenuWindow());
        // The process id keeps parallel runs apart. Windows made within one process share the
        // path, so one must be destroyed before the next is made.
        m->dir_ = std::filesystem::temp_directory_path() / ("vantrel-menu-gl-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m->dir_);
        m->engine_ = std::make_unique<Engine>(EngineConfig{VANTREL_CONTENT_DIR});
        app::Options o;
        o.dataDir = m->dir_.string();
        if (!app::installCommonServices(*m->engine_, o, why)) return nullptr;
        m->engine_->provide<Input>(std::make_shared<ScriptedInput>());
        auto ui = std::make_shared<UiSystem>(*m->engine_);
        ui->setScreenSize({static_cast<float>(w), static_cast<float>(h)});  // the scripted input has no window
        m->engine_->provide<UiSystem>(ui);
        WindowOptions wo;
        wo.width = w;
        wo.height = h;
        wo.hidden = true;
        wo.vsync = false;
        wo.msaa = 0;
        // A driver already chosen in the environment is kept. This has to come before the renderer
        // is created, which is when the choice counts.
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        m->renderer_ = createWindowRenderer(*m->engine_, wo, why);
        if (!m->renderer_) return nullptr;
        // The interface is registered as a source for drawing, so that captures contain the panels
        // and not just the scene.
        m->engine_->provide<Renderer>(m->renderer_).addUiSource(*ui);
        m->engine_->provide<Audio>(Audio::createSilent(*m->engine_));
        // Stored before the scene loads, because start-up reads them: the gift panel stays closed,
        // and 14 levels select the second backdrop, which covers 13 to 24.
        m->engine_->service<SettingsStore>()->setInt("InitalReward", 1);
        m->engine_->service<SettingsStore>()->setInt("levels", 14);
        m->engine_->service<SettingsStore>()->setInt("coins", 52300);
        std::string err;
        if (!m->engine_->scenes().loadNow(1, &err)) {
            why = err;
            return nullptr;
        }
        return m;
    }
    // The engine is released before its data directory is deleted. The error_code form reports a
    // failed removal without throwing, as a destructor must not throw.
    ~MenuWindow() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Dereferences the search result, so the menu scene must be loaded; make hands out no window
    // without it.
    MainMenu& menu() { return *engine_->world().findObjectOfType<MainMenu>(); }
    void frames(int n) {
        // A fixed step makes animation depend on the frame count alone: 90 frames are 1.5 seconds
        // of game time.
        for (int i = 0; i < n; ++i) engine_->frame(1.0f / 60);
    }
    void grab(const std::string& name) {
        std::string error;
        // Fills the pixels together with their width and height. A failed assertion leaves only
        // this function, so the caller goes on with the previous capture.
        ASSERT_TRUE(renderer_->capturePixels(px_, w_, h_, error)) << error;
        if (const char* dir = std::getenv("VANTREL_SCREENSHOT_DIR")) {
            // The size is part of the name, as in menu-main-854x480.png, so the two sizes do not
            // overwrite each other.
            std::string path =
                std::string(dir) + "/menu-" + name + "-" + std::to_string(w_) + "x" + std::to_string(h_) + ".png";
            EXPECT_TRUE(Renderer::writePng(path, px_, w_, h_, error)) << error;
        }
    }
    Color at(float fx, float fy) const {
        // Points outside the picture are moved to its nearest edge. A capture must exist, since
        // the size is 0 until then and leaves no valid range.
        int x = std::clamp(static_cast<int>(fx), 0, w_ - 1), y = std::clamp(static_cast<int>(fy), 0, h_ - 1);
        // Four bytes per pixel, row after row: at width 854 the point (10, 2) starts at byte (2 *
        // 854 + 10) * 4 = 6872. The stored alpha is ignored.
        const std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
    }
    Color centreOf(const std::string& path) {
        GameObject* o = engine_->world().find(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) return {};
        UiRect r = o->getComponent<RectTransform>()->screenRect();
        // Centred across the width only; the sample lies 15% into the height. A button at y 100
        // with height 60 is read at y 109.
        return at(r.x + r.w / 2, r.y + r.h * 0.15f);
    }
    std::vector<std::uint8_t> pixels() const { return px_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
    std::shared_ptr<Renderer> renderer_;
    std::vector<std::uint8_t> px_;
    int w_ = 0, h_ = 0;
};

// Mean difference per channel over the middle of the screen.
float middleDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int w, int h) {
    double sum = 0;
    long n = 0;
    // Samples every fourth pixel of the middle half in both directions, which leaves out the bars
    // and buttons near the edges. Both pictures must be w by h. The result runs from 0 for equal
    // pictures to 1.
    for (int y = h / 4; y < h * 3 / 4; y += 4)
        for (int x = w / 4; x < w * 3 / 4; x += 4)
            for (int c = 0; c < 3; ++c, ++n) {
                std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4 + c;
                sum += std::abs(int(a[i]) - int(b[i])) / 255.0;
            }
    return static_cast<float>(sum / n);
}

// A range rather than one colour, so shading may vary: (0.9, 0.6, 0.2) passes, while white fails
// on green and blue.
bool orange(Color c) { return c.r > 0.75f && c.g > 0.45f && c.g < 0.75f && c.b < 0.35f; }

TEST(MenuScreens, DrawnAtPhoneAndDesktopSizes) {
    for (auto [w, h] : {std::pair{854, 480}, std::pair{1920, 1080}}) {
        resetMenuStatics();
        std::string why;
        auto m = MenuWindow::make(w, h, why);
        // Skipping returns from the whole test, so if the first size cannot be set up the second
        // is not tried.
        if (!m) GTEST_SKIP() << why;
        m->frames(3);
        m->grab("main");
        EXPECT_TRUE(orange(m->centreOf("Canvas/NewGamePanel/Play"))) << w;
        // A copy, because the next grab overwrites the window's own pixels.
        auto mainPx = m->pixels();

        m->menu().MainMenuButtons("career");
        m->frames(3);
        m->grab("levels");
        // Back to the main panel, so the garage is entered from there.
        m->menu().MainMenuButtons("back");

        m->menu().MainMenuButtons("garage");
        m->frames(90);  // the bike drives in and starts turning
        m->grab("garage");
        // 0.08 is a mean of about 20 out of 255 per channel, more than small moving details would
        // add if the backdrop still covered the middle.
        EXPECT_GT(middleDifference(mainPx, m->pixels(), w, h), 0.08f) << "the showroom shows, not the backdrop";

        m->menu().OpenStore();
        // Three steps forward reach bike 3, whose price tag is sampled below.
        m->menu().MainMenuButtons("nextB");
        m->menu().MainMenuButtons("nextB");
        m->menu().MainMenuButtons("nextB");
        m->frames(60);
        m->grab("store");
        Color buy = m->centreOf("Canvas/StoreUpgradePanel/Buy");
        // Green must lead both other channels by more than 0.1, so a grey or white spot does not
        // pass for the tag.
        EXPECT_TRUE(buy.g > buy.r + 0.1f && buy.g > buy.b + 0.1f) << "the price tag of bike 3 shows";
        m->menu().MainMenuButtons("back");
        m->menu().MainMenuButtons("back");

        m->menu().MainMenuButtons("setting");
        m->frames(3);
        m->grab("settings");
    }
}

}  // namespace
}  // namespace vt::test
