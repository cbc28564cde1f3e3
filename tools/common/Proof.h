#pragma once
// The proof of a level: content/replays/levels/levelNN.replay, played headless by the game's own
// runner exactly as `vantrel --replay` plays it. It holds when the run's report says the level
// finished ("level" section, phase "finished") and the rider did not crash.
#include <string>

namespace tools {

struct ProofResult {
    bool ok = false;
    std::string line;  // "level07: finished in 63 s, 3 stars" or the level file and what is wrong
};

ProofResult proveLevel(const std::string& levelFile, const std::string& contentDir = "");

}  // namespace tools
