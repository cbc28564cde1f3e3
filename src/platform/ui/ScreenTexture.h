#pragma once
// A screen-space picture that game code hit-tests against raw touches itself (the touch
// steering zones). It draws like an Image but does not take part in the UI's touch routing
// (raycastTarget is false by default), so buttons below it still work.
//   bool hit = throttleTexture->hitTest(touch.position);   // pixels, top-left origin
// hitTest is false while the object is inactive.
#include "platform/ui/Image.h"

namespace vt {

class ScreenTexture : public Image {
public:
    ScreenTexture() { raycastTarget = false; }
    bool hitTest(Vec2 screenPoint) const;
};

}  // namespace vt
