#pragma once
// Where every UI element is on the screen. The UI system lays out all canvases once per frame
// (collectUiNodes, in draw order); uiRectOf works one element out on demand, for game code that
// asks between frames (hit tests of screen textures, a RectTransform's screenRect()).
#include <cstdint>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/UiDrawList.h"

namespace vt {

struct UiPlacement {
    UiRect rect;          // screen pixels
    UiRect clip;          // w == 0: not clipped
    float scale = 1;      // canvas units → pixels
    bool hidden = false;  // clipped away entirely
};

class Graphic;
class Selectable;
class ScrollRect;

// One laid-out element and its UI components, looked up once per layout.
struct UiNode {
    GameObject* object = nullptr;
    UiPlacement place;
    Selectable* widget = nullptr;                      // the first enabled one on the object
    std::uint32_t firstGraphic = 0, graphicCount = 0;  // in UiNodes::graphics
};

struct UiNodes {
    std::vector<UiNode> nodes;
    std::vector<Graphic*> graphics;  // the enabled graphics of each node, in component order
    void clear() {
        nodes.clear();
        graphics.clear();
    }
};

// The screen the UI lays out for: set by UiSystem::setScreenSize, else the input's, else the
// renderer's last, else 1280×720.
Vec2 uiScreenSize(const World& world);
UiPlacement uiRectOf(const GameObject& obj);
// Every active element under every active canvas, in draw order (bottom first).
void collectUiNodes(World& world, Vec2 screen, UiNodes& out);

UiRect intersectRects(const UiRect& a, const UiRect& b);  // w or h 0 when they do not overlap

}  // namespace vt
