/*
 * Loads the project JSON and refuses it at the first fault, so that later readers can convert its
 * values without checking types again. readProjectFile goes through reading, parsing and
 * checkProject in turn, and each failure puts the path before the reason. Absent members pass,
 * since the reader supplies defaults. The error text is written only on failure.
 */
#include "platform/loop/ProjectFile.h"

#include "platform/core/FileRead.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/Layers.h"

namespace vt {

namespace {

using Json = nlohmann::json;

// Returns nothing when the key is absent or its value is in range. loOpen excludes the lower bound
// itself: a maximumDeltaTime of 0 is refused, while a fixedDeltaTime equal to its minimum passes.
std::optional<std::string> checkTime(const Json& p, const char* key, float lo, bool loOpen, float hi) {
    auto it = p.find(key);
    if (it == p.end()) return {};
    float v = 0;
    if (!jsonToFloat(*it, v)) return std::string(key) + ": expected a number of seconds, got " + jsonSnippet(*it);
    // Written as negated comparisons so that a NaN would also count as too low.
    bool low = loOpen ? !(v > lo) : !(v >= lo);
    if (low || v > hi)
        return std::string(key) + ": " + jsonSnippet(*it) + " is outside " + (loOpen ? "(" : "[") +
               jsonSnippet(Json(lo)) + ", " + jsonSnippet(Json(hi)) + "] s";
    return {};
}

}  // namespace

std::optional<std::string> checkProject(const Json& p) {
    if (!p.is_object()) return std::string("expected a JSON object (build list, layers, timing)");
    if (auto e = checkTime(p, "fixedDeltaTime", kMinFixedDeltaTime, false, kMaxFixedDeltaTime)) return e;
    if (auto e = checkTime(p, "maximumDeltaTime", 0, true, kMaxMaximumDeltaTime)) return e;
    if (auto it = p.find("layers"); it != p.end()) {
        if (!it->is_object()) return std::string("layers: expected an object of index: name");
        for (auto& [k, v] : it->items()) {
            // The two-character limit keeps stoi from overflowing, and the digit test refuses
            // "-1", "+3" and the empty key. "07" passes this test and reads as 7.
            bool digits = !k.empty() && k.size() <= 2 && k.find_first_not_of("0123456789") == std::string::npos;
            if (!digits || std::stoi(k) >= Layers::kMax)
                return "layers: '" + k + "' is not a layer index 0.." + std::to_string(Layers::kMax - 1);
            if (!v.is_string()) return "layers/" + k + ": expected a layer name";
        }
    }
    if (auto it = p.find("scenes"); it != p.end()) {
        if (!it->is_array()) return std::string("scenes: expected the build list (a list)");
        for (std::size_t i = 0; i < it->size(); ++i) {
            const Json& s = (*it)[i];
            std::string where = "scenes/" + std::to_string(i);
            if (s.is_string()) continue;
            // The order matters: indexing a const object with a missing key is undefined, so
            // contains() has to come first.
            if (!s.is_object() || !s.contains("path") || !s["path"].is_string())
                return where + ": expected a scene path or {\"name\": text, \"path\": text}";
            if (s.contains("name") && !s["name"].is_string()) return where + "/name: expected a scene name (text)";
        }
    }
    // Only the kind of value is checked here; the members inside are not looked at.
    if (auto it = p.find("physics"); it != p.end() && !it->is_object())
        return std::string("physics: expected an object");
    return {};
}

std::optional<Json> readProjectFile(const std::string& path, std::string& error) {
    std::string text, why;
    switch (readRegularFile(path, kMaxContentFileBytes, text, why)) {
        case FileReadStatus::Missing:
            error = path + ": cannot be read (no such file)";
            return std::nullopt;
        case FileReadStatus::Failed:
            error = path + ": " + why;
            return std::nullopt;
        case FileReadStatus::Ok:
            break;
    }
    // why is reused and now holds the parser's message if parsing fails.
    auto j = parseJsonText(text, why);
    if (!j) {
        error = path + ": " + why;
        return std::nullopt;
    }
    if (auto e = checkProject(*j)) {
        error = path + ": " + *e;
        return std::nullopt;
    }
    return j;
}

}  // namespace vt
