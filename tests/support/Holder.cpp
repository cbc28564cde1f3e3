/*
 * Registers Holder's ten fields under string names, so scene data can address them; a new field
 * needs its own line here to be registered.
 */
#include "Holder.h"

#include "Recorder.h"
#include "platform/scene/Registry.h"

namespace vt::test {
VT_COMPONENT(Holder) {
    t.field("target", &Holder::target);
    t.field("self", &Holder::self);
    t.field("targets", &Holder::targets);
    t.field("recorder", &Holder::recorder);
    t.field("number", &Holder::number);
    t.field("count", &Holder::count);
    t.field("flag", &Holder::flag);
    t.field("text", &Holder::text);
    t.field("offset", &Holder::offset);
    t.field("tint", &Holder::tint);
}
}  // namespace vt::test
