#pragma once

#include <vector>

#include "net/LobbyChannel.h"
#include "wire/MessageVO.h"

// The shop's handlers of the lobby connection: the month card state of each lobby login and of a
// purchase pushed by the server.
class ShopLobbyHandlers {
public:
    // Subscribes the handlers; a second call changes nothing.
    static void subscribe();
    static void unsubscribe();

private:
    // What subscribe adds and unsubscribe takes back.
    static std::vector<LobbyChannel::Subscription> subscriptions();
    void onFirstLogin(const MessageVO* mess, int action);
    void onMonthCardBought(const MessageVO* mess, int action);
};
