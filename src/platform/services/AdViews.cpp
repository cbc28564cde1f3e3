/*
 * Builds the full-screen ad and the banner as trees of UI objects and keeps a full-screen one
 * moving. Both builders return a root that is still inactive, so the caller decides when it shows.
 * For an overlay, updateAdOverlay should run before that, since the built countdown text is only a
 * start value. Builder and update share no pointers: the update finds the parts by their object
 * names, so a name changed in one place must change in the other. Positions count y downwards, and
 * siblings are created from back to front.
 */
#include "platform/services/AdViews.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vt {
namespace {

// Above anything a scene's canvases are likely to use; banners below full-screen ads.
constexpr int kOverlayOrder = 30000;
// Both kinds of ad can be up at once; the lower number keeps a banner behind a full-screen ad.
constexpr int kBannerOrder = 29000;

// The garage's paints, by bike index.
constexpr Color kBikePaint[] = {{0.86f, 0.18f, 0.16f}, {0.18f, 0.42f, 0.9f}, {0.22f, 0.7f, 0.3f},  {0.95f, 0.79f, 0.3f},
                                {0.97f, 0.5f, 0.12f},  {0.55f, 0.3f, 0.8f},  {0.12f, 0.12f, 0.14f}};

// Every part of an ad is made here, as a child of parent. Which edge or corner pos counts from
// depends on the anchor: {-20, 18} at "topRight" lies inwards and down. With "stretch", a zero
// size means as large as the parent.
GameObject& element(GameObject& parent, const char* name, const char* anchor, Vec2 pos, Vec2 size) {
    GameObject& o = parent.world().createObject(name, &parent);
    auto& rt = o.addComponent<RectTransform>();
    rt.anchor = anchor;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return o;
}

// Touches are off for each box, so decoration can't take them from what lies behind; the backdrop
// and the buttons turn them on again.
Image& box(GameObject& parent, const char* name, const char* anchor, Vec2 pos, Vec2 size, Color color, float radius = 0,
           const char* sprite = "") {
    GameObject& o = element(parent, name, anchor, pos, size);
    auto& img = o.addComponent<Image>();
    img.color = color;
    img.cornerRadius = radius;
    img.sprite = sprite;
    img.raycastTarget = false;
    return img;
}

Text& label(GameObject& parent, const char* name, const char* anchor, Vec2 pos, Vec2 size, const std::string& text,
            float fontSize, Color color, TextAlign align = TextAlign::MiddleCenter) {
    GameObject& o = element(parent, name, anchor, pos, size);
    auto& t = o.addComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = align;
    t.bestFit = true;
    t.minSize = 12;
    t.shadowColor = {0, 0, 0, 0.35f};
    return t;
}

// A side-on bike: two wheels, frame, tank, seat and bars, in the bike's paint.
// Under a "Bike" element of its own, which videos move about.
void drawBike(GameObject& parent, Vec2 at, float s, Color paint, Color tyre = {0.1f, 0.1f, 0.11f}) {
    const Color steel{0.75f, 0.77f, 0.8f};
    GameObject& art = element(parent, "Bike", "stretch", {0, 0}, {0, 0});
    box(art, "RearWheel", "center", {at.x - 95 * s, at.y + 40 * s}, {120 * s, 120 * s}, tyre, 0, "builtin:ring");
    box(art, "FrontWheel", "center", {at.x + 95 * s, at.y + 40 * s}, {120 * s, 120 * s}, tyre, 0, "builtin:ring");
    box(art, "Swingarm", "center", {at.x - 45 * s, at.y + 30 * s}, {110 * s, 12 * s}, steel, 6 * s);
    box(art, "Fork", "center", {at.x + 75 * s, at.y - 5 * s}, {14 * s, 95 * s}, steel, 6 * s);
    box(art, "Frame", "center", {at.x, at.y - 5 * s}, {170 * s, 46 * s}, paint, 18 * s);
    box(art, "Tank", "center", {at.x + 15 * s, at.y - 35 * s}, {90 * s, 34 * s}, paint, 16 * s);
    box(art, "Seat", "center", {at.x - 55 * s, at.y - 32 * s}, {80 * s, 16 * s}, {0.15f, 0.15f, 0.16f}, 8 * s);
    box(art, "Bars", "center", {at.x + 70 * s, at.y - 55 * s}, {46 * s, 10 * s}, steel, 5 * s);
    box(art, "Number", "center", {at.x - 5 * s, at.y - 4 * s}, {34 * s, 30 * s}, {1, 1, 1, 0.9f}, 15 * s,
        "builtin:circle");
}

void drawBikeArt(GameObject& art, const AdCreative& c) {
    // The paint table has seven entries and the settings allow any number from 0 up, so the index
    // is clamped: 9 is drawn as bike 6. The lives line below uses the same clamp, giving "7 lives
    // a level" for bike 4.
    Color paint = kBikePaint[std::clamp(c.number, 0, 6)];
    box(art, "Floor", "center", {0, 150}, {460, 16}, {0, 0, 0, 0.25f}, 8);
    box(art, "Glow", "center", {0, 30}, {360, 360}, {1, 1, 1, 0.08f}, 0, "builtin:circle");
    drawBike(art, {0, 40}, 1.2f, paint);
    label(art, "Lives", "center", {0, -150}, {440, 50},
          std::to_string(3 + std::clamp(c.number, 0, 6)) + " lives a level", 30, {1, 1, 1, 0.95f});
}

// Each ramp step is 36 narrower than the one below and its centre lies 18 further right, so the
// right edges all meet at x = 40 while the left ones climb from -160 to 20. Steps rise by 14 but
// are 16 high, and the overlap of 2 leaves no gaps. Here c.number is only printed, so it needs no
// clamp.
void drawLevelArt(GameObject& art, const AdCreative& c) {
    const Color dirt{0.55f, 0.36f, 0.2f}, grass{0.3f, 0.62f, 0.28f};
    box(art, "Sun", "center", {150, -120}, {90, 90}, {1, 0.9f, 0.55f}, 0, "builtin:circle");
    box(art, "Ground", "center", {0, 155}, {520, 90}, dirt, 0);
    box(art, "Grass", "center", {0, 110}, {520, 16}, grass, 0);
    // A kicker as a stack of steps (the UI has no rotated boxes).
    for (int i = 0; i < 6; ++i)
        box(art, "Ramp", "center", {-60.0f + i * 18, 95.0f - i * 14}, {200.0f - i * 36, 16}, dirt, 0);
    drawBike(art, {120, -10}, 0.55f, kBikePaint[0]);
    for (int i = 0; i < 3; ++i)
        box(art, "Star", "center", {-150.0f + i * 70, -120}, {56, 56}, {1, 0.84f, 0.2f}, 0, "builtin:star");
    label(art, "Level", "center", {-140, 150}, {200, 60}, "LEVEL " + std::to_string(c.number), 34, {1, 1, 1});
}

// Returns the object rather than the image, so that callers can hide it and add a label. No click
// action is attached here.
GameObject& button(GameObject& parent, const char* name, const char* anchor, Vec2 pos, Vec2 size, Color color,
                   float radius, const char* sprite) {
    Image& img = box(parent, name, anchor, pos, size, color, radius, sprite);
    img.raycastTarget = true;
    img.gameObject().addComponent<Button>();
    return img.gameObject();
}

std::string countdownText(AdOverlayKind kind, float left, bool ended) {
    // Rounds up, so with 2.3 s left it shows 3, and 0 doesn't appear while time remains. Time past
    // the end is held at 0.
    int secs = static_cast<int>(std::ceil(std::max(0.0f, left)));
    if (kind == AdOverlayKind::Interstitial) return "";
    if (ended) return kind == AdOverlayKind::RewardedVideo ? "Reward earned" : "";
    if (kind == AdOverlayKind::RewardedVideo) return "Reward in " + std::to_string(secs) + " s";
    return "Video ends in " + std::to_string(secs) + " s";
}

}  // namespace

// The static object lives until the program ends, so the reference may be kept. Number 4 picks the
// orange paint that the title speaks of.
const AdCreative& fallbackCreative() {
    static const AdCreative c{
        "bike", 4, "NEW IN THE GARAGE", "Orange Stunt", "Built for flips: more power, more lives.", "Open the garage"};
    return c;
}

// Children are added in drawing order: the opaque backdrop comes first, and the texts and controls
// follow. The names "Art", "Countdown", "Progress", "Close" and "Skip" are the ones
// updateAdOverlay looks for among the root's direct children, so those parts must stay directly
// under the root.
GameObject& buildAdOverlay(World& world, AdOverlayKind kind, const AdCreative& c) {
    GameObject& root = world.createObject("AdOverlay");
    root.setActive(false);
    world.dontDestroyOnLoad(root);
    root.addComponent<Canvas>().sortingOrder = kOverlayOrder;

    const bool bike = c.kind == "bike";
    // A level has no paint of its own and gets a fixed blue. The band and the art panel are darker
    // mixes of this colour: a red of 0.86 becomes about 0.30 in the band and 0.62 in the panel.
    Color paint = bike ? kBikePaint[std::clamp(c.number, 0, 6)] : Color{0.25f, 0.6f, 0.85f};
    Image& back = box(root, "Backdrop", "stretch", {0, 0}, {0, 0}, {0.05f, 0.07f, 0.11f, 1});
    back.raycastTarget = true;  // the game behind takes no touches
    box(root, "Band", "stretchBottom", {0, 0}, {0, 260}, {paint.r * 0.35f, paint.g * 0.35f, paint.b * 0.35f, 1});

    GameObject& art = element(root, "Art", "center", {-290, 10}, {540, 420});
    art.addComponent<Image>().color = {paint.r * 0.6f + 0.1f, paint.g * 0.6f + 0.1f, paint.b * 0.6f + 0.1f, 1};
    art.getComponent<Image>()->cornerRadius = 28;
    art.getComponent<Image>()->raycastTarget = false;
    if (bike)
        drawBikeArt(art, c);
    else
        drawLevelArt(art, c);

    label(root, "Headline", "center", {290, -150}, {520, 40}, c.headline, 28, {1, 0.84f, 0.3f});
    label(root, "Title", "center", {290, -85}, {520, 80}, c.title, 64, {1, 1, 1});
    label(root, "Line", "center", {290, 10}, {520, 100}, c.line, 28, {0.85f, 0.88f, 0.95f});
    // Only looks like a button: it has no Button component and takes no touches, so a tap on it
    // meets the backdrop. The radius of 38 is half the height, which rounds the ends fully.
    Image& action = box(root, "Action", "center", {290, 120}, {340, 76}, {0.2f, 0.75f, 0.35f}, 38);
    label(action.gameObject(), "Label", "stretch", {0, 0}, {0, 0}, c.action, 30, {1, 1, 1});

    Image& badge = box(root, "Badge", "topLeft", {24, 22}, {64, 34}, {1, 0.84f, 0.3f}, 8);
    label(badge.gameObject(), "Label", "stretch", {0, 0}, {0, 0}, "Ad", 22, {0.1f, 0.1f, 0.1f});
    label(root, "From", "topLeft", {100, 22}, {420, 34}, "Vantrel  -  from the makers of this game", 20,
          {1, 1, 1, 0.7f}, TextAlign::MiddleLeft);
    // With no time known yet, a video's text starts as "... in 0 s" until the first
    // updateAdOverlay.
    label(root, "Countdown", "top", {0, 22}, {520, 40}, countdownText(kind, 0, false), 26, {1, 1, 1, 0.9f});

    // Two bars of the same size lie on each other: the faint one shows the full length, the yellow
    // one is filled according to the time gone.
    box(root, "ProgressBack", "stretchBottom", {0, 0}, {0, 10}, {1, 1, 1, 0.15f});
    Image& bar = box(root, "Progress", "stretchBottom", {0, 0}, {0, 10}, {1, 0.84f, 0.3f});
    bar.fillMethod = FillMethod::Horizontal;
    bar.fillAmount = 0;

    GameObject& close = button(root, "Close", "topRight", {-20, 18}, {60, 60}, {1, 1, 1, 0.9f}, 0, "builtin:cross");
    // Close and Skip start hidden, and updateAdOverlay switches each one by its own flag.
    close.setActive(false);
    GameObject& skip = button(root, "Skip", "bottomRight", {-30, -40}, {270, 64}, {0, 0, 0, 0.6f}, 32, "");
    label(skip, "Label", "stretch", {0, 0}, {0, 0},
          kind == AdOverlayKind::RewardedVideo ? "Skip (no reward)" : "Skip video", 26, {1, 1, 1});
    skip.setActive(false);
    return root;
}

GameObject& buildAdBanner(World& world, BannerSize size, const AdCreative& c) {
    const bool smart = size == BannerSize::Smart;
    GameObject& root = world.createObject(smart ? "AdSmartBanner" : "AdBanner");
    root.setActive(false);
    world.dontDestroyOnLoad(root);
    root.addComponent<Canvas>().sortingOrder = kBannerOrder;
    const Color paint = c.kind == "bike" ? kBikePaint[std::clamp(c.number, 0, 6)] : Color{0.25f, 0.6f, 0.85f};
    // Landscape phone proportions: 320×50 of about 730×410 for the standard size, 32 high smart.
    const float h = smart ? 64.0f : 80.0f, textX = smart ? 180.0f : 130.0f, textW = smart ? 700.0f : 290.0f;
    // The text column fits between art and action. In the standard strip the art ends at 6 + 120 =
    // 126, the text runs from 130 to 420, and the action starts at 560 - 10 - 120 = 430. A change
    // to one of these widths needs the others checked.
    GameObject& strip = smart ? element(root, "Strip", "stretchTop", {0, 0}, {0, h})
                              : element(root, "Strip", "top", {0, 0}, {560, h});
    auto& bg = strip.addComponent<Image>();
    bg.color = {0.05f, 0.07f, 0.11f, 0.96f};
    bg.raycastTarget = false;
    GameObject& art = element(strip, "Art", "left", {smart ? 40.0f : 6.0f, 0}, {120, h});
    // The tyres get a lighter grey than drawBike's default, which is nearly as dark as the strip
    // behind them.
    if (c.kind == "bike")
        drawBike(art, {0, -6}, smart ? 0.26f : 0.32f, paint, {0.45f, 0.47f, 0.5f});
    else
        box(art, "Star", "center", {0, 0}, {h * 0.7f, h * 0.7f}, {1, 0.84f, 0.3f}, 0, "builtin:star");
    Image& badge = box(strip, "Badge", "topLeft", {4, 4}, {30, 18}, {1, 0.84f, 0.3f}, 5);
    label(badge.gameObject(), "Label", "stretch", {0, 0}, {0, 0}, "Ad", 13, {0.1f, 0.1f, 0.1f});
    // Title and line are placed in shares of h, so one layout serves both heights. At h = 80 the
    // title spans about -32 to 4 around the middle and the line about 5 to 30, so they don't
    // overlap.
    label(strip, "Title", "left", {textX, -h * 0.17f}, {textW, h * 0.45f}, c.title, 26, {1, 1, 1},
          TextAlign::MiddleLeft);
    label(strip, "Line", "left", {textX, h * 0.22f}, {textW, h * 0.32f}, c.line, 16, {0.85f, 0.88f, 0.95f},
          TextAlign::MiddleLeft);
    Image& action =
        box(strip, "Action", "right", {-10, 0}, {smart ? 200.0f : 120.0f, h * 0.62f}, {0.2f, 0.75f, 0.35f}, h * 0.31f);
    label(action.gameObject(), "Label", "stretch", {0, 0}, {-10, 0}, c.action, 18, {1, 1, 1});
    return root;
}

// Everything is worked out from the arguments and nothing is carried over between calls, so
// repeating a call with the same values changes nothing and a skipped frame does no harm. With a
// duration of 0 the ad counts as ended from the start, and the bar is shown full instead of
// dividing by zero.
void updateAdOverlay(GameObject& root, AdOverlayKind kind, float elapsed, float duration, bool closeShown,
                     bool skipShown) {
    const bool ended = elapsed >= duration;
    for (Transform* ch : root.transform().children()) {
        GameObject& o = ch->gameObject();
        // An interstitial's picture stands still. In videos the bike sways 70 to each side about
        // every 3.7 s and hops up to 18 high about every 0.9 s; the minus sign is upwards, and abs
        // keeps it from dipping below its line. The other parts of the art don't move.
        if (o.name() == "Art" && kind != AdOverlayKind::Interstitial) {
            // The video: the bike rolls to and fro and hops.
            for (Transform* part : o.transform().children())
                if (part->gameObject().name() == "Bike")
                    part->setLocalPosition({70 * std::sin(elapsed * 1.7f), -18 * std::abs(std::sin(elapsed * 3.4f)), 0});
        } else if (o.name() == "Countdown") {
            if (auto* t = o.getComponent<Text>()) t->text = countdownText(kind, duration - elapsed, ended);
        } else if (o.name() == "Progress") {
            if (auto* img = o.getComponent<Image>())
                img->fillAmount = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
        } else if (o.name() == "Close") {
            o.setActive(closeShown);
        } else if (o.name() == "Skip") {
            o.setActive(skipShown);
        }
    }
}

}  // namespace vt
