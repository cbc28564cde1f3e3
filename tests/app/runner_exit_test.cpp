// What a run reports at its end: a settings save that fails at exit, or a picture that could not
// be written, fails the run instead of passing for a success.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Runner.h"
#include "platform/render/Renderer.h"
#include "platform/store/SettingsStore.h"

namespace {

std::string tempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "vantrel-exit-XXXXXX").string();
    return mkdtemp(t.data()) ? t : "";
}

TEST(RunnerExit, AFailedExitTimeSaveFailsTheRun) {
    std::string dir = tempDir();
    ASSERT_FALSE(dir.empty());
    app::Options o;
    o.headless = true;
    o.frames = 2;
    o.dataDir = dir;
    app::Runner runner(o);
    std::string error;
    ASSERT_TRUE(runner.init(error)) << error;
    auto* store = runner.engine().service<vt::SettingsStore>();
    ASSERT_NE(store, nullptr);
    // Something stands where the file must go: the save cannot complete.
    std::filesystem::create_directories(store->path() + "/in-the-way");
    store->setInt("coins", 5000);
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner.run(), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the settings could not be saved"), std::string::npos) << err;
    // With the way clear, the same store saves.
    std::filesystem::remove_all(store->path());
    EXPECT_TRUE(store->save());
    std::filesystem::remove_all(dir);
}

TEST(RunnerExit, AScreenshotOnAFullDiskIsNotWritten) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::vector<std::uint8_t> px(64 * 64 * 4, 200);
    std::string error;
    EXPECT_FALSE(vt::Renderer::writePng("/dev/full", px, 64, 64, error));
    EXPECT_NE(error.find("can't write '/dev/full'"), std::string::npos) << error;
    // The same picture where there is room.
    std::string dir = tempDir();
    EXPECT_TRUE(vt::Renderer::writePng(dir + "/shot.png", px, 64, 64, error)) << error;
    EXPECT_GT(std::filesystem::file_size(dir + "/shot.png"), 0u);
    std::filesystem::remove_all(dir);
}

}  // namespace
