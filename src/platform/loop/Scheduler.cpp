/*
 * Keeps delayed calls and coroutine routines for behaviours and runs those that are due when the
 * engine asks. Both lists use the clock last given by the engine, so delays count from the current
 * frame's time. Cancelling or stopping only marks an entry; the run passes remove it later,
 * because a callback may cancel while a pass is walking the list. Each entry holds a Ref to see
 * whether its behaviour still exists, and a raw pointer that is only compared.
 */
#include "platform/loop/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace vt {

// Rethrowing recovers the exception's type for the log. Because this returns normally, the
// coroutine goes on to its final suspend and the error does not reach the frame loop.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log().write(std::string("LOOP: a timed sequence stopped on an error: ") + e.what());
    } catch (...) {
        log().write("LOOP: a timed sequence stopped on an unknown error");
    }
    done = true;
}

Scheduler::~Scheduler() {
    // A coroutine handle does not free its frame, so routines still waiting are destroyed by hand.
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
}

void Scheduler::invoke(Behaviour& target, const std::string& method, float delaySeconds) {
    // The null function marks a call by name, which runDueCalls sends through the Registry. A
    // negative delay counts as 0.
    calls_.push_back({Ref<Behaviour>(&target), &target, method, nullptr,
                      now_ + std::max(0.0f, delaySeconds), seq_++});
}

void Scheduler::invoke(Behaviour& owner, const std::string& name, float delaySeconds, std::function<void()> fn) {
    calls_.push_back({Ref<Behaviour>(&owner), &owner, name, std::move(fn), now_ + std::max(0.0f, delaySeconds), seq_++});
}

void Scheduler::cancelAll(Behaviour& target) {
    for (auto& c : calls_)
        if (c.key == &target) c.cancelled = true;
}

void Scheduler::cancel(Behaviour& target, const std::string& method) {
    for (auto& c : calls_)
        if (c.key == &target && c.method == method) c.cancelled = true;
}

bool Scheduler::isPending(const Behaviour& target, const std::string& method) const {
    for (auto& c : calls_)
        if (c.key == &target && c.method == method && !c.cancelled && c.target) return true;
    return false;
}

// Cancelled or ownerless entries can stay in calls_ until a pass finds something due, so they are
// filtered out of the count.
std::size_t Scheduler::pendingCalls() const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.cancelled && c.target; }));
}

void Scheduler::runDueCalls() {
    // Calls made while running wait for a later pass, even with no delay; a call cancelled by an
    // earlier one of the same pass does not run.
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < calls_.size(); ++i)
        if (!calls_[i].cancelled && calls_[i].due <= now_ + 1e-9) due.push_back(i);
    if (due.empty()) return;
    std::stable_sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) {
        // Earlier due time first, then order of request: of two calls due at 2.0 with seq 3 and 5,
        // seq 3 runs first.
        if (calls_[a].due != calls_[b].due) return calls_[a].due < calls_[b].due;
        return calls_[a].seq < calls_[b].seq;
    });
    for (std::size_t i : due) {
        if (calls_[i].cancelled) continue;
        // Marked before the call, so the callback can schedule the same name again and isPending
        // sees only the new entry.
        calls_[i].cancelled = true;  // taken: runs once
        Behaviour* b = calls_[i].target.get();
        if (!b) continue;
        if (calls_[i].fn) {
            // Copied because the callback may add calls, and growing the vector would move the
            // function while it runs.
            auto fn = calls_[i].fn;
            fn();
        } else {
            std::string method = calls_[i].method;
            Registry::call(*b, method);
        }
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled || !c.target; }),
                 calls_.end());
}

void Scheduler::start(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    auto r = std::make_unique<Running>();
    r->owner = Ref<Behaviour>(&owner);
    r->key = &owner;
    r->handle = h;
    // The entry lives on the heap, so this reference stays valid if the routine starts another one
    // and routines_ grows.
    Running& ref = *r;
    routines_.push_back(std::move(r));
    resume(ref);
}

// A wait of 1 s made at time 5.0 in frame 300 wakes once the time reaches 6.0, in frame 301 at the
// earliest. The wait is then reset to None, so a suspension that sets no wait resumes in the next
// frame.
void Scheduler::scheduleWake(Running& r) {
    auto& w = r.handle.promise().wait;
    if (w.kind == RoutineWait::Seconds) {
        r.wakeTime = now_ + w.seconds;
        r.wakeFrame = frame_ + 1;  // never in the same frame it waited in
    } else {
        r.wakeTime = now_;
        r.wakeFrame = frame_ + 1;
    }
    w.kind = RoutineWait::None;
}

void Scheduler::resume(Running& r) {
    // Destroying a running coroutine is undefined, so the clean-up in runDueRoutines skips active
    // entries. A routine that stops itself is only marked and runs on to its next suspension.
    r.active = true;
    r.handle.resume();
    r.active = false;
    if (r.handle.promise().done) {
        r.stopped = true;
        return;
    }
    scheduleWake(r);
}

void Scheduler::runDueRoutines() {
    const std::size_t n = routines_.size();  // routines started now wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
        Running& r = *routines_[i];
        if (r.stopped || !r.owner) continue;
        if (frame_ < r.wakeFrame || now_ + 1e-9 < r.wakeTime) continue;
        resume(r);
    }
    for (auto& r : routines_)
        if ((r->stopped || !r->owner) && !r->active && r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<Running>& r) { return !r->handle; }),
                    routines_.end());
}

void Scheduler::stopRoutines(Behaviour& owner) {
    // The coroutine frame and its locals live until the next runDueRoutines pass, which the engine
    // leaves out while the time scale is 0.
    for (auto& r : routines_)
        if (r->key == &owner) r->stopped = true;
}

std::size_t Scheduler::runningRoutines() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                  [](const auto& r) { return !r->stopped && r->owner; }));
}

void Scheduler::forget(Behaviour& b) {
    cancelAll(b);
    stopRoutines(b);
}

}  // namespace vt
