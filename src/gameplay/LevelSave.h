#pragma once
// What a level writes to the settings store ("levels", "star" + N, "coins", "lives", "counter",
// "SmartBanner", "InterStitial"). Each write is saved at once: a player who closes the game, or
// whose phone dies, on the complete panel keeps what was won. Writes made while a Batch lives are
// saved together when it ends (a finish writes several keys: one durable save, not one each).
// Every write is also kept for the run report (the last value per key since the process started).
// A practice or watched ride (Practice.h) writes nothing.
#include <nlohmann/json.hpp>

#include "state/SettingsKeys.h"

namespace levelsave {

// Reads give the absent value (0) when there is no store.
int read(state::IntKey key);
int read(const state::NumberedKey& key);
void write(state::IntKey key, int value);
void write(const state::NumberedKey& key, int value);

// Holds back the saves of the writes made while it lives; when the outermost one ends, everything
// written is saved at once (a refused save stays pending, as for a single write).
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};

// Key -> last value written through this file, in the order first written.
const nlohmann::ordered_json& written();
void forgetWritten();

}  // namespace levelsave
