#pragma once

#include "slots/engine/SlotServices.h"

// The shop as the lobby's bars and the machines reach it: the shop window on a tab, and the
// purchase offers.
class ShopServices : public SlotShopService {
public:
    // The window manager's shop window on the tab (ShopWindows::GOLD or JODGE), centred.
    void showShop(int shopType, bool modal) override;
    void RequestPayData(int type, bool cancelShop) override;
    bool monthCardOwned() override;
    std::optional<MonthCardOffer> monthCardOffer() override;
    void buyMonthCard() override;
};
