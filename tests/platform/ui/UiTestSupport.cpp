/*
 * Drives the UI in tests through a headless engine: it takes the scripted input and the UI system
 * from the engine's services, loads a scene, and finds objects by path. The touch helpers queue an
 * event for the input's next frame and then run one frame, so its effects are in place when they
 * return. Bindings reach the probe on the "scripts" object by method name, and heard() hands over
 * its notes and empties them.
 */
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include "platform/scene/Registry.h"
#include "platform/ui/RectTransform.h"

namespace vt::test {

VT_COMPONENT(UiProbe) {
    t.method("Press", &UiProbe::Press);
    t.method("Hold", &UiProbe::Hold);
    t.method("Tap", &UiProbe::Tap);
    t.method("Level", &UiProbe::Level);
    t.method("Value", &UiProbe::Value);
}

UiContext::UiContext() : UiContext("platform/ui/fixtures/widgets.json") {}

// An empty name loads no scene, for tests that bring their own JSON.
UiContext::UiContext(const std::string& fixture) {
    input_ = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
    ui_ = ctx.engine().service<UiSystem>();
    if (!input_ || !ui_) throw std::runtime_error("headless backends lack the scripted input or the UI");
    if (!fixture.empty()) {
        std::string err = ctx.loadFixture(fixture);
        EXPECT_EQ(err, "");
        if (!err.empty()) throw std::runtime_error(err);
    }
}

UiProbe& UiContext::probe() { return get<UiProbe>("scripts"); }

// For an inactive "Canvas/HUD/Steer" the fallback looks up the root "Canvas", then "HUD/Steer"
// below it.
GameObject& UiContext::object(const std::string& path) {
    GameObject* o = ctx.find(path);
    if (!o) {  // inactive: from its root by path
        const std::size_t slash = path.find('/');
        o = ctx.world().findIncludingInactive(path.substr(0, slash));
        if (o && slash != std::string::npos) {
            Transform* t = o->transform().find(path.substr(slash + 1));
            o = t ? &t->gameObject() : nullptr;
        }
    }
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

UiRect UiContext::rectOf(const std::string& path) { return get<RectTransform>(path).screenRect(); }

Vec2 UiContext::centreOf(const std::string& path) {
    UiRect r = rectOf(path);
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

void UiContext::tap(Vec2 p, int finger) {
    press(p, finger);
    release(finger);
}

void UiContext::press(Vec2 p, int finger) {
    input_->touchBegin(finger, p, input_->nextFrame());
    frames(1);
}

void UiContext::moveTo(Vec2 p, int finger) {
    input_->touchMove(finger, p, input_->nextFrame());
    frames(1);
}

void UiContext::release(int finger) {
    input_->touchEnd(finger, input_->nextFrame());
    frames(1);
}

std::vector<std::string> UiContext::heard() {
    std::vector<std::string> h = probe().heard;
    probe().heard.clear();
    return h;
}

}  // namespace vt::test
