#include "riding/BodyTrigger.h"

#include "platform/scene/Registry.h"

bool BodyTrigger::finish = false;
int BodyTrigger::Star = 0;

VT_COMPONENT(BodyTrigger) {}
