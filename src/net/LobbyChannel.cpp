#include "net/LobbyChannel.h"

#include <algorithm>
#include <map>

#include "core/Services.h"

namespace {

using Handlers = std::vector<NetHandler>;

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
    if (!h || std::find(list.begin(), list.end(), h) != list.end()) return false;
    list.push_back(std::move(h));
    return list.size() == 1;
}

template <class Key>
void removeFrom(std::map<Key, Handlers>& table, Key key, const NetHandler& h) {
    auto it = table.find(key);
    if (it == table.end()) return;
    std::erase(it->second, h);
    if (it->second.empty()) table.erase(it);
}

// Calls a snapshot of the handlers of `key`, skipping those removed in the meantime.
template <class Key>
void callAll(std::map<Key, Handlers>& table, Key key, const MessageVO* mess, int action) {
    auto it = table.find(key);
    if (it == table.end()) return;
    const Handlers now = it->second;
    for (const NetHandler& h : now) {
        auto live = table.find(key);
        if (live == table.end()) return;
        if (std::find(live->second.begin(), live->second.end(), h) != live->second.end()) h(mess, action);
    }
}

}  // namespace

void LobbyChannel::AddPushHandler(int action, NetHandler handler) {
    if (!addOnce(pushes()[action], std::move(handler))) return;
    if (LobbyChannel* lobby = services::get<LobbyChannel>()) lobby->ListenPush(action);
}

void LobbyChannel::RemovePushHandler(int action, const NetHandler& handler) {
    removeFrom(pushes(), action, handler);
}

void LobbyChannel::AddEventHandler(LobbyEvent event, NetHandler handler) {
    addOnce(events()[event], std::move(handler));
}

void LobbyChannel::RemoveEventHandler(LobbyEvent event, const NetHandler& handler) {
    removeFrom(events(), event, handler);
}

void LobbyChannel::DeliverPush(const MessageVO& mess, int action) {
    callAll(pushes(), action, &mess, action);
}

void LobbyChannel::Raise(LobbyEvent event, const MessageVO* mess, int action) {
    callAll(events(), event, mess, action);
}

std::vector<int> LobbyChannel::PushActions() {
    std::vector<int> actions;
    for (const auto& [action, handlers] : pushes())
        if (!handlers.empty()) actions.push_back(action);
    return actions;
}

void LobbyChannel::Subscribe(const std::vector<Subscription>& list) {
    for (const Subscription& s : list) {
        if (s.event)
            AddEventHandler(*s.event, s.handler);
        else
            AddPushHandler(s.action, s.handler);
    }
}

void LobbyChannel::Unsubscribe(const std::vector<Subscription>& list) {
    for (const Subscription& s : list) {
        if (s.event)
            RemoveEventHandler(*s.event, s.handler);
        else
            RemovePushHandler(s.action, s.handler);
    }
}
