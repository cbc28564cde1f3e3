#pragma once
// The level checker: loads a level file through the engine's own loader (a world holding the
// level as a template, one physics step so the colliders are placed) and checks what every level
// must hold:
//   - "star1", "star2", "star3" and "Finish" each tagged exactly once, each with a trigger
//     volume; no "BikeBody", "OurPlayer" or "Player" object (the bike is not part of a level);
//   - stars ahead of the spawn and before the finish, the finish ahead of the spawn, every
//     "signal" between the spawn and the finish;
//   - no two pieces whose solid colliders interpenetrate, except ground (tag or layer "Ground"),
//     triggers and pieces marked with the MayOverlap component; a piece is a direct child of the
//     level's root (a child with no components of its own is a folder: its children are pieces);
//   - the bike's spawn at the origin standing free: ground right under both wheels, nothing solid
//     where the bike and rider stand;
//   - every template path resolving (the loader's own error);
//   - for content/levels/levelNN.json: the gameplay scene lists it (child NN - 1 of
//     LevelsToEnable builds that file), or the game never shows it.
// Each problem is one line naming the level file.
#include <string>
#include <vector>

#include "platform/scene/FieldCodec.h"

namespace tools {

struct LevelCheckOptions {
    std::string contentDir;             // empty: the build's content folder
    float overlapTolerance = 0.05f;     // m of interpenetration that still counts as touching
    float spawnGroundTolerance = 0.1f;  // m between y = 0 and the ground under the wheels
};

// `file` is a path to the level (under content/ it is loaded as a template by its content path;
// anywhere else its object is loaded as it stands). Returns the problems, one line each, empty
// for a good level.
std::vector<std::string> checkLevelFile(const std::string& file, const LevelCheckOptions& options = {});

// The level files the gameplay scene lists, child by child of LevelsToEnable ("" for a child
// that builds no file). Empty with an error when the scene cannot be loaded.
std::vector<std::string> gameplayLevelList(const std::string& contentDir, std::string& error);

// The level's object given directly; `label` names it in the lines.
std::vector<std::string> checkLevelJson(const vt::Json& level, const std::string& label,
                                        const LevelCheckOptions& options = {});

}  // namespace tools
