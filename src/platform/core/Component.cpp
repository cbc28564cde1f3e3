/*
 * Forwards component calls to the owning object and behaviour calls to the engine's scheduler.
 * Nothing about pending calls or routines is stored here; the scheduler receives the behaviour
 * itself with each request. Almost every call goes through owner_, which starts null and must be
 * set first.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"

namespace vt {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
Engine& Component::engine() const { return owner_->engine(); }

void Component::setEnabled(bool on) {
    // Setting the same value again stops here, so it triggers no refresh.
    if (enabled_ == on) return;
    // Stored before the refresh, so that code run by it sees the new state.
    enabled_ = on;
    owner_->world().refresh(*owner_);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

const std::string& Component::typeName() const {
    static const std::string none;
    return type_ ? type_->name : none;
}

void Behaviour::invoke(const std::string& method, float delaySeconds) {
    engine().scheduler().invoke(*this, method, delaySeconds);
}
void Behaviour::cancelInvoke() { engine().scheduler().cancelAll(*this); }
void Behaviour::cancelInvoke(const std::string& method) { engine().scheduler().cancel(*this, method); }
bool Behaviour::isInvoking(const std::string& method) const {
    return engine().scheduler().isPending(*this, method);
}
void Behaviour::startRoutine(Routine routine) { engine().scheduler().start(*this, std::move(routine)); }
void Behaviour::stopAllRoutines() { engine().scheduler().stopRoutines(*this); }

}  // namespace vt
