#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "core/AbsractProxy.h"
#include "player/UserBufVO.h"
#include "script/Hotfix.h"
#include "wire/MessageVO.h"

class UserProxy;
class UserTaskProxy;
namespace script {
template <class T>
class Binder;
}

// The player's timed buffs. Registered once at start; logout empties the list.
class UserBufProxy : public MVC::AbsractProxy {
    HOTFIX_CLASS(UserBufProxy, "UserBufProxy", ctor, RemoveBuf, SyncServerBufData, Dispose);

public:
    enum BUFType { DOUBLIE_EXP = 1, DOUBLE_BONUS = 2, DOUBLE_BONUS_TIME = 3 };

    explicit UserBufProxy(const std::string& proxyName);
    UserBufProxy(const std::string& proxyName, const std::any& data);

    static UserBufProxy* getProxy();

    std::vector<UserBufVO> buffs;

    // The last buff of that type, or none.
    UserBufVO* GetBufByType(int type);
    // Running now: startTime <= server time <= stopTime.
    static bool BufValid(const UserBufVO* buf);
    // The buff of that type when it runs now. An expired one is removed; one that has not started
    // yet is kept for later.
    UserBufVO* GetBufByTypeAndValid(int type);
    void RemoveBuf(int type);
    // Updates the buff of the same type in place, or adds it.
    void UpdateOrAddBuf(const UserBufVO& buf);
    // Asks the lobby for the buffs (2000045); the reply merges them and sends "UPDATE_LOBBY_BUFF".
    void SyncServerBufData();

    UserProxy* UserData() const;
    UserTaskProxy* UserTaskData() const;

    void Dispose() override;

    static void scriptBind(script::Binder<UserBufProxy>& b);

private:
    void onBuffs(const MessageVO* mess, int action);
};
