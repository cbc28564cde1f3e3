// vantrel_prove [--content DIR] [LEVEL_FILE...]: plays the proof replay of each level (default:
// every content/levels/level*.json) and says whether it still finishes. Exit status 1 when any
// does not.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LevelFiles.h"
#include "Proof.h"

int main(int argc, char** argv) {
    std::string content;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--content") == 0 && i + 1 < argc) {
            content = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::puts(
                "vantrel_prove [--content DIR] [LEVEL_FILE...]\n"
                "Plays each level's proof replay (content/replays/levels/levelNN.replay) headless.");
            return 0;
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "vantrel_prove: unknown option '%s'\n", argv[i]);
            return 2;
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.empty()) files = tools::levelFiles(content);
    int failed = 0;
    for (const std::string& f : files) {
        // One process per level: the game's class-wide state (a checkpoint passed, stars taken)
        // must not carry from one level's ride into the next.
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            tools::ProofResult r = tools::proveLevel(f, content);
            std::fprintf(r.ok ? stdout : stderr, "%s\n", r.line.c_str());
            std::fflush(nullptr);
            _exit(r.ok ? 0 : 1);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            if (pid < 0 || !WIFEXITED(status))
                std::fprintf(stderr, "%s: the proof ride stopped unexpectedly\n", f.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
