/*
 * Draws an image as one quad, plain or textured, after fitting it to the sprite's proportions and
 * cutting it to the fill amount. paint does the fitting first and hands the result to filledPart,
 * so the fill runs over the fitted picture and not over the empty margins. The touch test of
 * ScreenTexture and the field registration of the image types are here too.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/scene/Registry.h"
#include "platform/ui/ScreenTexture.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiResources.h"

namespace vt {

// Cuts rect and texture by the same share, so the picture is cropped, not squashed. At 0.25 from
// the right, a 200 wide rect starts 150 further in, is 50 wide and samples u from 0.75.
void Image::filledPart(const UiRect& r, UiRect& shown, UiRect& uv) const {
    const float a = clampf(fillAmount, 0, 1);
    shown = r;
    uv = {0, 0, 1, 1};
    if (fillMethod == FillMethod::Horizontal) {
        shown.w = r.w * a;
        uv.w = a;
        if (fillOrigin == 1) {
            shown.x = r.x + r.w * (1 - a);
            uv.x = 1 - a;
        }
    } else {
        shown.h = r.h * a;
        uv.h = a;
        if (fillOrigin != 1) {  // from the bottom
            shown.y = r.y + r.h * (1 - a);
            uv.y = 1 - a;
        }
    }
}

void Image::paint(UiPainter& p, const UiRect& rect, Color tint) {
    const Color c = color * tint;
    if (fillAmount <= 0 || c.a <= 0) return;
    const std::string& spr = p.spriteOverride ? *p.spriteOverride : sprite;
    UiRect r = rect;
    if (preserveAspect && !spr.empty()) {
        const SpriteImage& s = p.resources().sprite(spr);
        if (s.ok && s.width > 0 && s.height > 0 && r.w > 0 && r.h > 0) {
            // The smaller ratio fits both sides: a 100x50 sprite in a 200x200 rect gets k = 2,
            // becomes 200x100 and sits 50 down.
            float k = std::min(r.w / static_cast<float>(s.width), r.h / static_cast<float>(s.height));
            float w = static_cast<float>(s.width) * k, h = static_cast<float>(s.height) * k;
            r = {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
        }
    }
    UiRect shown, uv;
    filledPart(r, shown, uv);
    const float radius = std::min(cornerRadius * p.scale, std::min(r.w, r.h) * 0.5f);
    if (spr.empty())
        p.rect(shown, c, radius);
    else
        p.sprite(shown, spr, uv, c, radius);
}

bool ScreenTexture::hitTest(Vec2 screenPoint) const {
    if (!isActiveAndEnabled()) return false;
    UiPlacement pl = uiRectOf(gameObject());
    // A clip without width counts as no clipping.
    return !pl.hidden && pl.rect.contains(screenPoint) && (pl.clip.w <= 0 || pl.clip.contains(screenPoint));
}

VT_COMPONENT(Image) {
    // The member belongs to Graphic, so its pointer type names Graphic; the cast makes it one of
    // Image.
    t.field("color", static_cast<Color Image::*>(&Image::color));
    t.field("raycastTarget", static_cast<bool Image::*>(&Image::raycastTarget));
    t.field("sprite", &Image::sprite);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillAmount", &Image::fillAmount);
    t.field("cornerRadius", &Image::cornerRadius);
    t.field("preserveAspect", &Image::preserveAspect);
}

VT_COMPONENT(Panel) { t.inherits<Image>(); }

VT_COMPONENT(ScreenTexture) { t.inherits<Image>(); }

}  // namespace vt
