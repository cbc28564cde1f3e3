// The replay reader on any text: a replay or one error line; what it read, written again by the
// recorder and read back, is the same ride (frame times and inputs exactly).
#include <cstdint>
#include <string>

#include "ReplayFile.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = vt::fuzz::scratchDirectory("replay");
    std::string error;
    auto replay = app::parseReplay(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.replay", error);
    if (!replay) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string path = dir + "/again.replay";
    app::ReplayWriter writer;
    if (!writer.open(path, replay->header, error)) std::abort();
    for (const app::ReplayFrame& f : replay->frames) writer.add(f.dt, f.input);
    if (!writer.close(error)) std::abort();
    auto again = app::readReplay(path, error);
    if (!again || !again->warning.empty()) std::abort();
    const app::ReplayHeader &a = replay->header, &b = again->header;
    if (a.scene != b.scene || a.seed != b.seed || a.level != b.level || a.bike != b.bike) std::abort();
    if (again->frames.size() != replay->frames.size()) std::abort();
    for (std::size_t i = 0; i < again->frames.size(); ++i)
        if (again->frames[i].dt != replay->frames[i].dt || !(again->frames[i].input == replay->frames[i].input))
            std::abort();
    return 0;
}
