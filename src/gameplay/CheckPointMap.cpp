/*
 * Lines map markers up with their world objects along x and sizes the strip's camera to hold them
 * all. start() finds the objects by tag, places the five markers and fits the camera once;
 * update() then moves only the bike's marker and hides the markers of stars whose object has gone.
 * A star taken before a continue has its reference emptied at start, so update() treats it just
 * like one destroyed during play.
 */
#include "gameplay/CheckPointMap.h"

#include <algorithm>
#include <cmath>

#include "gameplay/GamePlayDesign.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"

namespace {

// With either object missing the marker stays where it is, so a level without some of the tagged
// objects still works.
void levelWith(const vt::Ref<vt::GameObject>& marker, const vt::Ref<vt::GameObject>& real) {
    vt::GameObject* m = marker.get();
    vt::GameObject* r = real.get();
    if (!m || !r) return;
    vt::Vec3 p = m->transform().position();
    p.x = r->transform().position().x;
    m->transform().setPosition(p);
}

}  // namespace

void CheckPointMap::start() {
    auto tagged = [&](const char* tag) -> vt::Ref<vt::GameObject> {
        vt::GameObject* o = world().findWithTag(tag);
        if (!o) vt::log().write(std::string("CheckPointMap: no object tagged \"") + tag + "\"");
        return o;
    };
    Player = tagged("BikeBody");
    star1 = tagged("star1");
    star2 = tagged("star2");
    star3 = tagged("star3");
    FlagTransform = tagged("Finish");
    levelWith(MPlayer, Player);
    levelWith(MStar1, star1);
    levelWith(Mstar2, star2);
    levelWith(Mstar3, star3);
    levelWith(MFlagTransform, FlagTransform);
    vt::Ref<vt::GameObject>* stars[] = {&star1, &star2, &star3};
    for (int i = 0; i < 3; ++i) {
        // Runs after the levelWith() calls, so the marker of a star already taken still has its
        // true x when fitCamera() measures the span. The marker itself is hidden by update(),
        // which finds the reference empty.
        if (!GamePlayDesign::isStar[static_cast<std::size_t>(i)]) continue;
        if (vt::GameObject* s = stars[i]->get()) s->setActive(false);
        stars[i]->reset();
    }
    fitCamera();
}

void CheckPointMap::update() {
    // A bike respawned at a checkpoint replaces the one found at start.
    if (!Player) Player = world().findWithTag("BikeBody");
    levelWith(MPlayer, Player);
    const vt::Ref<vt::GameObject>* stars[] = {&star1, &star2, &star3};
    const vt::Ref<vt::GameObject>* markers[] = {&MStar1, &Mstar2, &Mstar3};
    for (int i = 0; i < 3; ++i) {
        // destroyRequested() catches a star in the frame it is taken, before the object is gone. A
        // star that is merely inactive keeps its marker.
        vt::GameObject* s = stars[i]->get();
        if (!s || s->destroyRequested())
            if (vt::GameObject* m = markers[i]->get(); m && m->activeSelf()) m->setActive(false);
    }
}

void CheckPointMap::fitCamera() {
    vt::Camera* cam = mapCamera.get();
    if (!cam) return;
    float lo = INFINITY, hi = -INFINITY;
    for (const vt::Ref<vt::GameObject>* m : {&MPlayer, &MStar1, &Mstar2, &Mstar3, &MFlagTransform}) {
        if (vt::GameObject* o = m->get()) {
            lo = std::min(lo, o->transform().position().x);
            hi = std::max(hi, o->transform().position().x);
        }
    }
    // With no marker set, lo is still +infinity and hi -infinity, so the test fails and the camera
    // is left alone. Written this way round it also rejects NaN.
    if (!(hi >= lo)) return;
    vt::Transform& t = cam->gameObject().transform();
    vt::Vec3 p = t.position();
    p.x = (lo + hi) / 2;
    t.setPosition(p);
    // Half the width seen is orthographicSize × the viewport's aspect (taken on a 16:9 screen).
    const float aspect = (cam->viewportW * 16.0f) / std::max(1e-3f, cam->viewportH * 9.0f);
    // Half the span plus 8 percent and 2 units of margin. Markers from x 0 to 200 give 100 * 1.08
    // + 2 = 110; a viewport covering the full screen has aspect 1.78, so the size becomes about
    // 61.9.
    const float halfWidth = (hi - lo) / 2 * 1.08f + 2.0f;
    const float size = halfWidth / std::max(1e-3f, aspect);
    // The markers and the band are drawn for the scene's size: keep their size on screen.
    const float k = size / std::max(1e-3f, cam->orthographicSize);
    // Assigned only after k is taken, since k is the ratio of the new size to the old one.
    cam->orthographicSize = size;
    for (const vt::Ref<vt::GameObject>* m : {&MPlayer, &MStar1, &Mstar2, &Mstar3, &MFlagTransform})
        if (vt::GameObject* o = m->get()) {
            const vt::Vec3 sc = o->transform().localScale();
            o->transform().setLocalScale({sc.x * k, sc.y * k, sc.z});
        }
    // Children of the camera are stretched in y alone: their height on screen is kept, while their
    // width stays as the scene set it.
    for (vt::Transform* c : t.children()) {
        const vt::Vec3 sc = c->localScale();
        c->setLocalScale({sc.x, sc.y * k, sc.z});
    }
}

VT_COMPONENT(CheckPointMap) {
    using C = CheckPointMap;
    t.field("MPlayer", &C::MPlayer);
    t.field("MStar1", &C::MStar1);
    t.field("Mstar2", &C::Mstar2);
    t.field("Mstar3", &C::Mstar3);
    t.field("MFlagTransform", &C::MFlagTransform);
    t.field("mapCamera", &C::mapCamera);
}
