/*
 * Holds the settings in memory as a map from keys to integers or texts, read from one JSON file
 * and rewritten whole when something changed. Opening a store runs load(), which takes the main
 * file or else the backup, renames damaged files out of the way, and gives up when a file it needs
 * cannot be read. Setters change the map and raise dirty_, and nothing reaches the disk until
 * save(). mainIsGood_ links the two ends: it tells save() whether the file on disk is fit to
 * become the backup.
 */
#include "platform/store/SettingsStore.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "platform/core/FileRead.h"
#include "platform/store/DurableFile.h"

namespace vt {
namespace {

using Json = nlohmann::json;

// Names the types parseFile() refuses, so strings and accepted integers have no case. The float
// text also covers 5.0 and integers too big for 64 bits, which the JSON library parses as floats.
const char* typeName(const Json& v) {
    if (v.is_number_float()) return "a number that is not a 32-bit integer";
    if (v.is_boolean()) return "a boolean";
    if (v.is_null()) return "null";
    if (v.is_array()) return "a list";
    if (v.is_object()) return "an object";
    return "an unknown value";
}

std::string baseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// One settings file as read from disk.
struct SettingsStore::Parsed {
    // Damaged means the contents were read but are unusable, so load() may move the file aside.
    // Unreadable means nothing is known about them, so the file stays put and opening fails.
    enum class Status { Ok, Missing, Damaged, Unreadable } status = Status::Missing;
    Map values;
    std::string reason;  // why Damaged / Unreadable
};

// Each path is built from the member before it, so the class must declare dir_, path_ and
// backupPath_ in this order. The log is kept by pointer and has to outlive the store.
SettingsStore::SettingsStore(std::string dir, Log& log)
    : dir_(std::move(dir)), path_(dir_ + "/" + kFileName), backupPath_(path_ + ".bak"), log_(&log) {}

std::optional<SettingsStore> SettingsStore::open(const std::string& dataDir, Log& log, std::string* error) {
    std::string err;
    if (!durable::checkWritableDirectory(dataDir, &err)) {
        log.write("STORE: " + err);
        if (error) *error = err;
        return std::nullopt;
    }
    return openChecked(dataDir, log, error);
}

std::optional<SettingsStore> SettingsStore::open(const durable::DirectoryLock& held, Log& log, std::string* error) {
    // The store does not keep the lock, so the caller must hold it for as long as the store is in
    // use.
    return openChecked(held.directory(), log, error);
}

std::optional<SettingsStore> SettingsStore::openChecked(const std::string& dataDir, Log& log, std::string* error) {
    SettingsStore store(dataDir, log);
    std::string err;
    if (store.load(&err)) return store;
    log.write("STORE: " + err);
    if (error) *error = err;
    return std::nullopt;
}

SettingsStore::Parsed SettingsStore::parseFile(const std::string& file) {
    Parsed out;
    std::string text;
    switch (durable::readFile(file, text, &out.reason)) {
        case durable::Read::Missing:
            out.status = Parsed::Status::Missing;
            return out;
        case durable::Read::Failed:
            out.status = Parsed::Status::Unreadable;
            return out;
        case durable::Read::Ok:
            break;
    }
    out.status = Parsed::Status::Damaged;
    if (text.empty()) {
        out.reason = "empty file";
        return out;
    }
    std::string why;
    auto parsed = parseJsonText(text, why);
    if (!parsed) {
        out.reason = why.rfind("not valid JSON", 0) == 0 ? std::string("not valid JSON") : why;
        return out;
    }
    const Json& doc = *parsed;
    if (!doc.is_object()) {
        out.reason = "not a JSON object";
        return out;
    }
    // All or nothing: one bad value empties the map and condemns the whole file, so load() never
    // works with half of the settings.
    for (const auto& [key, v] : doc.items()) {
        if (v.is_string()) {
            out.values.emplace(key, v.get<std::string>());
        } else if (v.is_number_unsigned() || v.is_number_integer()) {
            // Unsigned values are tested as unsigned first. Read as signed, 18446744073709551615
            // would turn into -1 and pass; here it is refused, as is 2147483648, while 2147483647
            // and -2147483648 are accepted.
            bool inRange = v.is_number_unsigned()
                               ? v.get<std::uint64_t>() <= INT_MAX
                               : v.get<std::int64_t>() >= INT_MIN && v.get<std::int64_t>() <= INT_MAX;
            if (!inRange) {
                out.values.clear();
                out.reason = "key '" + key + "' holds " + v.dump() + ", outside the 32-bit range";  // a number: short
                return out;
            }
            out.values.emplace(key, static_cast<int>(v.get<std::int64_t>()));
        } else {
            out.values.clear();
            out.reason = "key '" + key + "' holds " + typeName(v);
            return out;
        }
    }
    out.status = Parsed::Status::Ok;
    return out;
}

std::string SettingsStore::moveAside(const std::string& file, const std::string& reason) const {
    std::string line = file + " is damaged (" + reason + ")";
    std::string aside;
    // Takes the first free number, because a rename would silently replace an earlier damaged
    // file: with -1 and -2 present the file becomes -3.
    for (int n = 1;; ++n) {
        aside = file + ".damaged-" + std::to_string(n);
        if (!durable::exists(aside)) break;
    }
    std::string err;
    if (durable::moveFile(file, aside, &err)) return line + ", moved to " + baseName(aside);
    return line + ", could not move it aside (" + err + ")";
}

// `error` must not be null. False comes only from an unreadable file; missing or damaged files
// still end in true, if need be with an empty map.
bool SettingsStore::load(std::string* error) {
    // One scan: the backup's temporaries (settings.json.bak.tmp.*) share the stem.
    durable::removeStaleTemporaries(path_);
    Parsed main = parseFile(path_);
    if (main.status == Parsed::Status::Unreadable) {
        // The game cannot go on without risking the saved data: say what is wrong with both.
        *error = main.reason;
        Parsed backup = parseFile(backupPath_);
        if (backup.status == Parsed::Status::Unreadable) *error += "; the backup: " + backup.reason;
        return false;
    }
    if (main.status == Parsed::Status::Ok) {
        values_ = std::move(main.values);
        mainIsGood_ = true;
        return true;
    }
    // Only a file this store has loaded or written may become the backup: never the damaged one.
    std::string line;
    // The prefix is seven characters long, which substr(7) below cuts off again when this line
    // becomes the error text; change both together.
    if (main.status == Parsed::Status::Damaged) line = "STORE: " + moveAside(path_, main.reason);

    Parsed backup = parseFile(backupPath_);
    switch (backup.status) {
        case Parsed::Status::Unreadable:
            if (!line.empty()) log_->write(line);
            *error = (line.empty() ? path_ + " is missing" : line.substr(7)) + "; the backup: " + backup.reason;
            return false;
        case Parsed::Status::Ok:
            values_ = std::move(backup.values);
            dirty_ = true;  // the next save puts settings.json back
            log_->write(line.empty() ? "STORE: " + path_ + " is missing, using the backup"
                                     : line + "; using the backup");
            return true;
        case Parsed::Status::Missing:
            if (!line.empty()) log_->write(line + "; no backup, starting with empty settings");
            return true;  // a fresh install when settings.json was missing too
        case Parsed::Status::Damaged:
            if (!line.empty()) log_->write(line);
            log_->write("STORE: " + moveAside(backupPath_, backup.reason) + "; starting with empty settings");
            return true;
    }
    return true;
}

void SettingsStore::reportMismatch(std::string_view key, const char* held, const char* used) const {
    // Reads and writes share this set: a key reported by getInt() is not reported again when
    // setInt() replaces its text.
    if (!mismatchLogged_.emplace(key).second) return;  // once per key: the menu reads every frame
    log_->write("STORE: key '" + std::string(key) + "' holds " + held + ", " + used);
}

// A missing key and a key holding text both give 0, and text is not converted: "12" reads as 0.
// hasKey() tells a stored 0 from a missing key.
int SettingsStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    reportMismatch(key, "text", "read as integer");
    return 0;
}

std::string SettingsStore::getString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    reportMismatch(key, "an integer", "read as text");
    return {};
}

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::setInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else if (const int* v = std::get_if<int>(&it->second)) {
        // Storing the same value again leaves dirty_ alone, so it causes no write.
        if (*v == value) return;
        it->second = value;
    } else {
        reportMismatch(key, "text", "overwritten with an integer");
        it->second = value;
    }
    dirty_ = true;
}

// Takes any bytes, and getString() returns them unchanged until the store is reloaded; the file
// holds replacement characters for whatever was not UTF-8.
void SettingsStore::setString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else if (const std::string* v = std::get_if<std::string>(&it->second)) {
        if (*v == value) return;
        it->second = std::string(value);
    } else {
        reportMismatch(key, "an integer", "overwritten with text");
        it->second = std::string(value);
    }
    dirty_ = true;
}

std::string SettingsStore::serialize() const {
    Json doc = Json::object();
    for (const auto& [key, v] : values_) {
        if (const int* i = std::get_if<int>(&v))
            doc[key] = *i;
        else
            doc[key] = std::get<std::string>(v);
    }
    // Texts that are not UTF-8 get replacement characters instead of failing the save.
    return doc.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

bool SettingsStore::save() {
    if (!dirty_) return true;
    ++fileWrites_;
    std::string err;
    // After a start from the backup, the first save passes no backup path and so leaves that
    // backup untouched. It sets mainIsGood_, and the second save then keeps the first one's file
    // as the new backup.
    if (!durable::replaceFile(path_, serialize(), mainIsGood_ ? backupPath_ : std::string(), &err)) {
        // Logged once per run of failures: ten failed saves and then a good one write two lines.
        // dirty_ stays set, so the next save() tries again.
        if (!saveFailing_) log_->write("STORE: cannot save settings (" + err + "), will retry");
        saveFailing_ = true;
        return false;
    }
    if (saveFailing_) log_->write("STORE: settings saved again");
    saveFailing_ = false;
    dirty_ = false;
    mainIsGood_ = true;
    return true;
}

}  // namespace vt
