/*
 * Flips the shared Practice::on flag and redraws the label from it, also at start, so the text
 * matches a flag set before this object existed.
 */
#include "frontend/PracticeSwitch.h"

#include "gameplay/Practice.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Text.h"

void PracticeSwitch::start() { show(); }

void PracticeSwitch::TogglePractice() {
    Practice::on = !Practice::on;
    show();
}

void PracticeSwitch::show() {
    if (vt::Text* t = label.get()) t->text = Practice::on ? "PRACTICE: ON" : "PRACTICE: OFF";
}

VT_COMPONENT(PracticeSwitch) {
    t.field("label", &PracticeSwitch::label);
    t.method("TogglePractice", &PracticeSwitch::TogglePractice);
}
