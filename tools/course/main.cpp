// vantrel_course: side-view pictures of levels' whole courses (needs GL: SDL_VIDEODRIVER=offscreen
// draws without a display).
//   vantrel_course [--colliders] [--height H] --out FILE.png LEVEL_FILE     one course
//   vantrel_course --sheet FILE.png [--dir DIR] [--width W] [--strips S] [--jobs J] [LEVEL_FILE...]
//       every level (default: all of content/levels/) one under another, each cut into S strips
//       (default 2) across a W-pixel sheet (default 1600); --dir keeps each level's own picture
//       there as levelNN.png
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CourseRender.h"
#include "HeadlessWorld.h"
#include "LevelFiles.h"

namespace {

// Returns the exit code for wrong arguments, 2, so that main can return the call directly; a
// failed drawing or write gives 1.
int usage(const std::string& why) {
    std::fprintf(stderr, "vantrel_course: %s (see --help)\n", why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    tools::CourseOptions options;
    std::string out, sheet, dir;
    int width = 1600, strips = 2;
    // hardware_concurrency may return 0 when the count is not known, hence the floor of 1.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last matches none of its branches and ends up as
        // an unknown argument.
        const bool more = i + 1 < argc;
        if (a == "--help") {
            std::puts(
                "vantrel_course [--colliders] [--height H] --out FILE.png LEVEL_FILE\n"
                "vantrel_course --sheet FILE.png [--dir DIR] [--width W] [--strips S] [--jobs J] [LEVEL_FILE...]");
            return 0;
        } else if (a == "--colliders") {
            options.colliders = true;
        } else if (a == "--height" && more) {
            // atoi gives 0 for text that is no number, so the lower limit also catches that:
            // "--height abc" becomes 64. The other numeric options work the same way.
            options.height = std::max(64, std::atoi(argv[++i]));
        } else if (a == "--width" && more) {
            width = std::max(200, std::atoi(argv[++i]));
        } else if (a == "--strips" && more) {
            strips = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--jobs" && more) {
            jobs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--out" && more) {
            out = argv[++i];
        } else if (a == "--sheet" && more) {
            sheet = argv[++i];
        } else if (a == "--dir" && more) {
            dir = argv[++i];
        } else if (a == "--content" && more) {
            options.contentDir = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown argument '" + a + "'");
        } else {
            files.push_back(a);
        }
    }
    std::string error;
    if (sheet.empty()) {
        if (out.empty() || files.size() != 1) return usage("give --out FILE.png and one level file, or --sheet");
        tools::Picture p;
        if (!tools::renderCourse(files[0], options, p, error) || !tools::writePicture(out, p, error)) {
            std::fprintf(stderr, "vantrel_course: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s: %d x %d\n", out.c_str(), p.width, p.height);
        return 0;
    }
    if (files.empty()) files = tools::levelFiles(options.contentDir);
    if (files.empty()) return usage("no level files");
    tools::TempDir tmp;
    // Without --dir the single pictures live only in the temporary directory, until the sheet has
    // been put together.
    const std::string where = dir.empty() ? tmp.path() : dir;
    std::filesystem::create_directories(where);
    // One process per level (each has its own GL context and game state), `jobs` at once.
    std::vector<std::string> pictures;
    std::size_t next = 0, running = 0;
    int failed = 0;
    // Blocks until any one child ends and frees its slot. A child killed by a signal counts as
    // failed, just like one with a nonzero exit code.
    auto reap = [&] {
        int status = 0;
        if (wait(&status) > 0) {
            --running;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
        }
    };
    while (next < files.size()) {
        if (running >= static_cast<std::size_t>(jobs)) reap();
        const std::string file = files[next];
        const std::string png = where + "/" + tools::levelName(file) + ".png";
        // Noted before the fork, so the sheet follows the order of the files and not the order in
        // which the children finish.
        pictures.push_back(png);
        ++next;
        // The child inherits a copy of the stdio buffers; text still waiting in them would be
        // printed twice.
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            tools::Picture p;
            std::string err;
            bool ok = tools::renderCourse(file, options, p, err) && tools::writePicture(png, p, err);
            if (!ok) std::fprintf(stderr, "vantrel_course: %s\n", err.c_str());
            // _exit does not flush stdio, so the error message has to be pushed out here.
            std::fflush(nullptr);
            // Leaves without running destructors: the child's copy of tmp names the directory that
            // its siblings and the parent still use.
            _exit(ok ? 0 : 1);
        }
        // No child was started, so running must not go up, or the final loop would wait for one
        // that does not exist.
        if (pid < 0) {
            ++failed;
            continue;
        }
        ++running;
    }
    while (running > 0) reap();
    std::vector<tools::Picture> rows;
    for (const std::string& png : pictures) {
        tools::Picture p;
        // A picture that cannot be read is left out, and the sheet is made from the rest. Cutting
        // into strips before stacking keeps detail: a 6000-pixel course in 2 strips is scaled down
        // from 3000 pixels, not from 6000.
        if (tools::readPicture(png, p, error)) rows.push_back(tools::wrap(p, strips));
    }
    if (rows.empty()) return usage("no course could be drawn");
    tools::Picture all = tools::stack(rows, width);
    if (!tools::writePicture(sheet, all, error)) {
        std::fprintf(stderr, "vantrel_course: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu courses, %d x %d\n", sheet.c_str(), rows.size(), all.width, all.height);
    // The sheet has been written by now, but the exit code still reports a level whose process
    // failed or could not be started.
    return failed ? 1 : 0;
}
