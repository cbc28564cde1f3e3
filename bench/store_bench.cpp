// Settings store saves with 200 keys: a dirty save (one key or all keys changed) pays a temp file,
// two fsyncs and two renames; a save with nothing changed must not reach the disk at all.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchDir.h"
#include "platform/store/SettingsStore.h"

namespace {

constexpr int kKeys = 200;

using bench::BenchDir;

std::string key(int i) { return (i % 2 ? "star" : "bike") + std::to_string(i); }

// Runs `change` then save() each iteration on a store already holding 200 saved keys.
template <class Change>
void runSaves(benchmark::State& state, Change change) {
    BenchDir dir("store-bench");
    vt::Log log;
    auto store = vt::SettingsStore::open(dir.path(), log);
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    for (int i = 0; i < kKeys; ++i) store->setInt(key(i), i);
    store->save();
    const auto writesBefore = store->fileWrites();
    int round = 0;
    for (auto _ : state) {
        change(*store, ++round);
        if (!store->save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["file_writes_per_save"] = benchmark::Counter(
        static_cast<double>(store->fileWrites() - writesBefore) / static_cast<double>(state.iterations()));
}

void store_save_200_keys_change_one(benchmark::State& state) {
    runSaves(state, [](vt::SettingsStore& s, int round) { s.setInt("coins", round); });
}

void store_save_200_keys_change_all(benchmark::State& state) {
    runSaves(state, [](vt::SettingsStore& s, int round) {
        for (int i = 0; i < kKeys; ++i) s.setInt(key(i), round + i);
    });
}

// The menu's every-frame save when nothing was written.
void store_save_200_keys_nothing_changed(benchmark::State& state) {
    runSaves(state, [](vt::SettingsStore&, int) {});
}

// The menu's every-frame save after it rewrote values the store already holds ("bike0" = 1).
void store_save_200_keys_same_values_rewritten(benchmark::State& state) {
    runSaves(state, [](vt::SettingsStore& s, int) {
        for (int i = 0; i < kKeys; ++i) s.setInt(key(i), i);
    });
}

void store_open_200_keys(benchmark::State& state) {
    BenchDir dir("store-bench");
    vt::Log log;
    {
        auto store = vt::SettingsStore::open(dir.path(), log);
        for (int i = 0; i < kKeys; ++i) store->setInt(key(i), i);
        store->save();
    }
    for (auto _ : state) {
        auto store = vt::SettingsStore::open(dir.path(), log);
        benchmark::DoNotOptimize(store->size());
    }
}

}  // namespace

BENCHMARK(store_save_200_keys_change_one)->Unit(benchmark::kMicrosecond);
BENCHMARK(store_save_200_keys_change_all)->Unit(benchmark::kMicrosecond);
BENCHMARK(store_save_200_keys_nothing_changed);
BENCHMARK(store_save_200_keys_same_values_rewritten)->Unit(benchmark::kMicrosecond);
BENCHMARK(store_open_200_keys)->Unit(benchmark::kMicrosecond);
