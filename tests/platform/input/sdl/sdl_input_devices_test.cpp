// SDL's input in a window's first frames: keys work from the first frame, while the scan for
// pads and sensors waits until that frame is on screen (the second poll).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/input/SdlInput.h"
#include "platform/loop/Engine.h"

namespace vt {
namespace {

TEST(SdlInputDevices, KeysFromTheFirstFramePadsAndSensorsFromTheSecond) {
    // SDL's events need no window; keep this process's SDL off any display.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR), 0u) << "something else started them";
    const char* kSensorLine = "INPUT: no accelerometer, tilt from Q/E (or , .) and the pad's left stick";
    {
        Engine engine({VANTREL_CONTENT_DIR});
        auto sdl = std::make_shared<SdlInput>(engine);
        engine.provide<Input>(sdl);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR), 0u);

        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_SPACE;
        SDL_PushEvent(&e);
        engine.frame(1.0f / 60);
        EXPECT_TRUE(sdl->getKeyDown(Key::Space)) << "a key pressed at launch is lost";
        EXPECT_FALSE(sdl->devicesStarted());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR), 0u) << "scanned before the first frame";

        engine.frame(1.0f / 60);
        EXPECT_TRUE(sdl->devicesStarted());
        EXPECT_TRUE(sdl->getKey(Key::Space));
        EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
        for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
        if (!sdl->hasAccelerometer()) {
            EXPECT_EQ(engine.log().count(kSensorLine), 1u);
        }
    }
    // Everything it started is shut again.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR | SDL_INIT_EVENTS), 0u);
}

}  // namespace
}  // namespace vt
