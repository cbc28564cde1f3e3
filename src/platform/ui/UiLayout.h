#pragma once
// Where every UI element is on the screen. The UI system lays out all canvases once per frame
// (collectUiNodes, in draw order); uiRectOf works one element out on demand, for game code that
// asks between frames (hit tests of screen textures, a RectTransform's screenRect()).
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

struct UiNode {
    GameObject* object = nullptr;
    UiPlacement place;
};

// The screen the UI lays out for: set by UiSystem::setScreenSize, else the input's, else the
// renderer's last, else 1280×720.
Vec2 uiScreenSize(const World& world);
UiPlacement uiRectOf(const GameObject& obj);
// Every active element under every active canvas, in draw order (bottom first).
void collectUiNodes(World& world, Vec2 screen, std::vector<UiNode>& out);

UiRect intersectRects(const UiRect& a, const UiRect& b);  // w or h 0 when they do not overlap

}  // namespace vt
