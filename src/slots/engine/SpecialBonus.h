#pragma once

#include <cstdint>
#include <vector>

#include "uikit/Component.h"

// The gem-priced special bonus: the offer, the three-reel window and their list items.
class SpecialBonusAlert {
public:
    static void show(std::int64_t winPoints, std::int64_t burtsNeedJabe);
    static void close();
};
class SpecialBonusWindow {
public:
    static void show(const std::vector<std::int32_t>& intValues, std::int64_t winPoints);
};
class SpecialBonusList : public uikit::Component {};
class SpecialBonusListItem : public uikit::Component {};
