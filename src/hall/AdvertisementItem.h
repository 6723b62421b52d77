#pragma once

#include "uikit/Component.h"

namespace SlotAdvertisement {

// One banner of the slot (item "advertisementItem" of "main"); its picture, time text and click
// come with the banners themselves.
class AdvertisementItem : public uikit::Component {};

}  // namespace SlotAdvertisement
