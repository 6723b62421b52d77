/*
 * Keeps the player's timed buffs and answers which of them run at the present server time.
 * SyncServerBufData asks the lobby for the list, and onBuffs merges the reply through
 * UpdateOrAddBuf before it notifies the lobby display. Expired buffs are not swept by a timer: one
 * goes when GetBufByTypeAndValid next looks for it. Lookups return pointers into the buffs vector,
 * so a pointer must not be kept across an add or a removal.
 */
#include "player/UserBufProxy.h"

#include <algorithm>

#include "core/AppReg.h"
#include "core/MvcScriptValues.h"
#include "core/Services.h"
#include "core/TimeUtil.h"
#include "net/LobbyChannel.h"
#include "net/NetConst.h"
#include "net/ReplyRecords.h"
#include "player/UserProxy.h"
#include "player/UserTaskProxy.h"
#include "script/HotfixCall.h"

UserBufProxy::UserBufProxy(const std::string& proxyName) : AbsractProxy(proxyName) {
    HOTFIX_CTOR_HOOK(proxyName);
}

UserBufProxy::UserBufProxy(const std::string& proxyName, const std::any& data)
    : AbsractProxy(proxyName, data) {
    HOTFIX_CTOR_HOOK(proxyName, data);
}

UserBufProxy* UserBufProxy::getProxy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<UserBufProxy>() : nullptr;
}

UserBufVO* UserBufProxy::GetBufByType(int type) {
    // Searched from the back, so if scripts or other code put two entries of one type into the
    // public list, the later one wins.
    for (auto it = buffs.rbegin(); it != buffs.rend(); ++it)
        if (it->bufType == type) return &*it;
    return nullptr;
}

bool UserBufProxy::BufValid(const UserBufVO* buf) {
    if (!buf) return false;
    TimeUtil* clock = TimeUtil::Instance();
    // Without a clock the time counts as 0, so a buff with a positive start reads as not yet
    // started and is not removed as expired.
    const std::int64_t now = clock ? clock->ServerTime() : 0;
    return buf->startTime <= now && now <= buf->stopTime;
}

UserBufVO* UserBufProxy::GetBufByTypeAndValid(int type) {
    UserBufVO* buf = GetBufByType(type);
    if (!buf) return nullptr;
    // Both ends count as running. With start 1000 and stop 5000, the buff is returned at 5000 and
    // removed at 5001; at 999 the result is null but the entry stays.
    if (BufValid(buf)) return buf;
    TimeUtil* clock = TimeUtil::Instance();
    const std::int64_t now = clock ? clock->ServerTime() : 0;
    // Only a buff that is over goes; one that starts later is still to come.
    if (buf->stopTime < now) RemoveBuf(type);
    return nullptr;
}

void UserBufProxy::RemoveBuf(int type) {
    HOTFIX_HOOK(RemoveBuf, type);
    // Takes out every entry of the type, not just the one GetBufByType would find.
    std::erase_if(buffs, [type](const UserBufVO& b) { return b.bufType == type; });
}

void UserBufProxy::UpdateOrAddBuf(const UserBufVO& buf) {
    if (UserBufVO* same = GetBufByType(buf.bufType)) {
        // The type already matches, so the other three fields are copied one by one; a field added
        // to UserBufVO has to be copied here too.
        same->num = buf.num;
        same->stopTime = buf.stopTime;
        same->startTime = buf.startTime;
        return;
    }
    buffs.push_back(buf);
}

void UserBufProxy::SyncServerBufData() {
    HOTFIX_HOOK(SyncServerBufData);
    LobbyChannel* lobby = services::get<LobbyChannel>();
    if (!lobby) return;
    // The handler goes in before the request is sent, so the reply finds it in place.
    lobby->AddHandler(NetConst::USER_BUFF_GETS, NetHandler(this, &UserBufProxy::onBuffs));
    lobby->SendMessage(NetConst::USER_BUFF_GETS);
}

void UserBufProxy::onBuffs(const MessageVO* mess, int action) {
    if (action != NetConst::USER_BUFF_GETS || !mess || !net::hasRecord(*mess)) return;
    // One bad entry spoils the reply: keep the buffs as they were.
    auto received = net::recordsOf<UserBufVO>(*mess, "UserBufVO");
    if (!received) return;
    // The merge only adds or updates: a buff the reply leaves out stays in the list.
    for (const UserBufVO& buf : *received)
        UpdateOrAddBuf(buf);
    // Sent once, after the whole merge, so listeners see the finished list.
    SendNotification("UPDATE_LOBBY_BUFF");
}

UserProxy* UserBufProxy::UserData() const {
    return UserProxy::getProxy();
}

UserTaskProxy* UserBufProxy::UserTaskData() const {
    return UserTaskProxy::getProxy();
}

void UserBufProxy::Dispose() {
    HOTFIX_HOOK(Dispose);
    buffs.clear();
    AbsractProxy::Dispose();
}

void UserBufProxy::scriptBind(script::Binder<UserBufProxy>& b) {
    b.name(hotfixClassName())
        .base<MVC::AbsractProxy>()
        .staticProperty("DOUBLIE_EXP", [] { return DOUBLIE_EXP; })
        .staticProperty("DOUBLE_BONUS", [] { return DOUBLE_BONUS; })
        .staticProperty("DOUBLE_BONUS_TIME", [] { return DOUBLE_BONUS_TIME; })
        .function("getProxy", &UserBufProxy::getProxy)
        .function("BufValid", &UserBufProxy::BufValid)
        .field("buffs", &UserBufProxy::buffs)
        .method("GetBufByType", &UserBufProxy::GetBufByType)
        .method("GetBufByTypeAndValid", &UserBufProxy::GetBufByTypeAndValid)
        .method("UpdateOrAddBuf", &UserBufProxy::UpdateOrAddBuf)
        .method("UserData", &UserBufProxy::UserData)
        .method("UserTaskData", &UserBufProxy::UserTaskData)
        .hooked(SCRIPT_HOOKED(UserBufProxy, RemoveBuf))
        .hooked(SCRIPT_HOOKED(UserBufProxy, SyncServerBufData))
        .hooked(SCRIPT_HOOKED(UserBufProxy, Dispose));
}

SCRIPT_GLOBAL_CLASS(UserBufProxy);
