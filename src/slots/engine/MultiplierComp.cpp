#include "slots/engine/MultiplierComp.h"

void MultiplierComp::init() {}
void MultiplierComp::update() {}
