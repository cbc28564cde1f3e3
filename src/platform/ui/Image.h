#pragma once
// A coloured, optionally textured rectangle with rounded corners and a fill amount.
//   sprite        "" for plain colour; a PNG under content/ ("ui/star.png"); or a built-in shape:
//                 "builtin:circle", "ring", "star", "heart", "lock", "pause", "play", "cross",
//                 "check", "arrowLeft", "arrowRight", "arrowUp", "arrowDown", "gear"
//   fillMethod    "Horizontal" or "Vertical"; fillOrigin 0 = left / bottom, 1 = right / top
//   fillAmount    0..1, the part of the image shown (boost bars, rating stars)
//   cornerRadius  canvas units (plain-colour and sprite images alike)
//   preserveAspect  fit the sprite inside the rect keeping its proportions
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/UiEnums.h"

namespace vt {

class Image : public Graphic {
public:
    std::string sprite;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    float cornerRadius = 0;
    bool preserveAspect = false;

    void paint(UiPainter& painter, const UiRect& rect, Color tint) override;

    // The part of `rect` and of the texture (uv) shown for the current fill amount.
    void filledPart(const UiRect& rect, UiRect& shown, UiRect& uv) const;
};

// A background panel: an Image with a darker default look.
class Panel : public Image {
public:
    Panel() {
        color = Color{0.08f, 0.1f, 0.14f, 0.85f};
        cornerRadius = 16;
    }
};

}  // namespace vt
