/*
 * Connects a mediator to the socket messages it asks for. OnRegister() subscribes one handler for
 * each code from NetListNotificationInterests(), under a key made of the game id and the code.
 * Incoming messages pass through NetHandleNotification(), which sorts them by phase into the
 * completion or the error method that subclasses override. OnRemove() and the destructor both take
 * the subscriptions back.
 */
#include "net/NetAbsractMediator.h"

#include <fmt/format.h>

#include "core/AppAlert.h"
#include "net/NetConst.h"
#include "net/NetScriptValues.h"
#include "net/SocketManager.h"
#include "script/HotfixCall.h"

// The message types are bound before the hook, so a script run by it can already use them.
NetAbsractMediator::NetAbsractMediator() {
    bindNetScriptValues();
    HOTFIX_CTOR_HOOK();
}

NetAbsractMediator::NetAbsractMediator(const std::string& mediatorName) : MVC::AbsractMediator(mediatorName) {
    bindNetScriptValues();
    HOTFIX_CTOR_HOOK(mediatorName);
}

NetAbsractMediator::NetAbsractMediator(const std::string& mediatorName, const std::any& viewComponent)
    : MVC::AbsractMediator(mediatorName, viewComponent) {
    bindNetScriptValues();
    HOTFIX_CTOR_HOOK(mediatorName, viewComponent);
}

void NetAbsractMediator::OnRegister() {
    HOTFIX_HOOK(OnRegister);
    MVC::AbsractMediator::OnRegister();
    const std::vector<int> codes = NetListNotificationInterests();
    if (codes.empty()) return;
    SocketManager* sm = SocketManager::Instance();
    // Without a socket manager nothing is subscribed, and it is not tried again later.
    if (!sm) return;
    for (int code : codes) {
        std::string key = NetConst::getHandId(gameId, code);
        sm->AddHandler(key, NetHandler(this, &NetAbsractMediator::NetHandleNotification));
        // The finished key is stored because gameId can change, from a script too, and a key
        // rebuilt later might then miss the handler.
        subscribedKeys_.push_back(std::move(key));
    }
}

// Covers a mediator destroyed without OnRemove(): the handler is bound to this object and must not
// outlast it. After OnRemove() the list is empty and this does nothing.
NetAbsractMediator::~NetAbsractMediator() {
    unsubscribe();
}

void NetAbsractMediator::OnRemove() {
    HOTFIX_HOOK(OnRemove);
    MVC::AbsractMediator::OnRemove();
    unsubscribe();
}

void NetAbsractMediator::unsubscribe() {
    const std::vector<std::string> keys = std::move(subscribedKeys_);
    subscribedKeys_.clear();
    SocketManager* sm = SocketManager::Existing();
    if (keys.empty() || !sm) return;
    // Built afresh from the same object and method, so it matches the handler added in
    // OnRegister().
    const NetHandler self(this, &NetAbsractMediator::NetHandleNotification);
    for (const std::string& key : keys)
        sm->RemoveHandler(key, self);
}

void NetAbsractMediator::NetCompHandleNotification(const MessageVO* mess, int action) {
    HOTFIX_HOOK(NetCompHandleNotification, mess, action);
}

bool NetAbsractMediator::NetErrorHandleNotification(const MessageVO* mess, int action) {
    HOTFIX_HOOK(NetErrorHandleNotification, mess, action);
    return false;
}

std::vector<int> NetAbsractMediator::NetListNotificationInterests() {
    HOTFIX_HOOK(NetListNotificationInterests);
    return {};
}

void NetAbsractMediator::NetHandleNotification(const MessageVO* mess, int action) {
    HOTFIX_HOOK(NetHandleNotification, mess, action);
    if (!mess) return;
    // Phase 3 is an error, and the alert appears unless the error method returns true to claim it.
    // Phases 0 and 2 are completions; others, such as the requests' own phase 1, are ignored.
    switch (mess->phase) {
        case 3:
            if (!NetErrorHandleNotification(mess, action)) {
                AppAlert::show(
                    fmt::format("Message error action: {0} errorCode: {1}", action, mess->errorCode));
            }
            break;
        case 0:
        case 2:
            NetCompHandleNotification(mess, action);
            break;
        default:
            break;
    }
}

void NetAbsractMediator::scriptBind(script::Binder<NetAbsractMediator>& b) {
    bindNetScriptValues();  // the messages its handlers take
    b.name(hotfixClassName())
        .base<MVC::AbsractMediator>()
        .field("gameId", &NetAbsractMediator::gameId)
        .hooked(SCRIPT_HOOKED(NetAbsractMediator, OnRegister))
        .hooked(SCRIPT_HOOKED(NetAbsractMediator, OnRemove))
        .hooked(SCRIPT_HOOKED(NetAbsractMediator, NetCompHandleNotification))
        .hooked(SCRIPT_HOOKED(NetAbsractMediator, NetErrorHandleNotification))
        .hooked(SCRIPT_HOOKED(NetAbsractMediator, NetListNotificationInterests))
        .hooked(SCRIPT_HOOKED(NetAbsractMediator, NetHandleNotification));
}

SCRIPT_GLOBAL_CLASS(NetAbsractMediator);
