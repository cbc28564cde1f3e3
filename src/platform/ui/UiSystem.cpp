/*
 * Matches touches to widgets and scroll rects, and paints the laid-out elements into a draw list.
 * pollInput first ends presses whose widget is gone or no longer interactable, then route hands
 * each touch by its phase to begin, move or end. buildUi lays out afresh and paints the nodes in
 * order. Both sides share nodes_, and stale_ marks it as out of date: calls into widgets and
 * scrolling set the flag, and freshLayout redoes the layout only when the next lookup needs it.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"

namespace vt {
namespace {

// Starts at the object itself and climbs, so touching a label inside a button finds the button.
// Disabled components are passed over and the search goes on upwards.
template <class T>
T* firstLiveUp(GameObject& from) {
    for (Transform* t = &from.transform(); t; t = t->parent())
        for (T* c : t->gameObject().getComponents<T>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

// Sliders and bars need the finger's movement themselves, so move() does not turn a press on one
// into scrolling the list around it. Null gives false.
bool takesDrags(const Selectable* s) {
    return dynamic_cast<const Slider*>(s) != nullptr || dynamic_cast<const Scrollbar*>(s) != nullptr;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine), resources_(engine.config().contentDir) {
    // The function captures this and reads the state when it is called, so the system has to exist
    // for as long as reports are made.
    engine_.addReportSection("ui", [this] {
        nlohmann::json j{{"elements", nodes_.nodes.size()}, {"quads", lastQuads_}, {"pointers", pointers_.size()}};
        Button* f = navigator_.focusVisible() ? navigator_.focused() : nullptr;
        j["focus"] = f ? nlohmann::json(f->gameObject().path()) : nlohmann::json(nullptr);
        if (!notice_.empty()) j["notice"] = notice_;
        return j;
    });
}

UiSystem::~UiSystem() = default;

Vec2 UiSystem::screenSize() const {
    if (fixedSize_) return *fixedSize_;
    if (Input* in = engine_.service<Input>()) return in->screenSize();
    if (hostSize_) return *hostSize_;
    return {1280, 720};
}

void UiSystem::freshLayout() {
    if (stale_) layout();
}

void UiSystem::layout() {
    stale_ = false;
    collectUiNodes(engine_.world(), screenSize(), nodes_);
    // A list sets its bar's handle size while it is laid out, maybe after the bar was: once more.
    if (ScrollRect::takeBarResized()) collectUiNodes(engine_.world(), screenSize(), nodes_);
}

// Walks the nodes backwards, so what was drawn last, and lies on top, answers first. It reads
// nodes_ as it stands; callers run freshLayout before it.
Graphic* UiSystem::raycast(Vec2 p) const {
    for (auto it = nodes_.nodes.rbegin(); it != nodes_.nodes.rend(); ++it) {
        const UiPlacement& pl = it->place;
        if (pl.hidden || !pl.rect.contains(p) || (pl.clip.w > 0 && !pl.clip.contains(p))) continue;
        for (std::uint32_t i = 0; i < it->graphicCount; ++i) {
            Graphic* g = nodes_.graphics[it->firstGraphic + i];
            if (g->raycastTarget) return g;
        }
    }
    return nullptr;
}

// The topmost raycast target decides alone: a panel covering a button, with no widget on it or
// above it in the tree, gives null and not the button.
Selectable* UiSystem::widgetAt(Vec2 p) const {
    Graphic* g = raycast(p);
    return g ? firstLiveUp<Selectable>(g->gameObject()) : nullptr;
}

// Empty when o was not part of the last layout, for instance because it is inactive.
std::optional<UiRect> UiSystem::placedRect(const GameObject& o) const {
    for (const UiNode& n : nodes_.nodes)
        if (n.object == &o) return n.place.rect;
    return std::nullopt;
}

void UiSystem::releaseStale() {
    for (auto& [id, p] : pointers_) {
        if (!p.pressed) continue;
        Selectable* s = p.widget.get();
        if (s && s->isInteractable()) continue;
        // Cleared so the widget hears of the release once: when the finger lifts later, end()
        // finds no press and sends nothing.
        p.pressed = false;
        if (s) {
            stale_ = true;
            UiPointer up{id, p.lastPosition, p.pressPosition, false};
            s->pointerUp(up, true);
        }
    }
}

void UiSystem::begin(int id, Vec2 pos) {
    freshLayout();
    Pointer p;
    p.pressPosition = p.lastPosition = pos;
    if (Graphic* g = raycast(pos)) {
        p.scroller = Ref<ScrollRect>(firstLiveUp<ScrollRect>(g->gameObject()));
        Selectable* s = firstLiveUp<Selectable>(g->gameObject());
        p.widget = Ref<Selectable>(s);
        if (s && s->isInteractable()) {
            p.pressed = true;
            pointers_[id] = p;
            stale_ = true;
            s->pointerDown(UiPointer{id, pos, pos, true});
            return;
        }
    }
    // A touch that presses nothing is remembered as well, since it may still scroll a list.
    pointers_[id] = p;
}

void UiSystem::move(Pointer& p, int id, Vec2 pos) {
    const Vec2 delta = pos - p.lastPosition;
    p.lastPosition = pos;
    Selectable* s = p.pressed ? p.widget.get() : nullptr;
    ScrollRect* sc = p.scroller.get();
    if (sc && !p.dragging && !takesDrags(s)) {
        const Vec2 moved = pos - p.pressPosition;
        // Scales with the screen height: 10 pixels at 720, 15 at 1080, and no less than 4, which
        // is reached at 288.
        const float threshold = std::max(4.0f, 10.0f * screenSize().y / 720.0f);
        if (std::sqrt(moved.x * moved.x + moved.y * moved.y) > threshold) {
            p.dragging = true;
            // Stays off for the rest of this touch, so lifting the finger after a scroll reaches
            // the widget with over false, even on top of it.
            p.clickable = false;
            // The whole way from the press point counts, so the list does not jump.
            freshLayout();
            auto v = placedRect(sc->viewportObject());
            auto c = sc->content ? placedRect(sc->content->gameObject()) : std::nullopt;
            if (v && c) sc->dragBy(moved, *v, *c);
            stale_ = true;
            return;
        }
    }
    // From here on only the step since the last event is added, as the way to the threshold has
    // been applied. The pressed widget gets no pointerDrag while the list scrolls.
    if (p.dragging && sc) {
        freshLayout();
        auto v = placedRect(sc->viewportObject());
        auto c = sc->content ? placedRect(sc->content->gameObject()) : std::nullopt;
        if (v && c) sc->dragBy(delta, *v, *c);
        stale_ = true;
        return;
    }
    if (s) {
        stale_ = true;
        s->pointerDrag(UiPointer{id, pos, p.pressPosition, false});
    }
}

void UiSystem::end(Pointer& p, int id, Vec2 pos, bool cancelled) {
    p.lastPosition = pos;
    Selectable* s = p.pressed ? p.widget.get() : nullptr;
    // Cleared after s was read, which depends on it, and before the widget's own code runs.
    p.pressed = false;
    if (!s) return;
    // Over the widget: the topmost widget under the finger is this one.
    freshLayout();
    const bool over = p.clickable && widgetAt(pos) == s;
    stale_ = true;
    s->pointerUp(UiPointer{id, pos, p.pressPosition, over}, cancelled);
}

void UiSystem::route() {
    Input* in = engine_.service<Input>();
    std::vector<int> seen;
    if (in) {
        for (const Touch& t : in->touches()) {
            seen.push_back(t.fingerId);
            auto it = pointers_.find(t.fingerId);
            switch (t.phase) {
                case TouchPhase::Began:
                    // A new touch under an id still held means the old one never ended: its press
                    // is cancelled before begin replaces the entry.
                    if (it != pointers_.end()) end(it->second, t.fingerId, t.position, true);
                    begin(t.fingerId, t.position);
                    break;
                case TouchPhase::Moved:
                case TouchPhase::Stationary:
                    // A resting finger comes through here too, so a held widget gets pointerDrag
                    // on every poll.
                    if (it != pointers_.end()) move(it->second, t.fingerId, t.position);
                    break;
                case TouchPhase::Ended:
                case TouchPhase::Cancelled:
                    if (it != pointers_.end()) {
                        end(it->second, t.fingerId, t.position, t.phase == TouchPhase::Cancelled);
                        pointers_.erase(t.fingerId);
                    }
                    break;
            }
        }
    }
    // Fingers that vanished without an end (multi-touch switched off, input replaced): cancel.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (std::find(seen.begin(), seen.end(), it->first) == seen.end()) {
            end(it->second, it->first, it->second.lastPosition, true);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
}

void UiSystem::showNotice(std::string text, float seconds) {
    notice_ = std::move(text);
    noticeLeft_ = seconds;
}

void UiSystem::pollInput() {
    if (!notice_.empty()) {
        // Unscaled time lets the notice run out even while the game's clock is slowed or stopped.
        noticeLeft_ -= engine_.time().unscaledDeltaTime();
        if (noticeLeft_ <= 0) notice_.clear();
    }
    Input* in = engine_.service<Input>();
    if (in) {
        navigator_.poll(*in, engine_.time().unscaledDeltaTime());
        for (const Touch& t : in->touches())
            if (t.phase == TouchPhase::Began) navigator_.pointerUsed();
    }
    // Without a finger on the screen there is nothing to route: no layout pass (headless rides
    // run thousands of frames a second).
    if (pointers_.empty() && (!in || in->touches().empty())) return;
    // Laid out only when a touch begins, ends or scrolls: a thumb resting on a hold button costs
    // next to nothing.
    stale_ = true;
    // Runs before route, so a widget disabled since the last poll gets its cancel and not one more
    // drag.
    releaseStale();
    route();
}

void UiSystem::paintNotice(UiPainter& painter) {
    if (notice_.empty()) return;
    // This text belongs to no scene object, so it has no node and touches pass through it.
    if (!noticeText_) {
        noticeText_ = std::make_unique<Text>();
        noticeText_->color = {1, 1, 1, 1};
        noticeText_->wrap = false;
    }
    const Vec2 screen = screenSize();
    const float s = std::max(0.5f, screen.y / 720.0f);
    noticeText_->text = notice_;
    noticeText_->fontSize = 28;
    // At a height of 720, s is 1 and the pill is 260 by 56, centred, with its top 120 above the
    // lower edge. The radius of 28 is half its height, which rounds the ends fully.
    const UiRect pill{screen.x * 0.5f - 130 * s, screen.y - 120 * s, 260 * s, 56 * s};
    painter.scale = s;
    // The last node painted left its clip and sprite override in the painter; they would otherwise
    // apply to the notice.
    painter.clip = {};
    painter.spriteOverride = nullptr;
    painter.rect(pill, {0.05f, 0.07f, 0.1f, 0.85f}, 28 * s);
    noticeText_->paint(painter, pill, {1, 1, 1, 1});
}

void UiSystem::buildUi(UiDrawList& out, UiTextureHost& host) {
    // Stored before the layout in the call below, because screenSize falls back on it when there
    // is neither a fixed size nor an input.
    hostSize_ = host.screenSize();
    buildUi(out, &host);
}

void UiSystem::buildUi(UiDrawList& out, UiTextureHost* host) {
    // Not freshLayout: stale_ knows only of changes made through this system, while game code may
    // have moved elements since.
    layout();
    UiPainter painter(out, host, resources_);
    const std::size_t before = out.quads.size();
    for (const UiNode& n : nodes_.nodes) {
        if (n.place.hidden) continue;
        const Selectable* sel = n.widget;
        // Tint and sprite override come from a widget on the same object; graphics on its child
        // objects are painted with plain white.
        const Color tint = sel ? sel->currentTint() : Color{1, 1, 1, 1};
        painter.scale = n.place.scale;
        painter.clip = n.place.clip;
        painter.spriteOverride = sel ? sel->currentSpriteOverride() : nullptr;
        for (std::uint32_t i = 0; i < n.graphicCount; ++i)
            nodes_.graphics[n.firstGraphic + i]->paint(painter, n.place.rect, tint);
    }
    // Focus and notice are added after all nodes, so they lie on top of every canvas.
    navigator_.paint(out);
    paintNotice(painter);
    lastQuads_ = out.quads.size() - before;
}

}  // namespace vt
