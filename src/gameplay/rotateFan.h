#pragma once
// Marks a fan's blades in the scenes; it has no behaviour of its own (the blades stand still).
#include "platform/core/Component.h"

class rotateFan : public vt::Behaviour {};
