#pragma once
// A scene target for UI bindings that notes every call, and a context that loads the widget
// fixture and taps, holds and drags with the scripted input.
#include <memory>
#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/UiSystem.h"

namespace vt::test {

class UiProbe : public Behaviour {
public:
    std::vector<std::string> heard;
    void Press(std::string name) { heard.push_back("press:" + name); }
    void Hold(bool on) { heard.push_back(on ? "hold:true" : "hold:false"); }
    void Tap() { heard.push_back("tap"); }
    void Level(int n) { heard.push_back("level:" + std::to_string(n)); }
    void Value(float v) { heard.push_back("value:" + std::to_string(v)); }
};

// A fake renderer side: hands out texture ids and remembers what it was given.
class FakeTextureHost : public UiTextureHost {
public:
    Vec2 size{1280, 720};
    struct Made {
        int w, h, channels;
    };
    std::vector<Made> made;
    TextureId createTexture(int w, int h, int channels, const std::uint8_t*, bool) override {
        made.push_back({w, h, channels});
        return static_cast<TextureId>(made.size());
    }
    void updateTexture(TextureId, int, int, int, const std::uint8_t*) override {}
    Vec2 screenSize() const override { return size; }
};

class UiContext {
public:
    UiContext();
    // Loads a fixture under tests/ (default: the widget scene); fails the test on a load error.
    explicit UiContext(const std::string& fixture);

    SceneTestContext ctx;
    ScriptedInput& input() { return *input_; }
    UiSystem& ui() { return *ui_; }
    UiProbe& probe();
    GameObject& object(const std::string& path);
    template <class T>
    T& get(const std::string& path) {
        T* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }
    UiRect rectOf(const std::string& path);
    Vec2 centreOf(const std::string& path);

    // Each runs the frames it needs.
    void tap(Vec2 p, int finger = 0);
    void press(Vec2 p, int finger = 0);   // begins, one frame
    void moveTo(Vec2 p, int finger = 0);  // one frame
    void release(int finger = 0);         // one frame
    void frames(int n) { ctx.runFrames(n); }
    std::vector<std::string> heard();  // and forget

private:
    ScriptedInput* input_ = nullptr;
    UiSystem* ui_ = nullptr;
};

}  // namespace vt::test
