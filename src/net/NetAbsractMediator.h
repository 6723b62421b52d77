#pragma once

#include <any>
#include <string>
#include <vector>

#include "core/AbsractMediator.h"
#include "script/Hotfix.h"
#include "wire/MessageVO.h"

namespace script {
template <class T>
class Binder;
}

// A mediator that also listens to the socket replies of one server: on registration it subscribes
// its reply entry point under "<gameId>.<code>" for each code it lists, and it passes each reply
// on by phase: 3 to the error handler, 0 or 2 (the local connection events included) to the reply
// handler; other phases are ignored.
class NetAbsractMediator : public MVC::AbsractMediator {
    HOTFIX_CLASS(NetAbsractMediator, "NetAbsractMediator", ctor, OnRegister, OnRemove,
                 NetCompHandleNotification, NetErrorHandleNotification, NetListNotificationInterests,
                 NetHandleNotification);

public:
    // The server whose replies it receives; set before registration or in the interest list.
    int gameId = 0;

    NetAbsractMediator();
    explicit NetAbsractMediator(const std::string& mediatorName);
    NetAbsractMediator(const std::string& mediatorName, const std::any& viewComponent);
    // Takes back its subscriptions also when it goes without being removed from the registry.
    ~NetAbsractMediator() override;

    void OnRegister() override;
    void OnRemove() override;
    virtual void NetCompHandleNotification(const MessageVO* mess, int action);
    // Whether the refusal was handled; when not, the generic message box shows it.
    virtual bool NetErrorHandleNotification(const MessageVO* mess, int action);
    // The action codes to subscribe (none in the base).
    virtual std::vector<int> NetListNotificationInterests();

    // The reply entry point subscribed with the socket manager.
    void NetHandleNotification(const MessageVO* mess, int action);

    static void scriptBind(script::Binder<NetAbsractMediator>& b);

private:
    void unsubscribe();
    // The keys subscribed at registration, so removal undoes exactly those.
    std::vector<std::string> subscribedKeys_;
};
