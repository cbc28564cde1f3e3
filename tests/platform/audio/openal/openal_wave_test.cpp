// The OpenAL backend for real: OpenAL Soft's wave writer stands in for a sound card, and the
// recording must hold what was played. Its configuration is read once per process at the first
// OpenAL call, so it is set up before any test runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/WavFile.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"

namespace vt {
namespace {

std::filesystem::path recordingDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("vantrel-openal-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::ofstream(d / "alsoft.conf") << "[general]\ndrivers = wave\nsample-type = int16\n[wave]\nfile = "
                                         << (d / "out.wav").string() << "\n";
        ::setenv("ALSOFT_CONF", (d / "alsoft.conf").c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
        return d;
    }();
    return dir;
}
// Set up before any test (and any OpenAL call); removed when the tests are done.
class RecordingDir : public ::testing::Environment {
public:
    RecordingDir() { recordingDir(); }
    void TearDown() override { std::filesystem::remove_all(recordingDir()); }
};
[[maybe_unused]] ::testing::Environment* const kRecordingDir = ::testing::AddGlobalTestEnvironment(new RecordingDir);

double rms(const ClipPcm& pcm, std::size_t from) {
    double sq = 0;
    std::size_t n = 0;
    for (std::size_t i = from; i < pcm.samples.size(); ++i, ++n)
        sq += (pcm.samples[i] / 32768.0) * (pcm.samples[i] / 32768.0);
    return n ? std::sqrt(sq / n) : 0;
}

// Runs real-time frames: the wave writer mixes at the pace of a sound card.
void runRealTime(Engine& e, double seconds) {
    const auto step = std::chrono::milliseconds(16);
    for (double t = 0; t < seconds; t += 0.016) {
        e.frame(0.016f);
        std::this_thread::sleep_for(step);
    }
}

TEST(OpenAlBackend, WaveDeviceRecordsWhatIsPlayed) {
    const auto wav = recordingDir() / "out.wav";
    {
        Engine e({VANTREL_CONTENT_DIR});
        Audio& audio = e.provide<Audio>(Audio::createWithDevice(e));
        if (std::string(audio.backendName()) != "openal") GTEST_SKIP() << "OpenAL could not open its wave writer";
        e.world().createObject("Camera").setTag("MainCamera");
        AudioSource& src = e.world().createObject("Bike").addComponent<AudioSource>();
        src.loop = true;
        src.clip = "engine";
        // Synthesis runs on worker threads; wait for the clip rather than time it.
        for (int i = 0; i < 500 && !audio.bank().ready("engine"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(audio.bank().ready("engine"));
        runRealTime(e, 0.3);  // silence first
        src.play();
        src.playOneShot("hit");
        runRealTime(e, 0.6);
    }  // closing the device finishes the file
    auto pcm = readWav(wav.string());
    ASSERT_TRUE(pcm.has_value()) << wav;
    ASSERT_GT(pcm->frames(), static_cast<std::size_t>(pcm->sampleRate / 2)) << "the recording is too short";
    // The first 0.2 s are silent, the last part holds the engine.
    const std::size_t quietEnd = static_cast<std::size_t>(pcm->sampleRate * 0.2) * pcm->channels;
    ClipPcm head = *pcm;
    head.samples.resize(quietEnd);
    EXPECT_LT(rms(head, 0), 0.001);
    EXPECT_GT(rms(*pcm, pcm->samples.size() - static_cast<std::size_t>(pcm->sampleRate * 0.3) * pcm->channels), 0.02);
}

TEST(OpenAlBackend, MissingDeviceRunsSilentWithOneLogLine) {
    Engine e({VANTREL_CONTENT_DIR});
    Audio& audio = e.provide<Audio>(Audio::createWithDevice(e, "no such sound device"));
    EXPECT_STREQ(audio.backendName(), "null");
    EXPECT_EQ(e.log().count("AUDIO: device not found, running silent"), 1u);
    AudioSource& src = e.world().createObject("Src").addComponent<AudioSource>();
    src.clip = "click";
    src.play();
    e.frame(0.016f);
    EXPECT_TRUE(src.isPlaying());  // the game sees the same logic, silently
}

}  // namespace
}  // namespace vt
