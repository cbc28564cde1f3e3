#pragma once
// content/project.json: the build list, layer names, the timing values and the sections other
// systems read ("physics"). Read and checked once, before anything uses it, so a wrong value is
// one line naming the file and the member instead of an abort or a clock that misbehaves.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vt {

// Bounds of the timing values. A fixed step outside them never steps physics (0 or below) or
// spins (tiny steps); a maximum frame time of 0 or below would stop time or run it backwards.
inline constexpr float kMinFixedDeltaTime = 0.001f;
inline constexpr float kMaxFixedDeltaTime = 1.0f;
inline constexpr float kMaxMaximumDeltaTime = 10.0f;

// Reads and checks the file. Null with "<path>: <member>: <what is wrong>".
std::optional<nlohmann::json> readProjectFile(const std::string& path, std::string& error);

// Checks a parsed project; the first fault, or nothing.
std::optional<std::string> checkProject(const nlohmann::json& project);

}  // namespace vt
