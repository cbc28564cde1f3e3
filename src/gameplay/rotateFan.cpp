/*
 * Registers the component without fields, so scenes can name it.
 */
#include "gameplay/rotateFan.h"

#include "platform/scene/Registry.h"

VT_COMPONENT(rotateFan) {}
