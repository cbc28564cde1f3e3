// vantrel_levelcheck [--content DIR] [FILE...]: checks level files (all of content/levels/ when
// none is named). One line per problem; exit status 1 when there is any, 2 for a bad command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "LevelFiles.h"

int main(int argc, char** argv) {
    tools::LevelCheckOptions options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--content") == 0 && i + 1 < argc) {
            options.contentDir = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::puts(
                "vantrel_levelcheck [--content DIR] [FILE...]\n"
                "Checks each level file (default: every content/levels/level*.json).");
            return 0;
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "vantrel_levelcheck: unknown option '%s'\n", argv[i]);
            return 2;
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.empty()) files = tools::levelFiles(options.contentDir);
    if (files.empty()) {
        std::fprintf(stderr, "vantrel_levelcheck: no level files found\n");
        return 1;
    }
    int problems = 0;
    for (const std::string& f : files)
        for (const std::string& line : tools::checkLevelFile(f, options)) {
            std::puts(line.c_str());
            ++problems;
        }
    std::fprintf(stderr, "%zu level%s checked, %d problem%s\n", files.size(), files.size() == 1 ? "" : "s", problems,
                 problems == 1 ? "" : "s");
    return problems ? 1 : 0;
}
