#pragma once
// The rider's body: what touching things means (crash, finish, signal checkpoints).
//
// For now only its class-wide fields, which the level controller and hazards read and write. The
// contact handling, the crash and finish sequences and the rider's sounds come with the rider work.
#include "platform/core/Component.h"

class BodyTrigger : public vt::Behaviour {
public:
    // Class-wide state: one value for the whole run, untouched by scene loads.
    static bool finish;  // the finish line was reached in the current level
    static int Star;     // stars picked up in the current attempt
};
