/*
 * Keeps the month-card flag on ShopProxy in step with the lobby's login and purchase events, which
 * reach one shared handler object through the channel's subscriptions.
 */
#include "shop/ShopLobbyHandlers.h"

#include "core/MvcFacade.h"
#include "net/LobbyChannel.h"
#include "shop/ShopProxy.h"

namespace {

// The subscriptions hold this object's address, so it lives as long as the program.
ShopLobbyHandlers handlers;

}  // namespace

std::vector<LobbyChannel::Subscription> ShopLobbyHandlers::subscriptions() {
    return {
        {LobbyEvent::FirstLogin, 0, NetHandler(&handlers, &ShopLobbyHandlers::onFirstLogin)},
        {LobbyEvent::MonthCardBought, 0, NetHandler(&handlers, &ShopLobbyHandlers::onMonthCardBought)},
    };
}

void ShopLobbyHandlers::subscribe() {
    LobbyChannel::Subscribe(subscriptions());
}

void ShopLobbyHandlers::unsubscribe() {
    LobbyChannel::Unsubscribe(subscriptions());
}

void ShopLobbyHandlers::onFirstLogin(const MessageVO* mess, int) {
    ShopProxy* shop = ShopProxy::getProxy();
    if (!shop || !mess) return;
    // The month card belongs to this account: without the value it has none.
    const bool told = mess->data && !mess->data->intValues.empty();
    // A login reply with [1] sets the flag to 1; an empty one resets what the previous account
    // left.
    shop->haveTobuyMonthCard = told ? mess->data->intValues[0] : 0;
    shop->syncMonthCard();
}

void ShopLobbyHandlers::onMonthCardBought(const MessageVO*, int) {
    // The flag is set before the notification, so whoever rebuilds the list on it already reads 1.
    if (ShopProxy* shop = ShopProxy::getProxy()) shop->haveTobuyMonthCard = 1;
    // The lobby's game list shows the card.
    mvc::Facade::Instance().SendNotification("REFRESH_GAME_LIST");
}
