#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "hall/AdvertisementVO.h"
#include "uikit/Component.h"

namespace SlotAdvertisement {

// The lobby's banner slot (item "advertisementLocation" of "main"). For now it keeps the banners
// of its position and shows itself when it has some; the paged list, its indicator and the flip
// come with the banners themselves.
class AdvertisementLocation : public uikit::Component {
public:
    // The slot's position key ("A" in the lobby); empty hides the slot.
    const std::string& Position() const { return position; }
    void Position(const std::string& value) { position = value; }

    // Takes the banners of its position from the banner proxy (made when missing).
    void DoUpdate();
    // Turns to the next banner; nothing while the slot has no page list.
    void FlipNext() {}

    std::size_t bannerCount() const { return advertisementList.size(); }

    std::vector<AdvertisementVO> advertisementList;
    std::string position;
};

}  // namespace SlotAdvertisement
