#pragma once

#include <optional>
#include <vector>

#include "net/NetHandler.h"
#include "wire/MessageVO.h"

// Events of the lobby connection itself that features act on. A handler gets the message that
// brought the event and its action (none and 0 for SessionEnd).
enum class LobbyEvent {
    FirstLogin,       // the first lobby login after an HTTP login succeeded: its reply
    MonthCardBought,  // a points push (8000002) that says a month card was bought
    SessionEnd,       // the connection drops the session of the account that logs out
};

// The lobby socket as everyone but the connection sees it: requests with one-shot reply callbacks,
// handlers of the server's pushes and handlers of the connection's events. The lobby connection
// implements it and is the typed service while it is registered:
//
//     if (LobbyChannel* lobby = services::get<LobbyChannel>()) lobby->SendMessage(action, param);
//
// Push and event handlers are kept here rather than by a connection: the features subscribe them at
// start, before the login view registers the connection, and they serve every login of the run.
// (Not a start-up service: the connection installs itself later, so none is missing at start.)
class LobbyChannel {
public:
    virtual ~LobbyChannel() = default;

    // Sends `action` with `param` (an empty bag when none).
    virtual void SendMessage(int action, std::optional<ParamVO> param = std::nullopt) = 0;
    // A one-shot reply callback; while one is pending for the action a second one is ignored.
    virtual void AddHandler(int action, NetHandler callback) = 0;
    virtual void RemoveHandler(int action) = 0;
    virtual void RemoveHandler(int action, NetHandler handler) = 0;

    // Handlers of every push of `action`, called in the order they were added; a handler equal to
    // one already there is not added again, and one removed while a push is delivered misses it.
    // The connection keeps an action with push handlers to itself until the logout: a one-shot
    // callback for it is ignored.
    static void AddPushHandler(int action, NetHandler handler);
    static void RemovePushHandler(int action, const NetHandler& handler);
    static void AddEventHandler(LobbyEvent event, NetHandler handler);
    static void RemoveEventHandler(LobbyEvent event, const NetHandler& handler);

    // A feature's handlers as one list, so that what it subscribes and what it takes back cannot
    // drift apart: each entry is an event's handler or a push action's.
    struct Subscription {
        std::optional<LobbyEvent> event;  // none: the pushes of `action`
        int action = 0;
        NetHandler handler;
    };
    static void Subscribe(const std::vector<Subscription>& list);
    static void Unsubscribe(const std::vector<Subscription>& list);

protected:
    // For the connection: hands a push to the handlers of its action; raises an event.
    static void DeliverPush(const MessageVO& mess, int action);
    static void Raise(LobbyEvent event, const MessageVO* mess, int action);
    // The actions that have push handlers, ascending.
    static std::vector<int> PushActions();
    // The first handler of `action` was added while this is the service: start listening for it.
    virtual void ListenPush(int action) = 0;
};
