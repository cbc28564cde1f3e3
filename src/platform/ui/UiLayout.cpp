#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiSystem.h"

namespace vt {
namespace {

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
    p.hidden = parent.hidden;
    if (parentClips) {
        UiRect c = parent.clip.w > 0 ? intersectRects(parent.clip, parent.rect) : parent.rect;
        if (c.w <= 0 || c.h <= 0) p.hidden = true;
        p.clip = c;
    }
    return p;
}

struct Walker {
    Vec2 screen;
    std::vector<UiNode>& out;
    std::vector<std::pair<const GameObject*, UiRect>> stack;

    const UiRect* rectOnStack(const GameObject& g) const {
        for (auto& [o, r] : stack)
            if (o == &g) return &r;
        return nullptr;
    }

    void visit(GameObject& o, const UiPlacement& pl) {
        out.push_back({&o, pl});
        bool clips = clipsChildren(o);
        stack.push_back({&o, pl.rect});
        for (Transform* ch : o.transform().children()) {
            GameObject& c = ch->gameObject();
            if (!c.activeSelf() || c.destroyRequested()) continue;
            const UiRect* vr = nullptr;
            if (ScrollRect* s = scrollerOf(c)) vr = rectOnStack(s->viewportObject());
            visit(c, childPlacement(pl, clips, c, vr));
        }
        stack.pop_back();
    }
};

}  // namespace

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

void collectUiNodes(World& world, Vec2 screen, std::vector<UiNode>& out) {
    out.clear();
    std::vector<Canvas*> roots;
    for (Canvas* c : world.findObjectsOfType<Canvas>())
        if (c->enabled() && isRootCanvas(c->gameObject())) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->gameObject().id() < b->gameObject().id();
    });
    Walker w{screen, out, {}};
    for (Canvas* c : roots) w.visit(c->gameObject(), rootPlacement(c->gameObject(), screen));
}

}  // namespace vt
