#include "slots/engine/SlotJackpotWindow.h"

void SlotJackpotWindow::open(SlotBottomComp*) {}
