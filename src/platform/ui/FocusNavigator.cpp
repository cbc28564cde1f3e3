#include "platform/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/NavigationGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiSystem.h"

namespace vt {
namespace {

constexpr float kRepeatDelay = 0.4f;
constexpr float kRepeatEvery = 0.12f;
constexpr float kStickPush = 0.5f;  // a stick counts as a direction past this
constexpr int kPointerId = -100;    // the press of a key or pad button, as the widgets see it
constexpr std::size_t kRecent = 8;

Vec2 centre(const UiRect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

bool isBelow(const GameObject& o, const GameObject& ancestor) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

// The groups above a button: any non-navigable one, and the outermost modal one.
struct Groups {
    bool optedOut = false;
    const GameObject* modal = nullptr;
};

Groups groupsOf(const GameObject& o) {
    Groups g;
    for (const Transform* t = &o.transform(); t; t = t->parent())
        for (NavigationGroup* n : t->gameObject().getComponents<NavigationGroup>()) {
            if (!n->isActiveAndEnabled()) continue;
            if (!n->navigable) g.optedOut = true;
            if (n->modal) g.modal = &t->gameObject();
        }
    return g;
}

// The live scrolling list whose content holds the object, if any.
ScrollRect* listOf(const GameObject& o) {
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        for (ScrollRect* s : t->gameObject().getComponents<ScrollRect>()) {
            if (!s->isActiveAndEnabled() || !s->content) continue;
            if (isBelow(o, s->content->gameObject())) return s;
        }
    return nullptr;
}

// The gap between two intervals (0 when they overlap).
float gap(float a0, float a1, float b0, float b1) { return std::max(0.0f, std::max(a0, b0) - std::min(a1, b1)); }

// How far b lies from a in direction m; negative when it is not that way at all.
float directionalCost(const UiRect& a, const UiRect& b, NavMove m) {
    const Vec2 ca = centre(a), cb = centre(b);
    float along = 0, across = 0;
    switch (m) {
        case NavMove::Up:
            along = ca.y - cb.y;
            across = gap(a.x, a.x + a.w, b.x, b.x + b.w);
            break;
        case NavMove::Down:
            along = cb.y - ca.y;
            across = gap(a.x, a.x + a.w, b.x, b.x + b.w);
            break;
        case NavMove::Left:
            along = ca.x - cb.x;
            across = gap(a.y, a.y + a.h, b.y, b.y + b.h);
            break;
        case NavMove::Right:
            along = cb.x - ca.x;
            across = gap(a.y, a.y + a.h, b.y, b.y + b.h);
            break;
        default:
            return -1;
    }
    // Only what lies past the edge on that side: a list item hanging below a button is not
    // to its left even when its middle is.
    bool beyond = false;
    switch (m) {
        case NavMove::Up:
            beyond = cb.y <= a.y + 1;
            break;
        case NavMove::Down:
            beyond = cb.y >= a.y + a.h - 1;
            break;
        case NavMove::Left:
            beyond = cb.x <= a.x + 1;
            break;
        default:
            beyond = cb.x >= a.x + a.w - 1;
            break;
    }
    if (!beyond || along <= 0.5f) return -1;
    // Sideways distance weighs more: a button straight below beats a closer one off to the side.
    return along + 2 * across;
}

// Rows top to bottom, left to right inside a row; a row is every button whose middle lies
// within the first one's height. List items count where they sit with the list scrolled to its
// start, so the order does not change as the list scrolls.
std::vector<std::size_t> readingOrder(const std::vector<FocusNavigator::Target>& ts) {
    std::vector<std::size_t> idx(ts.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    std::stable_sort(idx.begin(), idx.end(),
                     [&](std::size_t a, std::size_t b) { return centre(ts[a].home).y < centre(ts[b].home).y; });
    std::vector<std::size_t> out;
    std::size_t i = 0;
    while (i < idx.size()) {
        const UiRect& first = ts[idx[i]].home;
        std::size_t j = i + 1;
        while (j < idx.size() && centre(ts[idx[j]].home).y < first.y + first.h) ++j;
        std::stable_sort(idx.begin() + static_cast<std::ptrdiff_t>(i), idx.begin() + static_cast<std::ptrdiff_t>(j),
                         [&](std::size_t a, std::size_t b) { return centre(ts[a].home).x < centre(ts[b].home).x; });
        out.insert(out.end(), idx.begin() + static_cast<std::ptrdiff_t>(i),
                   idx.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
    }
    return out;
}

}  // namespace

bool FocusNavigator::scan(std::vector<Target>& out) {
    out.clear();
    riding_ = false;
    ui_.freshLayout();
    const auto& nodes = ui_.nodes_.nodes;
    bool hudShowing = false;
    const GameObject* topModal = nullptr;
    std::size_t topModalOrder = 0;
    std::vector<const GameObject*> modalOf;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const UiNode& n = nodes[i];
        if (!n.widget || n.place.hidden) continue;
        auto* b = dynamic_cast<Button*>(n.widget);
        if (!b || !b->isInteractable()) continue;
        Target t;
        t.button = b;
        t.rect = n.place.rect;
        t.visible = n.place.clip.w > 0 ? intersectRects(n.place.rect, n.place.clip) : n.place.rect;
        bool reachable = false;
        if (t.visible.w > 0 && t.visible.h > 0) {
            reachable = ui_.widgetAt(centre(t.visible)) == b;
            if (reachable) t.list = listOf(*n.object);
        } else if (n.place.clip.w > 0) {
            // Scrolled out of its list's view: reachable when the list is, where the button
            // would come in.
            t.list = listOf(*n.object);
            if (t.list) {
                const UiRect& c = n.place.clip;
                const Vec2 m = centre(t.rect);
                const Vec2 p{std::clamp(m.x, c.x + 1, c.x + c.w - 1), std::clamp(m.y, c.y + 1, c.y + c.h - 1)};
                const Graphic* g = ui_.raycast(p);
                reachable = g && isBelow(g->gameObject(), t.list->gameObject());
            }
            t.visible = {};
        }
        if (!reachable) continue;
        t.home = t.rect;
        if (t.list) {
            auto v = ui_.placedRect(t.list->viewportObject());
            auto c = t.list->content ? ui_.placedRect(t.list->content->gameObject()) : std::nullopt;
            if (v && c) {
                if (t.list->horizontal) t.home.x += v->x - c->x;
                if (t.list->vertical) t.home.y += v->y - c->y;
            }
        }
        const Groups g = groupsOf(*n.object);
        if (g.optedOut) {
            hudShowing = true;
            continue;
        }
        if (g.modal) {
            std::size_t order = 0;
            for (std::size_t k = 0; k < nodes.size(); ++k)
                if (nodes[k].object == g.modal) order = k;
            if (!topModal || order >= topModalOrder) {
                topModal = g.modal;
                topModalOrder = order;
            }
        }
        out.push_back(t);
        modalOf.push_back(g.modal);
    }
    riding_ = hudShowing || topModal;
    if (topModal) {
        std::vector<Target> kept;
        for (std::size_t i = 0; i < out.size(); ++i)
            if (modalOf[i] == topModal) kept.push_back(out[i]);
        out = std::move(kept);
        return !out.empty();
    }
    if (hudShowing) {
        out.clear();
        return false;
    }
    return !out.empty();
}

void FocusNavigator::validate(const std::vector<Target>& targets) {
    if (Button* f = focused_.get())
        for (const Target& t : targets)
            if (t.button == f) return;
    focused_ = Ref<Button>();
}

bool FocusNavigator::ensureFocus(const std::vector<Target>& targets) {
    validate(targets);
    if (focused_.get()) return false;
    if (targets.empty()) return true;
    for (const Ref<Button>& r : recent_)
        if (Button* b = r.get())
            for (const Target& t : targets)
                if (t.button == b) {
                    setFocus(t);
                    return true;
                }
    // The scene's order (its author puts the main choice first), among those in view: a list
    // scrolled to the player's progress stays where it is.
    const auto inView = std::find_if(targets.begin(), targets.end(), [](const Target& t) { return t.visible.w > 0; });
    setFocus(inView != targets.end() ? *inView : targets.front());
    return true;
}

void FocusNavigator::setFocus(const Target& t) {
    if (held_.get() && held_.get() != t.button) pressUp(false);
    focused_ = Ref<Button>(t.button);
    std::erase_if(recent_, [&](const Ref<Button>& r) { return !r.get() || r.get() == t.button; });
    recent_.insert(recent_.begin(), focused_);
    if (recent_.size() > kRecent) recent_.resize(kRecent);
    if (t.list) scrollIntoView(t);
}

bool FocusNavigator::focus(Button* b) {
    std::vector<Target> ts;
    if (!scan(ts)) return false;
    for (const Target& t : ts)
        if (t.button == b) {
            setFocus(t);
            visible_ = active_ = true;
            return true;
        }
    return false;
}

void FocusNavigator::move(NavMove m) {
    std::vector<Target> ts;
    active_ = scan(ts);
    if (!active_) return;
    const bool wasShown = visible_;
    visible_ = true;
    if (ensureFocus(ts) || !wasShown) return;  // the first key only shows where the focus is
    std::size_t cur = 0;
    for (std::size_t i = 0; i < ts.size(); ++i)
        if (ts[i].button == focused_.get()) cur = i;
    if (m == NavMove::Next || m == NavMove::Previous) {
        const auto order = readingOrder(ts);
        const auto at = static_cast<std::size_t>(std::find(order.begin(), order.end(), cur) - order.begin());
        const std::size_t n = order.size();
        setFocus(ts[order[m == NavMove::Next ? (at + 1) % n : (at + n - 1) % n]]);
        return;
    }
    float best = std::numeric_limits<float>::max();
    const Target* pick = nullptr;
    for (std::size_t i = 0; i < ts.size(); ++i) {
        if (i == cur) continue;
        const float c = directionalCost(ts[cur].rect, ts[i].rect, m);
        if (c >= 0 && c < best) {
            best = c;
            pick = &ts[i];
        }
    }
    if (pick) setFocus(*pick);
}

void FocusNavigator::scrollIntoView(const Target& t) {
    ScrollRect* s = t.list;
    auto v = ui_.placedRect(s->viewportObject());
    auto c = s->content ? ui_.placedRect(s->content->gameObject()) : std::nullopt;
    if (!v || !c) return;
    const float pad = 4;
    if (s->vertical && c->h > v->h) {
        const float hidden = c->h - v->h, off = t.rect.y - c->y;
        float cy = c->y;
        if (t.rect.y < v->y + pad) cy = v->y + pad - off;
        if (t.rect.y + t.rect.h > v->y + v->h - pad) cy = v->y + v->h - pad - t.rect.h - off;
        if (cy != c->y) s->setVerticalPosition(1 - (v->y - cy) / hidden);
    }
    if (s->horizontal && c->w > v->w) {
        const float hidden = c->w - v->w, off = t.rect.x - c->x;
        float cx = c->x;
        if (t.rect.x < v->x + pad) cx = v->x + pad - off;
        if (t.rect.x + t.rect.w > v->x + v->w - pad) cx = v->x + v->w - pad - t.rect.w - off;
        if (cx != c->x) s->setHorizontalPosition((v->x - cx) / hidden);
    }
    ui_.stale_ = true;
}

void FocusNavigator::pressDown(int source) {
    Button* b = focused_.get();
    if (!b) return;
    if (held_.get()) pressUp(false);
    held_ = focused_;
    heldSource_ = source;
    const UiPlacement p = uiRectOf(b->gameObject());
    const Vec2 m = centre(p.rect);
    ui_.stale_ = true;
    b->pointerDown(UiPointer{kPointerId, m, m, true});
}

void FocusNavigator::pressUp(bool click) {
    Button* b = held_.get();
    held_ = Ref<Button>();
    heldSource_ = 0;
    if (!b) return;
    const UiPlacement p = uiRectOf(b->gameObject());
    const Vec2 m = centre(p.rect);
    ui_.stale_ = true;
    b->pointerUp(UiPointer{kPointerId, m, m, click}, !click);
}

NavMove FocusNavigator::heldDirection(const Input& in) const {
    if (in.getKey(Key::UpArrow) || in.getJoystickButton(0, 11)) return NavMove::Up;
    if (in.getKey(Key::DownArrow) || in.getJoystickButton(0, 12)) return NavMove::Down;
    if (in.getKey(Key::LeftArrow) || in.getJoystickButton(0, 13)) return NavMove::Left;
    if (in.getKey(Key::RightArrow) || in.getJoystickButton(0, 14)) return NavMove::Right;
    for (int pad = 1; pad <= in.joystickCount(); ++pad) {
        const Vec2 s = in.padStick(pad);
        if (std::fabs(s.x) < kStickPush && std::fabs(s.y) < kStickPush) continue;
        if (std::fabs(s.x) > std::fabs(s.y)) return s.x > 0 ? NavMove::Right : NavMove::Left;
        return s.y > 0 ? NavMove::Up : NavMove::Down;
    }
    return NavMove::None;
}

void FocusNavigator::poll(Input& in, float dt) {
    // The game changed the scene since the last layout (a new frame).
    ui_.stale_ = true;
    // A held press ends with its key, or without a click when its button went away.
    if (held_.get()) {
        const bool up = (heldSource_ == 1 && !in.getKey(Key::Return)) || (heldSource_ == 2 && !in.getKey(Key::Space)) ||
                        (heldSource_ == 3 && !in.getJoystickButton(0, 0));
        if (up || !held_->isInteractable()) {
            std::vector<Target> ts;
            scan(ts);
            bool still = false;
            for (const Target& t : ts) still = still || t.button == held_.get();
            pressUp(up && still && focused_.get() == held_.get());
        }
    } else if (heldSource_ != 0) {
        heldSource_ = 0;  // destroyed while held: nothing to release
    }

    NavMove m = NavMove::None;
    const NavMove dir = heldDirection(in);
    if (dir != repeatDir_) {
        repeatDir_ = dir;
        repeatIn_ = kRepeatDelay;
        m = dir;
    } else if (dir != NavMove::None) {
        repeatIn_ -= dt;
        if (repeatIn_ <= 0) {
            repeatIn_ += kRepeatEvery;
            m = dir;
        }
    }
    if (in.getKeyDown(Key::Tab))
        m = (in.getKey(Key::LeftShift) || in.getKey(Key::RightShift)) ? NavMove::Previous : NavMove::Next;
    int press = 0;
    if (in.getKeyDown(Key::Return)) press = 1;
    if (in.getKeyDown(Key::Space)) press = 2;
    if (in.getJoystickButtonDown(0, 0)) press = 3;
    const bool back = in.getJoystickButtonDown(0, 1);
    if (in.getJoystickButtonDown(0, 7)) {
        // Start pauses a ride and resumes it: the back key while a HUD or a dialog over it shows.
        std::vector<Target> ts;
        scan(ts);
        if (riding_) in.pressBackKey();
    }

    if (m == NavMove::None && press == 0 && !back) {
        // Nothing asked of the focus: only keep it on a button that is still there, and only
        // while it shows (an idle screen costs no layout).
        if (visible_) {
            std::vector<Target> ts;
            active_ = scan(ts);
            if (active_) ensureFocus(ts);
        }
        return;
    }
    if (m != NavMove::None) move(m);
    if (press != 0) {
        std::vector<Target> ts;
        active_ = scan(ts);
        if (active_) {
            const bool wasShown = visible_;
            visible_ = true;
            if (!ensureFocus(ts) && wasShown && m == NavMove::None) pressDown(press);
        }
    }
    if (back) {
        std::vector<Target> ts;
        if (scan(ts)) in.pressBackKey();
    }
}

void FocusNavigator::paint(UiDrawList& out) {
    Button* b = focusVisible() ? focused_.get() : nullptr;
    if (!b) return;
    // Not while navigation stands aside (the HUD is up) or the button is no longer reachable.
    std::vector<Target> ts;
    active_ = scan(ts);
    if (!active_ || std::none_of(ts.begin(), ts.end(), [b](const Target& t) { return t.button == b; })) return;
    const UiNode* node = nullptr;
    for (const UiNode& n : ui_.nodes_.nodes)
        if (n.object == &b->gameObject()) node = &n;
    if (!node || node->place.hidden) return;
    const float s = std::max(0.5f, node->place.scale);
    const float w = std::max(3.0f, std::round(4 * s)), o = std::round(3 * s);
    const UiRect r = node->place.rect;
    const UiRect clip = node->place.clip;
    const Color ring{1.0f, 0.8f, 0.15f, 1.0f};
    // A light wash over the button, then the four sides of the ring just outside it.
    UiQuad wash;
    wash.rect = r;
    wash.color = {1, 1, 1, 0.16f};
    wash.cornerRadius = 8 * s;
    wash.clip = clip;
    out.quads.push_back(wash);
    const float x0 = r.x - o - w, y0 = r.y - o - w, x1 = r.x + r.w + o, y1 = r.y + r.h + o;
    const UiRect sides[4] = {
        {x0, y0, x1 + w - x0, w}, {x0, y1, x1 + w - x0, w}, {x0, y0 + w, w, y1 - y0 - w}, {x1, y0 + w, w, y1 - y0 - w}};
    for (const UiRect& side : sides) {
        UiQuad q;
        q.rect = side;
        q.color = ring;
        q.clip = clip;
        out.quads.push_back(q);
    }
}

}  // namespace vt
