/*
 * Places UI elements on the screen by carrying a placement (rectangle, clip, scale, hidden flag)
 * from a root canvas down to its descendants. collectUiNodes sorts the root canvases and walks
 * their trees with a Walker, which writes nodes and graphics in draw order. uiRectOf answers for
 * one object by recursing up to its root first. The two work out a child separately, in
 * Walker::visit and childPlacement, so a change to the clipping or scrolling rules has to be made
 * in both.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace vt {
namespace {

// A canvas below another one is laid out as part of that one's tree; taking it as a root as well
// would emit its elements twice.
bool isRootCanvas(const GameObject& o) {
    if (!o.getComponent<Canvas>()) return false;
    const Transform* p = o.transform().parent();
    return !p || !p->gameObject().getComponentInParent<Canvas>();
}

// The active scroll rect, on `x` or above it, whose viewport is `x`.
bool clipsChildren(const GameObject& x) {
    if (RectMask* m = x.getComponent<RectMask>(); m && m->enabled()) return true;
    for (const Transform* t = &x.transform(); t; t = t->parent())
        for (ScrollRect* s : t->gameObject().getComponents<ScrollRect>())
            if (s->isActiveAndEnabled() && &s->viewportObject() == &x) return true;
    return false;
}

// The active scroll rect above `o` that moves it as its content, if any.
ScrollRect* scrollerOf(const GameObject& o) {
    const RectTransform* rt = o.getComponent<RectTransform>();
    if (!rt) return nullptr;
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        for (ScrollRect* s : t->gameObject().getComponents<ScrollRect>())
            if (s->isActiveAndEnabled() && s->content.get() == rt) return s;
    return nullptr;
}

UiPlacement rootPlacement(const GameObject& o, Vec2 screen) {
    UiPlacement p;
    p.rect = {0, 0, screen.x, screen.y};
    if (const Canvas* c = o.getComponent<Canvas>()) p.scale = c->scaleFor(screen);
    return p;
}

// Without a viewportRect, the scroll viewport is placed by a uiRectOf recursion of its own.
UiPlacement childPlacement(const UiPlacement& parent, bool parentClips, const GameObject& o,
                           const UiRect* viewportRect) {
    UiPlacement p;
    p.scale = parent.scale;
    p.rect = layoutRect(parent.rect, parent.scale, o.getComponent<RectTransform>(), &o.transform());
    if (ScrollRect* s = scrollerOf(o)) {
        UiRect v = viewportRect ? *viewportRect : uiRectOf(s->viewportObject()).rect;
        p.rect = s->placeContent(v, p.rect);
    }
    p.clip = parent.clip;
    // Inherited first and never reset, so everything below an emptied clip stays hidden even
    // though a clip of width 0 reads as "not clipped" further down.
    p.hidden = parent.hidden;
    if (parentClips) {
        // The first clipping ancestor sets the clip to its own rectangle and further ones narrow
        // it: a clip from x 0 to 100 and a parent from 60 to 200 leave 60 to 100. An empty result
        // must set hidden, because a width of 0 alone would show the child in full.
        UiRect c = parent.clip.w > 0 ? intersectRects(parent.clip, parent.rect) : parent.rect;
        if (c.w <= 0 || c.h <= 0) p.hidden = true;
        p.clip = c;
    }
    return p;
}

// The UI components of one object, found with one pass over its components.
struct Parts {
    RectTransform* rt = nullptr;
    Selectable* widget = nullptr;
    bool mask = false;
    std::vector<Graphic*> graphics;      // enabled ones
    std::vector<ScrollRect*> scrollers;  // enabled ones
};

enum class Kind : std::uint8_t { Other, Rect, Graphic, Widget, Scroller, Mask };

// What a component is to the UI, by its dynamic type; worked out once per type (casts that fail
// are slow, and most components of a scene are not UI).
Kind kindOf(Component* c) {
    // The answer depends on the class alone, so it holds for the life of the thread, and a map per
    // thread needs no lock.
    thread_local std::unordered_map<std::type_index, Kind> kinds;
    const std::type_index t = typeid(*c);
    auto it = kinds.find(t);
    if (it != kinds.end()) return it->second;
    Kind k = Kind::Other;
    if (dynamic_cast<RectTransform*>(c))
        k = Kind::Rect;
    else if (dynamic_cast<Graphic*>(c))
        k = Kind::Graphic;
    else if (dynamic_cast<Selectable*>(c))
        k = Kind::Widget;
    else if (dynamic_cast<ScrollRect*>(c))
        k = Kind::Scroller;
    else if (dynamic_cast<RectMask*>(c))
        k = Kind::Mask;
    kinds.emplace(t, k);
    return k;
}

// Refills p from scratch, so one Parts can serve sibling after sibling while its vectors keep
// their memory.
void classify(const GameObject& o, Parts& p) {
    p.rt = nullptr;
    p.widget = nullptr;
    p.mask = false;
    p.graphics.clear();
    p.scrollers.clear();
    for (const auto& c : o.components()) {
        if (c->destroyRequested()) continue;
        Component* k = c.get();
        // The static_casts below rely on kindOf having proved the base class with dynamic_cast for
        // this exact type.
        switch (kindOf(k)) {
            case Kind::Rect:
                // Taken without an enabled check, unlike the other kinds: the first one found
                // gives the geometry.
                if (!p.rt) p.rt = static_cast<RectTransform*>(k);
                break;
            case Kind::Graphic:
                if (k->enabled()) p.graphics.push_back(static_cast<Graphic*>(k));
                break;
            case Kind::Widget:
                if (!p.widget && k->enabled()) p.widget = static_cast<Selectable*>(k);
                break;
            case Kind::Scroller:
                if (k->enabled()) p.scrollers.push_back(static_cast<ScrollRect*>(k));
                break;
            case Kind::Mask:
                p.mask = p.mask || k->enabled();
                break;
            case Kind::Other:
                break;
        }
    }
}

// Depth-first over the live tree; the scroll rects of the ancestors ride along on a stack.
struct Walker {
    UiNodes& out;
    std::vector<ScrollRect*> scrollers;
    std::vector<std::pair<const GameObject*, UiRect>> path;

    // Finds an ancestor already placed in this walk, which spares a uiRectOf recursion. Null when
    // g is not on the way down from the root; the caller then falls back to uiRectOf.
    const UiRect* rectOnPath(const GameObject& g) const {
        for (auto& [o, r] : path)
            if (o == &g) return &r;
        return nullptr;
    }

    // Emits o before its descendants, so children are drawn over their parent and later siblings
    // over earlier ones. The caller prepares pl and parts, because a child's place depends on the
    // parent's clip and the scroll rects above.
    void visit(GameObject& o, const UiPlacement& pl, const Parts& parts) {
        // A slider or bar places its fill and handle before they are laid out.
        if (parts.widget) parts.widget->beforeLayout();
        UiNode n;
        n.object = &o;
        n.place = pl;
        n.widget = parts.widget;
        // Read before the insert below: with 5 graphics stored and 2 on this object, the node
        // covers entries 5 and 6.
        n.firstGraphic = static_cast<std::uint32_t>(out.graphics.size());
        n.graphicCount = static_cast<std::uint32_t>(parts.graphics.size());
        out.graphics.insert(out.graphics.end(), parts.graphics.begin(), parts.graphics.end());
        out.nodes.push_back(n);

        // Lets the resize at the end drop just this object's scroll rects and keep the ancestors'
        // for the next sibling.
        const std::size_t pushed = scrollers.size();
        scrollers.insert(scrollers.end(), parts.scrollers.begin(), parts.scrollers.end());
        bool clips = parts.mask;
        for (std::size_t i = 0; i < scrollers.size() && !clips; ++i) clips = &scrollers[i]->viewportObject() == &o;
        path.push_back({&o, pl.rect});

        // Shared by all children of o. The recursive visit fills a Parts of its own, so the one it
        // was handed stays intact.
        Parts cparts;
        for (Transform* ch : o.transform().children()) {
            GameObject& c = ch->gameObject();
            // activeSelf is enough here: an inactive child is not entered, so its descendants are
            // not reached either.
            if (!c.activeSelf() || c.destroyRequested()) continue;
            classify(c, cparts);
            UiPlacement cp;
            cp.scale = pl.scale;
            cp.rect = layoutRect(pl.rect, pl.scale, cparts.rt, &c.transform());
            if (cparts.rt)
                for (ScrollRect* s : scrollers)
                    if (s->content.get() == cparts.rt) {
                        const UiRect* v = rectOnPath(s->viewportObject());
                        cp.rect = s->placeContent(v ? *v : uiRectOf(s->viewportObject()).rect, cp.rect);
                        break;
                    }
            cp.clip = pl.clip;
            cp.hidden = pl.hidden;
            if (clips) {
                UiRect k = pl.clip.w > 0 ? intersectRects(pl.clip, pl.rect) : pl.rect;
                if (k.w <= 0 || k.h <= 0) cp.hidden = true;
                cp.clip = k;
            }
            visit(c, cp, cparts);
        }
        path.pop_back();
        scrollers.resize(pushed);
    }
};

}  // namespace

// Without the clamp a gap would give a negative size: x 0 to 100 against 150 to 250 has x0 150 and
// x1 100, so the width becomes 0 instead of -50.
UiRect intersectRects(const UiRect& a, const UiRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Vec2 uiScreenSize(const World& world) {
    if (!world.hasEngine()) return {1280, 720};
    Engine& e = world.engine();
    if (UiSystem* ui = e.service<UiSystem>()) return ui->screenSize();
    if (Input* in = e.service<Input>()) return in->screenSize();
    return {1280, 720};
}

// Each level up is placed anew on every call, so the cost grows with depth. A parentless object
// that is no canvas gets the whole screen at scale 1.
UiPlacement uiRectOf(const GameObject& o) {
    const Vec2 screen = uiScreenSize(o.world());
    if (isRootCanvas(o)) return rootPlacement(o, screen);
    const Transform* parent = o.transform().parent();
    if (!parent) {
        UiPlacement p;
        p.rect = {0, 0, screen.x, screen.y};
        return p;
    }
    const GameObject& po = parent->gameObject();
    return childPlacement(uiRectOf(po), clipsChildren(po), o, nullptr);
}

void collectUiNodes(World& world, Vec2 screen, UiNodes& out) {
    out.clear();
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::live())
        if (&c->world() == &world && !c->gameObject().destroyRequested() && isRootCanvas(c->gameObject()))
            roots.push_back(c);
    // Lower sortingOrder comes first and is drawn beneath. Ties go by object id, so the order does
    // not hang on how Canvas::live() lists them.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->gameObject().id() < b->gameObject().id();
    });
    Walker w{out, {}, {}};
    Parts parts;
    for (Canvas* c : roots) {
        classify(c->gameObject(), parts);
        w.visit(c->gameObject(), rootPlacement(c->gameObject(), screen), parts);
    }
}

}  // namespace vt
