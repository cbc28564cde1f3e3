/*
 * Registers the two NavigationGroup switches as fields under their own names.
 */
#include "platform/ui/NavigationGroup.h"

#include "platform/scene/Registry.h"

namespace vt {

VT_COMPONENT(NavigationGroup) {
    t.field("navigable", &NavigationGroup::navigable);
    t.field("modal", &NavigationGroup::modal);
}

}  // namespace vt
