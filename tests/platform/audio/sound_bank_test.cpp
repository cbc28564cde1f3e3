// The synthesized clips, measured from their samples.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/SoundBank.h"
#include "platform/audio/WavFile.h"

namespace vt {
namespace {

const char* kNames[] = {"engine",      "music",     "bone_crack", "hit",    "crowd_ooh", "crowd_cheer",
                        "star_pickup", "explosion", "checkpoint", "dialog", "click"};

// One bank for the whole file: synthesis is the slow part.
SoundBank& bank() {
    static SoundBank b;
    return b;
}

struct Levels {
    double peak = 0, rms = 0, mean = 0;
    int longestFullScaleRun = 0;
};

Levels measure(const ClipPcm& pcm, int channel) {
    Levels l;
    int run = 0;
    double sum = 0, sq = 0;
    const std::size_t n = pcm.frames();
    for (std::size_t i = 0; i < n; ++i) {
        double v = pcm.samples[i * pcm.channels + channel] / 32768.0;
        l.peak = std::max(l.peak, std::fabs(v));
        sum += v;
        sq += v * v;
        run = std::fabs(v) > 0.999 ? run + 1 : 0;
        l.longestFullScaleRun = std::max(l.longestFullScaleRun, run);
    }
    l.mean = sum / n;
    l.rms = std::sqrt(sq / n);
    return l;
}

TEST(SoundBank, EveryNamedClipIsMadeAudibleWithoutClipping) {
    ASSERT_EQ(bank().clips().size(), std::size(kNames));
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const ClipInfo* info = bank().find(name);
        ASSERT_NE(info, nullptr);
        const ClipPcm* pcm = bank().pcm(name);
        ASSERT_NE(pcm, nullptr);
        EXPECT_EQ(pcm->frames(), info->frames);
        EXPECT_EQ(pcm->channels, info->channels);
        EXPECT_EQ(pcm->sampleRate, 44100);
        EXPECT_GT(info->length(), 0.05f);
        for (int c = 0; c < pcm->channels; ++c) {
            Levels l = measure(*pcm, c);
            EXPECT_GT(l.rms, 0.03) << "too quiet";  // about -30 dBFS
            EXPECT_LT(l.peak, 0.98) << "clips";
            EXPECT_EQ(l.longestFullScaleRun, 0);
            EXPECT_LT(std::fabs(l.mean), 0.01) << "DC offset";
        }
    }
    EXPECT_EQ(bank().pcm("no such clip"), nullptr);
    EXPECT_EQ(bank().find("no such clip"), nullptr);
}

TEST(SoundBank, LoopsAreSeamlessAndOneShotsStartAndEndInSilence) {
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const ClipPcm& pcm = *bank().pcm(name);
        const std::size_t n = pcm.frames();
        for (int c = 0; c < pcm.channels; ++c) {
            auto at = [&](std::size_t i) { return pcm.samples[i * pcm.channels + c] / 32768.0; };
            if (bank().find(name)->loop) {
                // The step from the last sample back to the first is no bigger than the steps the
                // clip makes anyway (its 99th percentile): no click at the seam.
                std::vector<double> steps;
                for (std::size_t i = 1; i < n; ++i) steps.push_back(std::fabs(at(i) - at(i - 1)));
                std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
                EXPECT_LE(std::fabs(at(0) - at(n - 1)), steps[steps.size() * 99 / 100]);
            } else {
                EXPECT_LT(std::fabs(at(0)), 0.01);
                EXPECT_LT(std::fabs(at(n - 1)), 0.01);
            }
        }
    }
}

// The engine must stay a pitched tone when its playback rate changes: it repeats every firing
// (630 samples) far more than at any unrelated lag.
TEST(SoundBank, EngineLoopIsAHarmonicMotorTone) {
    const ClipPcm& pcm = *bank().pcm("engine");
    auto corr = [&](std::size_t lag) {
        double xy = 0, xx = 0;
        for (std::size_t i = 0; i < pcm.frames(); ++i) {
            double a = pcm.samples[i], b = pcm.samples[(i + lag) % pcm.frames()];
            xy += a * b;
            xx += a * a;
        }
        return xy / xx;
    };
    EXPECT_GT(corr(630), 0.8);
    EXPECT_GT(corr(1260), 0.8);
    EXPECT_LT(corr(315), 0.5);
}

TEST(SoundBank, SynthesisIsDeterministicWhetherLazyOrInBackground) {
    SoundBank other;
    other.prepareInBackground();
    for (const char* name : {"engine", "crowd_cheer", "explosion"}) {
        EXPECT_EQ(other.pcm(name)->samples, bank().pcm(name)->samples) << name;
        EXPECT_TRUE(other.ready(name));
    }
}

// Writes every clip as a WAV file for listening: into $VANTREL_SOUND_DUMP_DIR when set, else a
// temporary folder that is removed. Reading them back checks the writer and reader.
TEST(SoundBank, ClipsDumpToWavFilesThatReadBackExactly) {
    const char* dir = std::getenv("VANTREL_SOUND_DUMP_DIR");
    // A folder of this process's own: test runs of several build trees at once would share one.
    const std::string own = "-" + std::to_string(::getpid());
    std::filesystem::path out =
        dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path() / ("vantrel-sounds-test" + own);
    std::filesystem::create_directories(out);
    for (const char* name : kNames) {
        const std::string path = (out / (std::string(name) + ".wav")).string();
        ASSERT_TRUE(writeWav(path, *bank().pcm(name))) << path;
        auto back = readWav(path);
        ASSERT_TRUE(back.has_value()) << path;
        EXPECT_EQ(back->channels, bank().pcm(name)->channels);
        EXPECT_EQ(back->sampleRate, 44100);
        EXPECT_EQ(back->samples, bank().pcm(name)->samples) << path;
    }
    if (!dir)
        std::filesystem::remove_all(out);
    else
        std::printf("sound bank written to %s\n", out.c_str());
    EXPECT_FALSE(readWav((out / "missing.wav").string()).has_value());
    // Damaged files read as nothing rather than as noise or a crash.
    const std::string bad = (std::filesystem::temp_directory_path() / ("vantrel-bad" + own + ".wav")).string();
    const std::string good = (std::filesystem::temp_directory_path() / ("vantrel-good" + own + ".wav")).string();
    ASSERT_TRUE(writeWav(good, *bank().pcm("click")));
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (std::size_t keep : {std::size_t(0), std::size_t(11), std::size_t(30)}) {
        std::ofstream(bad, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(keep));
        EXPECT_FALSE(readWav(bad).has_value()) << keep << " bytes";
    }
    std::string eightBit = bytes;
    eightBit[34] = 8;  // bits per sample
    std::ofstream(bad, std::ios::binary | std::ios::trunc) << eightBit;
    EXPECT_FALSE(readWav(bad).has_value());
    std::filesystem::remove(bad);
    std::filesystem::remove(good);
}

}  // namespace
}  // namespace vt
