// The input-script reader on any text: a script or one error line, and a script that loaded
// plays its first frames with every query answering.
#include <cstdint>
#include <string>

#include "platform/input/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vt::ScriptedInput input;
    std::string error;
    if (!input.loadScriptText(std::string(reinterpret_cast<const char*>(data), size), error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (int frame = 0; frame < 32; ++frame) {
        input.pollInput();
        (void)input.getAxisRaw("Horizontal");
        (void)input.getAxisRaw("Vertical");
        (void)input.getJoystickButton(0, 2);
        for (int t = 0; t < input.touchCount(); ++t) (void)input.getTouch(t);
        (void)input.frame().toJson();
    }
    return 0;
}
