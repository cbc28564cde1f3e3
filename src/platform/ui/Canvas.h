#pragma once
// The root of a UI tree, drawn over the 3D view. Its rectangle is the whole screen; the elements
// below it are laid out in canvas units that scale with the screen:
//   scaleWithScreen true:  scale = widthRatio^(1 - match) * heightRatio^match, where the ratios
//                          are screen / referenceResolution and match = matchWidthOrHeight (0 keeps
//                          the width in proportion, 1 the height, 0.5 a blend);
//   scaleWithScreen false: one canvas unit is one pixel.
// Canvases draw in sortingOrder (higher on top), ties in creation order; nested canvases are
// plain elements of their parent's tree.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vt {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    bool scaleWithScreen = true;
    int sortingOrder = 0;

    ~Canvas() override;
    float scaleFor(Vec2 screenSize) const;

    // The canvases that are active and enabled, in every world (the UI system picks its own).
    static const std::vector<Canvas*>& live();

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace vt
