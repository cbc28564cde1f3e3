/*
 * Gives the marker its VT_COMPONENT entry, with an empty body.
 */
#include "gameplay/MayOverlap.h"

#include "platform/scene/Registry.h"

VT_COMPONENT(MayOverlap) {}
