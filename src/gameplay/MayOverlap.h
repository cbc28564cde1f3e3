#pragma once
// A marker for the level checker: this piece is placed into another on purpose (a ramp sunk into
// a table, a prop through a fence), so its colliders are not reported as overlapping. No
// behaviour in the game.
#include "platform/core/Component.h"

class MayOverlap : public vt::Component {};
