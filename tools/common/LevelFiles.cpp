/*
 * Maps between level numbers, level files and proof replays, and turns a level file into the scene
 * object that builds it. An empty content directory falls back to the build's own through
 * contentRoot.
 */
#include "LevelFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "HeadlessWorld.h"

namespace tools {

namespace fs = std::filesystem;

std::vector<std::string> levelFiles(const std::string& contentDir) {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code, a missing levels folder gives an empty list instead of an exception.
    for (const auto& e : fs::directory_iterator(fs::path(contentRoot(contentDir)) / "levels", ec)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name.rfind("level", 0) == 0 && e.path().extension() == ".json")
            out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string levelName(const std::string& file) { return fs::path(file).stem().string(); }

int levelNumber(const std::string& nameOrFile) {
    const std::string n = levelName(nameOrFile);
    // A bare "level" has size 5 and no digits, so it gives -1.
    if (n.rfind("level", 0) != 0 || n.size() <= 5) return -1;
    const std::string digits = n.substr(5);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(digits);
}

std::string proofPath(const std::string& contentDir, int level) {
    char name[32];
    // Pads to at least two digits: 7 gives level07.replay, 100 gives level100.replay.
    std::snprintf(name, sizeof name, "level%02d.replay", level);
    return (fs::path(contentRoot(contentDir)) / "replays" / "levels" / name).string();
}

bool levelEntry(const std::string& file, const std::string& contentDir, vt::Json& entry, std::string& error) {
    std::error_code ec;
    const fs::path content = fs::weakly_canonical(contentRoot(contentDir), ec);
    const fs::path full = fs::weakly_canonical(fs::absolute(file), ec);
    if (!fs::exists(full)) {
        error = file + ": cannot be read";
        return false;
    }
    const fs::path rel = full.lexically_relative(content);
    // A relative path that starts with ".." leaves the content folder, and an empty one means no
    // relative path exists; both fall through to reading the file itself.
    if (!rel.empty() && *rel.begin() != "..") {
        // The file is not parsed on this branch, so malformed JSON under content only shows when
        // the template is loaded.
        entry = vt::Json{{"name", full.stem().string()}, {"template", rel.generic_string()}};
        return true;
    }
    std::ifstream in(full);
    entry = vt::Json::parse(in, nullptr, false);
    if (entry.is_discarded() || !entry.is_object()) {
        error = file + ": not a JSON object";
        return false;
    }
    return true;
}

}  // namespace tools
