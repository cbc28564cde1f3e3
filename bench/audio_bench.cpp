// Audio: the cost of making the sound bank (the window start-up pays it on worker threads) and of
// the per-frame audio update with many sources.
#include <benchmark/benchmark.h>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"

namespace {

// One clip, made from scratch each time.
void soundbank_synthesize(benchmark::State& state, const char* clip) {
    for (auto _ : state) {
        vt::SoundBank bank;
        benchmark::DoNotOptimize(bank.pcm(clip));
    }
}
BENCHMARK_CAPTURE(soundbank_synthesize, music, "music")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(soundbank_synthesize, engine, "engine")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(soundbank_synthesize, crowd_cheer, "crowd_cheer")->Unit(benchmark::kMillisecond);

// Every clip one after the other on one thread (the CPU time start-up spends in the background).
void soundbank_synthesize_all_one_thread(benchmark::State& state) {
    for (auto _ : state) {
        vt::SoundBank bank;
        for (const vt::ClipInfo& c : bank.clips()) benchmark::DoNotOptimize(bank.pcm(c.name));
    }
}
BENCHMARK(soundbank_synthesize_all_one_thread)->Unit(benchmark::kMillisecond);

// Wall time until every clip is ready with the background workers.
void soundbank_synthesize_all_background(benchmark::State& state) {
    for (auto _ : state) {
        vt::SoundBank bank;
        bank.prepareInBackground();
        for (const vt::ClipInfo& c : bank.clips()) benchmark::DoNotOptimize(bank.pcm(c.name));
    }
}
BENCHMARK(soundbank_synthesize_all_background)->Unit(benchmark::kMillisecond)->UseRealTime();

// A headless frame's audio update with 100 positional looping sources.
void audio_update_100_sources(benchmark::State& state) {
    vt::Engine engine({VANTREL_CONTENT_DIR});
    vt::Audio& audio = engine.provide<vt::Audio>(vt::Audio::createSilent(engine));
    engine.world().createObject("Camera").setTag("MainCamera");
    for (int i = 0; i < 100; ++i) {
        auto& s = engine.world().createObject("S" + std::to_string(i)).addComponent<vt::AudioSource>();
        s.gameObject().transform().setPosition({static_cast<float>(i), 0, 5});
        s.clip = "engine";
        s.loop = true;
        s.spatialBlend = 1;
        s.play();
    }
    engine.frame(1.0f / 60);
    for (auto _ : state) audio.updateAudio();
}
BENCHMARK(audio_update_100_sources)->Unit(benchmark::kMicrosecond);

}  // namespace
