// --screenshot FILE after --frames N, from the game binary itself, with SDL's offscreen driver
// (no display server needed); refused headless and for paths that can't be written.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GlTestSupport.h"
#include "SceneTestContext.h"

namespace vt {
namespace {

// Starts the built game binary through a shell and judges it from outside: by its exit code, the
// text it printed and the PNG it left. Each test gets a temporary directory named after the
// process id, which holds the log, the game's data and the images, and is removed afterwards.
// Every start goes through run(), which overwrites the log of the one before.
class ScreenshotOption : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("vantrel-shot-opt-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Gives the exit code, or -1 if the shell did not exit normally. The shell splits args, so a
    // path inside it needs its own quotes.
    int run(const std::string& args, std::string* output = nullptr) {
        std::string log = (dir_ / "out.txt").string();
        std::string cmd = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '" + std::string(VANTREL_BINARY) +
                          "' --content '" + test::testPath("platform/render/gl/fixtures/content") + "' --data-dir '" +
                          dir_.string() + "' " + args + " >'" + log + "' 2>&1";
        int status = std::system(cmd.c_str());
        if (output) {
            std::ifstream in(log);
            output->assign(std::istreambuf_iterator<char>(in), {});
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::path dir_;
};

TEST_F(ScreenshotOption, WritesThePngOfTheLastFrame) {
    // Only meaningful where a GL context can be made at all.
    std::string why;
    // A throwaway scene that only probes for GL; the binary makes its own context.
    if (!test::GlScene::make(64, 64, why)) GTEST_SKIP() << why;
    std::string png = (dir_ / "shot.png").string(), out;
    ASSERT_EQ(run("--frames 3 --screenshot '" + png + "'", &out), 0) << out;
    int w = 0, h = 0, n = 0;
    // Asking for 3 channels fixes the stride at 3 bytes a pixel, whatever the file holds; n
    // receives the file's own count.
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_TRUE(px) << out;
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    auto at = [&](int x, int y) {
        return Color{px[(y * w + x) * 3] / 255.0f, px[(y * w + x) * 3 + 1] / 255.0f, px[(y * w + x) * 3 + 2] / 255.0f,
                     1};
    };
    // Row 0 is the top. Here x is 440 and y 360, so red sits at byte (360 * 1280 + 440) * 3 =
    // 1383720.
    EXPECT_TRUE(test::reddish(at(w / 2 - 200, h / 2)));
    EXPECT_TRUE(test::bluish(at(w / 2 + 200, h / 2)));
    EXPECT_TRUE(test::bluish(at(w / 2, 2))) << "sky at the top";
    stbi_image_free(px);
    EXPECT_NE(out.find("RENDER: screenshot written to"), std::string::npos) << out;
}

// This test never skips, so the refusals must come with or without GL. Matching the message as
// well as code 2 tells the three reasons apart.
TEST_F(ScreenshotOption, RefusedWhereItCannotWork) {
    std::string out;
    EXPECT_EQ(run("--headless --frames 3 --screenshot '" + (dir_ / "x.png").string() + "'", &out), 2);
    EXPECT_NE(out.find("--screenshot needs the window"), std::string::npos) << out;
    EXPECT_EQ(run("--frames 3 --screenshot /nonexistent-dir/x.png", &out), 2);
    EXPECT_NE(out.find("cannot write the screenshot file"), std::string::npos) << out;
    EXPECT_EQ(run("--frames 0 --screenshot '" + (dir_ / "y.png").string() + "'", &out), 2);
    EXPECT_NE(out.find("needs at least one frame"), std::string::npos) << out;
}

}  // namespace
}  // namespace vt
