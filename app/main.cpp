// vantrel: the game binary. See --help.
#include <cstdio>

#include "Options.h"
#include "Runner.h"

int main(int argc, char** argv) {
    app::ParseResult parsed = app::parseOptions(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options->help) {
        std::fputs(app::helpText().c_str(), stdout);
        return 0;
    }
    app::Runner runner(*parsed.options);
    std::string error;
    if (!runner.init(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    return runner.run();
}
