#pragma once

#include <vector>

#include "net/LobbyChannel.h"
#include "wire/MessageVO.h"

namespace SlotMatch {

// The tournaments' handlers of the lobby connection: the result push opens the result window, and the
// first lobby login asks for the player's tournaments.
class MatchLobbyHandlers {
public:
    // Subscribes the handlers; a second call changes nothing.
    static void subscribe();
    static void unsubscribe();

private:
    // What subscribe adds and unsubscribe takes back.
    static std::vector<LobbyChannel::Subscription> subscriptions();
    void onFirstLogin(const MessageVO* mess, int action);
    void onMatchResult(const MessageVO* mess, int action);
};

}  // namespace SlotMatch
