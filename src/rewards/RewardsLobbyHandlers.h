#pragma once

#include <vector>

#include "net/LobbyChannel.h"
#include "wire/MessageVO.h"

// The rewards' handlers of the lobby connection: what the first lobby login loads (the month reward, the
// friends, the week rank, the activities), the inbox of a bought month card, and the big-win notice
// queue, made on the first notice and dropped at logout.
class RewardsLobbyHandlers {
public:
    // Subscribes the handlers; a second call changes nothing.
    static void subscribe();
    static void unsubscribe();

private:
    // What subscribe adds and unsubscribe takes back.
    static std::vector<LobbyChannel::Subscription> subscriptions();
    void onFirstLogin(const MessageVO* mess, int action);
    void onMonthCardBought(const MessageVO* mess, int action);
    void onNotice(const MessageVO* mess, int action);
    void onSessionEnd(const MessageVO* mess, int action);
};
