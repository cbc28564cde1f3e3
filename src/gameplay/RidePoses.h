#pragma once
// The poses of a kept ride in a few bytes a part and frame.
//
// Each part's position and rotation components are rounded to a fixed grid (positions to 1/4096 m,
// rotation components to 1/32768), and each is stored as its difference from a straight-line
// guess from the two frames before, as variable-length integers, one component of one part over
// the whole ride at a time. Parts fixed to the same body make the same differences, so a part's
// may be stored as what is left after an earlier part's. The parts move smoothly: nearly every
// number takes a byte, and the compressor (BestRide.cpp) shrinks them by three more.
//
// What the grid allows: every coordinate comes back within kPositionError of the recorded one,
// every rotation component within kRotationError (the rotation then normalized, as a transform
// keeps it), which turns a point one metre from a part's origin by under 0.1 mm: a point of the
// rig lands within a quarter of a millimetre of where it was recorded, far below a pixel at any
// camera distance the game uses. Coordinates past 2048 m, where a float's own steps are coarser
// than the grid, come back exactly.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/BestRide.h"

namespace bestride {

inline constexpr double kPositionStep = 1.0 / 4096;
inline constexpr double kRotationStep = 1.0 / 32768;
// Half a step plus the float rounding of the value rebuilt from the grid.
inline constexpr double kPositionError = kPositionStep / 2 + 1e-6;
inline constexpr double kRotationError = kRotationStep / 2 + 1e-7;

// Limits a file's counts must keep before anything is allocated for them: an hour at 60 frames a
// second of a rig of up to 37 drawn parts (the bikes have 29).
inline constexpr std::size_t kMaxFrames = 60 * 60 * 60;
inline constexpr std::size_t kMaxParts = 128;
inline constexpr std::size_t kMaxPoses = 8u << 20;  // the most parts of any frame times the frames

// The packed poses of every frame (the frame times and inputs are not part of it). Empty with
// `error` when the ride is over the limits above.
std::string packPoses(const std::vector<RideFrame>& frames, std::string& error);

// Fills the pose of each of `frames` (whose number must match the packed one) from packed bytes.
// Nothing when the bytes do not hold exactly that many frames' poses; `error` says what is wrong.
std::optional<std::string> unpackPoses(std::string_view bytes, std::vector<RideFrame>& frames);

// Base64 (RFC 4648, with padding), for the packed poses inside the replay's JSON header.
std::string toBase64(std::string_view bytes);
std::optional<std::string> fromBase64(std::string_view text);

}  // namespace bestride
