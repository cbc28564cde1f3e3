#include "frontend/MainMenu.h"

#include "platform/scene/Registry.h"

int MainMenu::CurrentLevel = 1;
int MainMenu::CurrentBike = 0;
int MainMenu::Currentlives = 0;
bool MainMenu::isAcceleormeter = false;

VT_COMPONENT(MainMenu) {}
