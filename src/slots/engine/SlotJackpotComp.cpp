#include "slots/engine/SlotJackpotComp.h"

void SlotJackpotComp::init(uikit::Component*) {}
void SlotJackpotComp::showtip(bool, bool, bool) {}
void SlotJackpotComp::setRedEnvelopes(std::int64_t) {}
void SlotJackpotComp::setminbet(std::int64_t) {}
void SlotJackpotComp::Dispose() {}
