#pragma once
// The player's durable settings: a flat map from case-sensitive text keys to 32-bit signed integers
// or texts, kept in one JSON file (settings.json) in the data directory.
//
// Writes take effect in memory at once; save() makes them durable. save() touches the disk only
// when something changed since the last save, so the menu can call it every frame. A save writes a
// temp file, fsyncs it, keeps the previous good file as settings.json.bak (hard link), renames the
// temp file over settings.json and fsyncs the directory: whenever the process dies, settings.json
// or its backup is a complete file holding the last completed save.
//
// On open a damaged file (bad JSON, not an object, a value that is neither a 32-bit integer nor a
// text) is moved aside as settings.json.damaged-N with one log line and the backup is used; when
// both are unusable the store starts empty. Saved data never makes the game crash.
//
// Nothing is saved on destruction: the application calls flush() at normal exit, so a store that is
// dropped on an error path never overwrites good data with half-set state.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/Log.h"

namespace vt {

namespace durable {
class DirectoryLock;
}

class SettingsStore {
public:
    static_assert(sizeof(int) == 4, "settings hold 32-bit integers");

    // Opens the store kept in `dataDir` (which must exist and be writable) and loads it. On failure
    // returns nothing, writes one "STORE: ..." line to `log` and puts the same text in *error.
    static std::optional<SettingsStore> open(const std::string& dataDir, Log& log, std::string* error = nullptr);
    // The same in a data directory this process holds: acquiring the lock checked it, so it is
    // not write-tested again.
    static std::optional<SettingsStore> open(const durable::DirectoryLock& held, Log& log,
                                             std::string* error = nullptr);

    static constexpr const char* kFileName = "settings.json";

    // Absent keys read as 0 / "". Reading a key with the other type than it holds logs one line
    // per key and returns the absent value.
    int getInt(std::string_view key) const;
    std::string getString(std::string_view key) const;
    bool hasKey(std::string_view key) const;

    // Writing the value a key already holds changes nothing (and makes no save due).
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);

    // Makes every write so far durable. True when nothing was due or the file was written; false
    // (with a log line on the first failure in a row) when the disk refused: the writes stay
    // pending and the next save tries again.
    bool save();
    // The exit-time save; same as save().
    bool flush() { return save(); }

    bool dirty() const { return dirty_; }
    std::size_t size() const { return values_.size(); }
    const std::string& path() const { return path_; }
    const std::string& backupPath() const { return backupPath_; }
    const std::string& dataDir() const { return dir_; }
    // Saves that went to the disk (successful or not); a save with nothing due leaves it unchanged.
    std::uint64_t fileWrites() const { return fileWrites_; }

private:
    using Value = std::variant<int, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;
    struct Parsed;

    SettingsStore(std::string dir, Log& log);
    static std::optional<SettingsStore> openChecked(const std::string& dataDir, Log& log, std::string* error);
    bool load(std::string* error);
    static Parsed parseFile(const std::string& file);
    // Moves a damaged file to <file>.damaged-N; returns the log text saying so.
    std::string moveAside(const std::string& file, const std::string& reason) const;
    std::string serialize() const;
    void reportMismatch(std::string_view key, const char* held, const char* used) const;

    std::string dir_;
    std::string path_;
    std::string backupPath_;
    Log* log_;
    Map values_;
    bool dirty_ = false;
    // settings.json is a file this store loaded or wrote, so it may become the backup.
    bool mainIsGood_ = false;
    bool saveFailing_ = false;
    std::uint64_t fileWrites_ = 0;
    mutable std::set<std::string, std::less<>> mismatchLogged_;
};

}  // namespace vt
