/*
 * Carries level values to and from the current engine's settings store. A write goes to the store,
 * then into a process-wide record, then to a save unless a Batch is alive. With no store, or in a
 * quiet ride, it returns before all three, so the record holds only values handed to the store.
 */
#include "gameplay/LevelSave.h"

#include <string>

#include "gameplay/Practice.h"
#include "platform/loop/Engine.h"
#include "platform/store/SettingsStore.h"

namespace levelsave {

namespace {

nlohmann::ordered_json& record() {
    static nlohmann::ordered_json r = nlohmann::ordered_json::object();
    return r;
}

vt::SettingsStore* store() {
    vt::Engine* eng = vt::Engine::current();
    return eng ? eng->service<vt::SettingsStore>() : nullptr;
}

// Batches nest: with two alive this is 2, and the inner one ending leaves 1, so nothing is saved
// yet.
int batchDepth = 0;

void written(const std::string& key, int value, vt::SettingsStore& s) {
    record()[key] = value;
    // A refused save stays pending and is tried again by the next one (the store logs it).
    if (batchDepth == 0) s.save();
}

}  // namespace

int read(state::IntKey key) {
    vt::SettingsStore* s = store();
    return s ? state::read(*s, key) : 0;
}

int read(const state::NumberedKey& key) {
    vt::SettingsStore* s = store();
    return s ? state::read(*s, key) : 0;
}

void write(state::IntKey key, int value) {
    vt::SettingsStore* s = store();
    // A practice or watched ride stores nothing.
    if (!s || Practice::quiet()) return;
    state::write(*s, key, value);
    written(std::string(key.name), value, *s);
}

void write(const state::NumberedKey& key, int value) {
    vt::SettingsStore* s = store();
    if (!s || Practice::quiet()) return;
    state::write(*s, key, value);
    written(key.name, value, *s);
}

Batch::Batch() { ++batchDepth; }

Batch::~Batch() {
    if (--batchDepth > 0) return;
    // Runs even if the batch wrote nothing; the store is looked up afresh and may be absent.
    if (vt::SettingsStore* s = store()) s->save();
}

const nlohmann::ordered_json& written() { return record(); }
void forgetWritten() { record() = nlohmann::ordered_json::object(); }

}  // namespace levelsave
