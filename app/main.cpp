// vantrel: the game binary. See --help.
#include <cstdio>
#include <cstdlib>

#include "Options.h"
#include "Runner.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_ASAN 1
#endif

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
    const int status = runner.run();
#ifndef VANTREL_ASAN
    // Headless, everything the run writes is on disk once run() returns: the settings flushed
    // (durably), the report and any recording closed, the best ride replaced durably, log lines
    // flushed as written; the data directory's lock goes with the process. Taking the world,
    // the physics and the parsed templates apart piece by piece would only hand back memory the
    // system takes back anyway. Sanitizer builds keep the teardown for their leak check.
    if (parsed.options->headless) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
#endif
    return status;
}
