#pragma once

#include "uikit/Button.h"

// The machine background that fits a design of fixed width to wider screens ("Slot_BgMask"). Not
// built yet: it stays as its package item lays it out.
class SlotBgComp : public uikit::Button {};
