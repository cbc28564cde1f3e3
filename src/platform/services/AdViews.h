#pragma once
// The look of the stand-in ads: house ads for the game itself (a bike of the garage, a level to
// try), built from UI components as scene objects that survive scene loads.
//
// Full-screen ad (root "AdOverlay", a canvas above everything the game draws, opaque, so it
// catches every touch): the creative, an "Ad" badge, "Countdown" (text), "Progress" (a bar whose
// fill shows the time gone), "Close" (a button, top right) and "Skip" (a button, bottom right).
// Banner (root "AdBanner" or "AdSmartBanner"): a strip at the top, 560×80 centred for the
// standard size, the full width and 64 high for the smart one. Banners catch no touches, so they
// never hide a game button from the player's finger.
#include "platform/services/AdOverlayHost.h"

namespace vt {

class World;
class GameObject;

GameObject& buildAdOverlay(World& world, AdOverlayKind kind, const AdCreative& creative);
GameObject& buildAdBanner(World& world, BannerSize size, const AdCreative& creative);

// Brings the countdown, progress bar and the two controls of a full-screen ad up to date.
void updateAdOverlay(GameObject& root, AdOverlayKind kind, float elapsed, float duration, bool closeShown,
                     bool skipShown);

// The creative shown when the settings list none.
const AdCreative& fallbackCreative();

}  // namespace vt
