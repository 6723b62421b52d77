#pragma once

#include <cstdint>
#include <string>

#include "wire/WireRecord.h"

namespace SlotAdvertisement {

// One lobby banner as the lobby server sends it (2000036).
struct AdvertisementVO {
    std::int64_t id = 0;
    std::string name{};
    std::string pos{};
    std::int32_t page = 0;
    std::string bgUrl{};
    std::string jumpId{};
    std::string jumpUrl{};
    std::int64_t endTime = 0;  // ms of server time

    WIRE_RECORD(AdvertisementVO, id, name, pos, page, bgUrl, jumpId, jumpUrl, endTime);
};

}  // namespace SlotAdvertisement
