#pragma once
// Timed sequences as C++20 coroutines:
//
//   vt::Routine Countdown() {
//       label->setText("3");
//       co_await vt::waitSeconds(1);   // scaled time: stands still while the time scale is 0
//       co_await vt::nextFrame();
//   }
//   startRoutine(Countdown());         // on a Behaviour; runs at once up to its first wait
//
// A routine belongs to the behaviour that started it and ends with it (stopAllRoutines, or
// destruction). Waits resume in phase 4 of the frame.
#include <coroutine>
#include <exception>
#include <utility>

namespace vt {

class Scheduler;

struct RoutineWait {
    enum Kind { None, Seconds, Frame } kind = None;
    double seconds = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        bool done = false;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Seconds, seconds};
    }
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {RoutineWait::Frame, 0}; }
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(double s) { return {s}; }
inline NextFrame nextFrame() { return {}; }

}  // namespace vt
