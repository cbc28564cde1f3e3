#pragma once
// Reading files that come from outside the game (content, settings, replays, input scripts) so
// that no file can make a load block, eat memory or overflow the stack: only regular files are
// read (never a FIFO, a device or a directory), each kind has a size limit, and JSON nested deeper
// than any of our formats needs is refused before it is parsed.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// Size limits per kind of file (bytes).
// Parsed JSON takes up to some ten times its text, so the limits stay well above any real file of
// the kind and well below what would strain the memory.
inline constexpr std::size_t kMaxContentFileBytes = 16u << 20;     // scenes, templates, meshes, project
inline constexpr std::size_t kMaxSettingsFileBytes = 4u << 20;     // the settings store
inline constexpr std::size_t kMaxScriptFileBytes = 16u << 20;      // input scripts
inline constexpr std::size_t kMaxRecordingFileBytes = 256u << 20;  // replays (read one line at a time)

// Largest picture a texture or sprite file may hold (pixels), checked before decoding.
inline constexpr long long kMaxImagePixels = 4096LL * 4096LL;

// Deepest JSON nesting any file of ours may have. Scenes nest children two levels per object.
inline constexpr int kMaxJsonDepth = 256;

enum class FileReadStatus { Ok, Missing, Failed };

// Reads the whole of a regular file of at most maxBytes into `out`. On Failed, `error` says why
// ("is a directory", "is not a regular file", "is larger than the 64 MB limit", "cannot be read:
// ...") without the path, so the caller can say what the file was for.
FileReadStatus readRegularFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error);

// Parses JSON text without exceptions. Null with the reason ("not valid JSON", "nested deeper
// than 256 levels") on failure.
std::optional<nlohmann::json> parseJsonText(std::string_view text, std::string& error, int maxDepth = kMaxJsonDepth);

// A regular file's JSON in one call: null with error "not found", "is a directory, not a file",
// "not valid JSON: ..." and the like (without the path).
std::optional<nlohmann::json> readJsonFile(const std::string& path, std::size_t maxBytes, std::string& error);

// True for an existing regular file (what a library's own reader may open without blocking).
bool isRegularFile(const std::string& path);

// A JSON value for an error line: its text, cut short when long.
std::string jsonSnippet(const nlohmann::json& j, std::size_t maxChars = 60);

}  // namespace vt
