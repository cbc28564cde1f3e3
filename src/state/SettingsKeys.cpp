/*
 * Connects the typed settings keys to the string-keyed store: numbered keys get their text from a
 * prefix and a number, and the accessors pass the key's text on to the store. Nothing is kept
 * here, so a read reflects what the store holds at that moment.
 */
#include "state/SettingsKeys.h"

namespace state {
namespace keys {

NumberedKey star(int n) { return {std::string(starPrefix) + std::to_string(n)}; }
NumberedKey bike(int n) { return {std::string(bikePrefix) + std::to_string(n)}; }

}  // namespace keys

int read(const vt::SettingsStore& store, IntKey key) { return store.getInt(key.name); }
std::string read(const vt::SettingsStore& store, TextKey key) { return store.getString(key.name); }
void write(vt::SettingsStore& store, IntKey key, int value) { store.setInt(key.name, value); }
void write(vt::SettingsStore& store, TextKey key, std::string_view value) {
    store.setString(key.name, value);
}
int read(const vt::SettingsStore& store, const NumberedKey& key) { return store.getInt(key.name); }
void write(vt::SettingsStore& store, const NumberedKey& key, int value) {
    store.setInt(key.name, value);
}
bool isPresent(const vt::SettingsStore& store, IntKey key) { return store.hasKey(key.name); }

int readOrCreate(vt::SettingsStore& store, IntKey key, int value) {
    // Presence is tested, not the value: a stored 0 stays 0 even when `value` is 1.
    if (!store.hasKey(key.name)) store.setInt(key.name, value);
    return store.getInt(key.name);
}

}  // namespace state
