/*
 * Turns live SDL events and device readings into the frames the game reads. Each pollInput()
 * refreshes the screen size, drains the event queue through handle(), samples sticks and triggers,
 * works out the tilt and then publishes what the collector has gathered. The mouse is presented as
 * one more touch next to real fingers, and keys or a stick stand in for a missing accelerometer.
 * The order inside a poll matters: positions are scaled with the current screen size, and the tilt
 * reads keys and stick back from the collector.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/loop/Engine.h"

namespace vt {
namespace {

// The three ranges work by offset and need the letters, digits and function keys to stay
// contiguous and in order in Key: SDLK_c is two past SDLK_a and so gives Key::C. These are
// keycodes, so the result follows the keyboard layout and not the physical position. Keys not
// listed give Key::None.
Key keyFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;  // the phone's back key
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_COMMA:
            return Key::Comma;
        case SDLK_PERIOD:
            return Key::Period;
        case SDLK_MINUS:
            return Key::Minus;
        case SDLK_EQUALS:
            return Key::Equals;
        default:
            return Key::None;
    }
}

// SDL controller buttons → the joystick button numbers the game uses (see Input.h).
int padButtonNumber(Uint8 b) {
    // Numbers 1 and 2 are also written by pollInput(), which combines B and X with the triggers,
    // so a change to them here has to be made there too. Buttons without a number give -1.
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return 0;
        case SDL_CONTROLLER_BUTTON_B:
            return 1;
        case SDL_CONTROLLER_BUTTON_X:
            return 2;
        case SDL_CONTROLLER_BUTTON_Y:
            return 3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return 4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return 5;
        case SDL_CONTROLLER_BUTTON_BACK:
            return 6;
        case SDL_CONTROLLER_BUTTON_START:
            return 7;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return 8;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return 9;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return 10;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return 11;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return 12;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return 13;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return 14;
        default:
            return -1;
    }
}

// As a share of g. readTilt() completes it to a vector of length 1: x = 0.6 gives z = -0.8.
constexpr float kEmulatedTilt = 0.6f;

}  // namespace

SdlInput::SdlInput(Engine& engine) : engine_(engine) {
    // Keys, mouse, touches and the window's events from the first frame on; the pads and sensors
    // wait for the second poll (startDevices).
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        log().write(std::string("INPUT: SDL events unavailable: ") + SDL_GetError());
}

// The flag is set before anything is tried, so a failed start is logged once and not repeated on
// each poll. Controllers and sensors succeed or fail separately, and each has its own flag to tell
// the destructor what to shut down.
void SdlInput::startDevices() {
    devicesStarted_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log().write(std::string("INPUT: game controllers unavailable: ") + SDL_GetError());
    else
        controllersUp_ = true;
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        sensorsUp_ = true;
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                // Takes the first accelerometer that opens; one that cannot be opened is passed
                // over and the search goes on. sensor_ stays null if none does, which sends
                // readTilt() to the keys and the stick.
                sensor_ = SDL_SensorOpen(i);
                if (sensor_) break;
            }
    }
    log().write(sensor_ ? "INPUT: accelerometer found"
                        : "INPUT: no accelerometer, tilt from Q/E (or , .) and the pad's left stick");
    // Controllers present at start arrive as SDL_CONTROLLERDEVICEADDED events.
}

// Devices are closed before their subsystems are shut down, because the handles belong to those
// subsystems.
SdlInput::~SdlInput() {
    for (auto& [id, c] : pads_) SDL_GameControllerClose(c);
    if (sensor_) SDL_SensorClose(sensor_);
    if (sensorsUp_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    if (controllersUp_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SdlInput::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // The device index can change as pads come and go, but the instance id stays with this
    // connection, and later events carry the id. It is therefore what pads_ stores, and it also
    // catches a pad that is announced twice.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (auto& p : pads_)
        if (p.first == id) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        log().write(std::string("INPUT: controller could not be opened: ") + SDL_GetError());
        return;
    }
    // The position in pads_ is the pad's index in the collector, so new pads go at the end. The
    // log shows the size after the push, which is the number counted from 1.
    pads_.push_back({id, c});
    collector_.setPadCount(static_cast<int>(pads_.size()));
    log().write(std::string("INPUT: controller ") + std::to_string(pads_.size()) +
                " connected: " + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed"));
}

// An id that is not in pads_ is ignored, as for a device that was never opened. With three pads
// open, removing the second logs number 2, and the third takes over index 1; the rest of the same
// poll then samples it under that index.
void SdlInput::closeController(std::int32_t instanceId) {
    for (std::size_t i = 0; i < pads_.size(); ++i)
        if (pads_[i].first == instanceId) {
            SDL_GameControllerClose(pads_[i].second);
            pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
            // Later pads move up one number, like the engine numbers joysticks by connection order.
            collector_.setPadCount(0);
            collector_.setPadCount(static_cast<int>(pads_.size()));
            log().write("INPUT: controller " + std::to_string(i + 1) + " disconnected");
            return;
        }
}

// Finger positions arrive as fractions from 0 to 1, mouse positions in window units, which on a
// high-density display are larger than a pixel. In a 1280x720 window drawn at 2560x1440, the mouse
// at (640, 360) and a finger at (0.5, 0.5) both give (1280, 720). If the window is gone or has no
// size, the position is returned unscaled, which avoids dividing by zero.
Vec2 SdlInput::toPixels(std::uint32_t windowId, float x, float y, bool normalized) const {
    if (normalized) return {x * screen_.x, y * screen_.y};
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    int ww = 0, wh = 0;
    if (w) SDL_GetWindowSize(w, &ww, &wh);
    if (ww <= 0 || wh <= 0) return {x, y};
    return {x * screen_.x / static_cast<float>(ww), y * screen_.y / static_cast<float>(wh)};
}

// Needs a current OpenGL window on the calling thread. Without one, or while the drawable has no
// area, the last known size stays in use.
void SdlInput::updateScreen() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    if (!w) return;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    if (dw <= 0 || dh <= 0) return;
    Vec2 s{static_cast<float>(dw), static_cast<float>(dh)};
    // Listeners hear about real changes only. This runs on each poll and again for a resize event,
    // and the second call finds the size equal and stays silent.
    if (!(s == screen_)) {
        screen_ = s;
        for (auto& fn : resizeListeners_) fn(dw, dh);
    }
    collector_.setScreenSize(screen_);
}

void SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            engine_.requestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_.setApplicationFocus(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                engine_.setApplicationFocus(false);
                // Keys and fingers released elsewhere never reach us: let go of them now.
                collector_.releaseAll();
                // Forgetting the fingers and the mouse press makes their later motion and release
                // events find no match, so they cannot disturb touches that were already let go.
                fingers_.clear();
                mouseTouch_ = -1;
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateScreen();
            break;
        case SDL_KEYDOWN:
            // A held key keeps sending key-down events marked as repeats; only the first is a
            // press.
            if (!e.key.repeat) collector_.keyDown(keyFromSdl(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            collector_.keyUp(keyFromSdl(e.key.keysym.sym));
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also produces mouse events from touches, marked SDL_TOUCH_MOUSEID. Without this
            // test one finger would count as two touches. A negative mouseTouch_ means the left
            // button is not down.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseTouch_ < 0) {
                // The id comes from the collector so that the mouse does not share one with a
                // finger already on the screen.
                mouseTouch_ = collector_.freeTouchId();
                collector_.touchDown(mouseTouch_, toPixels(e.button.windowID, static_cast<float>(e.button.x),
                                                           static_cast<float>(e.button.y), false));
            }
            break;
        case SDL_MOUSEMOTION:
            // Movement matters only while the button is held; there is no touch to move otherwise.
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseTouch_ >= 0)
                collector_.touchMove(mouseTouch_, toPixels(e.motion.windowID, static_cast<float>(e.motion.x),
                                                           static_cast<float>(e.motion.y), false));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseTouch_ >= 0) {
                collector_.touchUp(mouseTouch_, toPixels(e.button.windowID, static_cast<float>(e.button.x),
                                                         static_cast<float>(e.button.y), false));
                mouseTouch_ = -1;
            }
            break;
        case SDL_FINGERDOWN: {
            int id = collector_.freeTouchId();
            // SDL's finger ids are arbitrary 64-bit values, so the map leads from them to the
            // collector's own touch ids.
            fingers_[e.tfinger.fingerId] = id;
            collector_.touchDown(id, toPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true));
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it != fingers_.end())
                collector_.touchMove(it->second, toPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true));
            break;
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it != fingers_.end()) {
                // The release has to come before the erase, since it reads the id through the
                // iterator.
                collector_.touchUp(it->second, toPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true));
                fingers_.erase(it);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // SDL uses the same field for two things: a device index when a controller is added,
            // an instance id when it is removed.
            openController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Button events name the pad by instance id, which is looked up to get its current
            // index. Pads that are not open match nothing.
            for (std::size_t i = 0; i < pads_.size(); ++i)
                if (pads_[i].first == e.cbutton.which)
                    collector_.padButton(static_cast<int>(i), padButtonNumber(e.cbutton.button),
                                         e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}

// A failed sensor read falls through to the emulated tilt for that frame. For a phone lying face
// up, SDL reports about +9.81 on its z axis, which becomes (0, 0, -1), the same as the emulated
// rest position.
Vec3 SdlInput::readTilt() const {
    if (sensor_) {
        float d[3] = {0, 0, 0};
        if (SDL_SensorGetData(sensor_, d, 3) == 0) {
            // SDL reports m/s² in the device's natural (portrait) axes, pointing away from the
            // earth; the game wants g toward the earth along the screen's axes in landscape-left.
            float x = -d[0] / SDL_STANDARD_GRAVITY, y = -d[1] / SDL_STANDARD_GRAVITY, z = -d[2] / SDL_STANDARD_GRAVITY;
            return {-y, x, z};
        }
    }
    const InputCollector& c = collector_;
    float x = 0;
    // Opposite keys held together cancel out to 0, which then lets the stick decide.
    if (c.keyHeld(Key::E) || c.keyHeld(Key::Period)) x += kEmulatedTilt;
    if (c.keyHeld(Key::Q) || c.keyHeld(Key::Comma)) x -= kEmulatedTilt;
    // Keys win over the stick, and only the first pad is asked. The clamp also keeps 1 - x * x
    // from going negative under the square root below.
    if (x == 0 && !c.pads().empty() && std::fabs(c.pads()[0].leftStick.x) >= kStickDeadZone)
        x = clampf(c.pads()[0].leftStick.x, -1, 1);
    return {x, 0, -std::sqrt(1 - x * x)};
}

// The counter is 0 on the first poll, so the device start is skipped and the counter becomes 1;
// the second poll passes the test. Once devicesStarted_ is set, the counter is no longer touched.
void SdlInput::pollInput() {
    // The scan for pads and sensors (udev, /sys, hidraw: tens of milliseconds) comes after the
    // first frame is on screen, which shows the window at once. The pads found arrive as
    // SDL_CONTROLLERDEVICEADDED events in this same poll, so a pad held at launch works from the
    // second frame; keys and the mouse work from the first.
    if (!devicesStarted_ && polls_++ > 0) startDevices();
    // Must run before the events, because toPixels() scales their positions with screen_.
    updateScreen();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        handle(e);
        // Listeners get each event after the collector has taken it in, including those that
        // handle() ignores.
        for (auto& fn : listeners_) fn(e);
    }
    for (std::size_t i = 0; i < pads_.size(); ++i) {
        SDL_GameController* c = pads_[i].second;
        // Raw values run from -32768 to 32767, so the lowest one gives slightly less than -1. The
        // clamps below bring it back into range, also after y is negated.
        auto axis = [c](SDL_GameControllerAxis a) {
            return static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
        };
        int pad = static_cast<int>(i);
        // y is up for the game; SDL's stick y grows downward.
        collector_.padStick(
            pad, {clampf(axis(SDL_CONTROLLER_AXIS_LEFTX), -1, 1), clampf(-axis(SDL_CONTROLLER_AXIS_LEFTY), -1, 1)});
        // A trigger counts as pressed past half its travel: 20000 gives about 0.61 and is down,
        // 16000 gives about 0.49 and is not.
        bool rt = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5f;
        bool lt = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f;
        bool x = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_X) != 0;
        bool b = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_B) != 0;
        // Button and trigger are joined into one state, so letting go of one does not release the
        // number while the other is held. This comes after the event loop and so has the last word
        // on 1 and 2.
        collector_.padButton(pad, 2, x || rt);
        collector_.padButton(pad, 1, b || lt);
    }
#ifdef __ANDROID__
    // An unknown orientation leaves the collector with the last one it was given.
    switch (SDL_GetDisplayOrientation(0)) {
        case SDL_ORIENTATION_LANDSCAPE:
            collector_.setOrientation(ScreenOrientation::LandscapeLeft);
            break;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
            collector_.setOrientation(ScreenOrientation::LandscapeRight);
            break;
        case SDL_ORIENTATION_PORTRAIT:
            collector_.setOrientation(ScreenOrientation::Portrait);
            break;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED:
            collector_.setOrientation(ScreenOrientation::PortraitUpsideDown);
            break;
        default:
            break;
    }
#endif
    // Has to follow the events and the stick sampling, so that the tilt uses this frame's keys and
    // stick and not those of the frame before.
    collector_.setAcceleration(readTilt());
    publish(collector_.takeFrame());
}

}  // namespace vt
