#pragma once
// The UI system: lays out every canvas, routes touches to widgets and builds the quads the
// renderer draws over the 3D view. Register it after the input service, so that in phase 1 of the
// frame it sees the touches the input took in the same phase:
//   auto ui = std::make_shared<vt::UiSystem>(engine);
//   engine.provide<vt::UiSystem>(ui);      // drives pollInput(); renderer draws ui as a UiDrawSource
//
// Touch routing (each frame, in pollInput):
//   - A touch that begins goes to the topmost graphic with raycastTarget under it (draw order,
//     clipping respected). The widget that takes it is the first active and enabled Selectable on
//     that graphic's object or above it. An interactable widget gets the press; a non-interactable
//     one swallows the touch (nothing below it gets it). A graphic with no widget above it also
//     swallows it (a panel shields the buttons behind it).
//   - Moving: sliders and scroll bars follow the finger. Over a scrolling list, a move of more
//     than a few pixels starts scrolling the list, and the pressed button of the list then gives
//     no click.
//   - Lifting: the widget gets its release (wherever the finger is) and a button its click when
//     the finger is still over it. A cancelled touch releases without a click.
//   - A held widget that is switched off, destroyed-with-its-scene aside, or made
//     non-interactable gets its release at the start of the next frame.
// Button handlers therefore run in phase 1, before the frame's physics steps and updates, also
// while the time scale is 0 (paused games keep working buttons).
// Keys and pads move a focus over the buttons and press them (FocusNavigator.h), in phase 1
// too, before the touches; a touch hides the focus again.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Object.h"
#include "platform/loop/EngineSystem.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiResources.h"

namespace vt {

class Engine;
class ScrollRect;

class UiSystem : public EngineSystem, public UiDrawSource {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    void pollInput() override;
    void buildUi(UiDrawList& out, UiTextureHost& host) override;

    // The size the UI lays out for. Fixed by setScreenSize (tests, tools); otherwise the input's
    // screen size, else the renderer's, else 1280×720.
    Vec2 screenSize() const;
    void setScreenSize(Vec2 size) { fixedSize_ = size; }

    // Lays everything out now (pollInput and buildUi do it themselves).
    void layout();
    const std::vector<UiNode>& nodes() const { return nodes_.nodes; }
    // The topmost graphic that catches touches at p, from the last layout; null for none.
    Graphic* raycast(Vec2 p) const;
    // The widget a touch at p would go to (interactable or not), null for none.
    Selectable* widgetAt(Vec2 p) const;
    // Builds the frame's quads without a renderer (textures stay 0); for tests and tools.
    void buildUi(UiDrawList& out, UiTextureHost* host = nullptr);
    UiResources& resources() { return resources_; }
    FocusNavigator& navigator() { return navigator_; }
    // A short message over everything at the bottom of the screen ("copied"), for `seconds` of
    // real time (it also counts down while the game is paused). A new one replaces the old.
    void showNotice(std::string text, float seconds);
    const std::string& notice() const { return notice_; }

private:
    friend class FocusNavigator;
    struct Pointer {
        Ref<Selectable> widget;    // took the touch (pressed only when `pressed`)
        Ref<ScrollRect> scroller;  // a list under the touch
        bool pressed = false;
        bool dragging = false;
        bool clickable = true;
        Vec2 pressPosition, lastPosition;
    };
    void route();
    void begin(int id, Vec2 pos);
    void move(Pointer& p, int id, Vec2 pos);
    void end(Pointer& p, int id, Vec2 pos, bool cancelled);
    void releaseStale();
    void freshLayout();
    void paintNotice(UiPainter& painter);
    std::optional<UiRect> placedRect(const GameObject& o) const;

    Engine& engine_;
    UiResources resources_;
    UiNodes nodes_;
    FocusNavigator navigator_{*this};
    std::map<int, Pointer> pointers_;
    std::optional<Vec2> fixedSize_;
    std::optional<Vec2> hostSize_;
    std::size_t lastQuads_ = 0;
    std::string notice_;
    float noticeLeft_ = 0;
    std::unique_ptr<Text> noticeText_;
    bool stale_ = true;  // nodes_ may not match the scene any more (a handler ran, a new frame)
};

}  // namespace vt
