#pragma once
// Where the levels and their proofs live: content/levels/levelNN.json and
// content/replays/levels/levelNN.replay.
#include <string>
#include <vector>

#include "platform/scene/FieldCodec.h"

namespace tools {

// Every content/levels/level*.json, sorted by name (full paths).
std::vector<std::string> levelFiles(const std::string& contentDir = "");
// "level07" for ".../level07.json".
std::string levelName(const std::string& file);
// The number in the name ("level07" -> 7), or -1.
int levelNumber(const std::string& nameOrFile);
// content/replays/levels/levelNN.replay (full path).
std::string proofPath(const std::string& contentDir, int level);

// The scene object that builds a level file: under content/ a template reference by its content
// path (exactly what the level scene does), anywhere else the file's own object. False with a
// one-line error naming the file.
bool levelEntry(const std::string& file, const std::string& contentDir, vt::Json& entry, std::string& error);

}  // namespace tools
