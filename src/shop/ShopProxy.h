#pragma once

#include <any>
#include <string>

#include "core/AbsractProxy.h"
#include "wire/MessageVO.h"

// The shop's tab kind.
enum class ShopType { GOLD = 1, JODGE = 2 };

// The shop proxy: registered once at start and never disposed at logout.
class ShopProxy : public MVC::AbsractProxy {
public:
    explicit ShopProxy(const std::string& proxyName);
    ShopProxy(const std::string& proxyName, const std::any& data);

    static ShopProxy* getProxy();

    // The player holds (or has just bought) a month card.
    int haveTobuyMonthCard = 0;

    // Asks the lobby for the month-card recharge state (2000048).
    void syncMonthCard();

private:
    void onMonthCard(const MessageVO* mess, int action);
};
