#pragma once
// Scheduled calls (a registered method run once after a delay) and timed sequences, both in
// scaled time. Due work runs in phase 4 of the frame: calls first, in the order of their due
// time (ties in the order they were made), then sequences.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/loop/Routine.h"

namespace vt {

class Behaviour;

class Scheduler {
public:
    ~Scheduler();
    void setClock(double now, long long frame) {
        now_ = now;
        frame_ = frame;
    }

    void invoke(Behaviour& target, const std::string& method, float delaySeconds);
    // A scheduled call of engine code (no registered method), cancelled with its owner.
    void invoke(Behaviour& owner, const std::string& name, float delaySeconds, std::function<void()> fn);
    void cancelAll(Behaviour& target);
    void cancel(Behaviour& target, const std::string& method);
    bool isPending(const Behaviour& target, const std::string& method) const;
    std::size_t pendingCalls() const;

    // Runs the routine now up to its first wait; it then belongs to owner.
    void start(Behaviour& owner, Routine routine);
    void stopRoutines(Behaviour& owner);
    std::size_t runningRoutines() const;

    // Phase 4.
    void runDueCalls();
    void runDueRoutines();
    // The behaviour is about to be deleted.
    void forget(Behaviour& b);

private:
    struct Call {
        Ref<Behaviour> target;
        const Behaviour* key;
        std::string method;
        std::function<void()> fn;
        double due;
        std::uint64_t seq;
        bool cancelled = false;
    };
    struct Running {
        Ref<Behaviour> owner;
        const Behaviour* key;
        Routine::Handle handle;
        double wakeTime = 0;
        long long wakeFrame = 0;
        bool stopped = false;
        bool active = false;  // being resumed right now
    };
    void resume(Running& r);
    void scheduleWake(Running& r);

    std::vector<Call> calls_;
    std::vector<std::unique_ptr<Running>> routines_;
    double now_ = 0;
    long long frame_ = 0;
    std::uint64_t seq_ = 0;
};

}  // namespace vt
