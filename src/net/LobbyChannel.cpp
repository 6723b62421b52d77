/*
 * Keeps push and event handlers in two static tables shared by the whole program, apart from any
 * connection. Adding a push action's first handler tells the current connection to listen; one
 * registered later can read the waiting actions from PushActions().
 */
#include "net/LobbyChannel.h"

#include <map>
#include <utility>

#include "core/Services.h"
#include "engine/Delegate.h"

namespace {

// Runs the handlers in force when a call begins, skipping one removed meanwhile.
using Handlers = engine::Multicast<const MessageVO*, int>;

// Built on first use, so it is ready however early a feature subscribes.
std::map<int, Handlers>& pushes() {
    static std::map<int, Handlers> table;
    return table;
}

std::map<LobbyEvent, Handlers>& events() {
    static std::map<LobbyEvent, Handlers> table;
    return table;
}

// Adds `h` unless an equal one is there; true when the list was empty before.
bool addOnce(Handlers& list, NetHandler h) {
    // Also true again when a list that was emptied gets a new handler, so listening is then
    // requested anew.
    if (!h || list.contains(h)) return false;
    list.add(std::move(h));
    return list.count() == 1;
}

}  // namespace

void LobbyChannel::AddPushHandler(int action, NetHandler handler) {
    if (!addOnce(pushes()[action], std::move(handler))) return;
    if (LobbyChannel* lobby = services::get<LobbyChannel>()) lobby->ListenPush(action);
}

void LobbyChannel::RemovePushHandler(int action, const NetHandler& handler) {
    pushes()[action].remove(handler);
}

void LobbyChannel::AddEventHandler(LobbyEvent event, NetHandler handler) {
    addOnce(events()[event], std::move(handler));
}

void LobbyChannel::RemoveEventHandler(LobbyEvent event, const NetHandler& handler) {
    events()[event].remove(handler);
}

void LobbyChannel::DeliverPush(const MessageVO& mess, int action) {
    pushes()[action](&mess, action);
}

void LobbyChannel::Raise(LobbyEvent event, const MessageVO* mess, int action) {
    events()[event](mess, action);
}

// Lists emptied by removal keep their map entry, hence the test; the map's order makes the result
// ascending.
std::vector<int> LobbyChannel::PushActions() {
    std::vector<int> actions;
    for (const auto& [action, handlers] : pushes())
        if (!handlers.empty()) actions.push_back(action);
    return actions;
}

// An entry with an event goes to that event alone and its action is ignored.
void LobbyChannel::Subscribe(const std::vector<Subscription>& list) {
    for (const Subscription& s : list) {
        if (s.event)
            AddEventHandler(*s.event, s.handler);
        else
            AddPushHandler(s.action, s.handler);
    }
}

// Removal works by equality, so pass handlers equal to those subscribed.
void LobbyChannel::Unsubscribe(const std::vector<Subscription>& list) {
    for (const Subscription& s : list) {
        if (s.event)
            RemoveEventHandler(*s.event, s.handler);
        else
            RemovePushHandler(s.action, s.handler);
    }
}
