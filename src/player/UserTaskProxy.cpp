/*
 * Holds the account's current mission period and answers how many rewards wait. A new period is
 * stored whole and then announced, so listeners read the proxy rather than get the data with the
 * notification. Dispose empties it.
 */
#include "player/UserTaskProxy.h"
#include "script/Binding.h"

#include "core/AppReg.h"

UserTaskProxy::UserTaskProxy(const std::string& proxyName) : AbsractProxy(proxyName) {}
UserTaskProxy::UserTaskProxy(const std::string& proxyName, const std::any& data)
    : AbsractProxy(proxyName, data) {}

UserTaskProxy* UserTaskProxy::getProxy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<UserTaskProxy>() : nullptr;
}

// Both members are written before the notification, so a listener that reads the proxy at once
// sees the new period. ready_complete_list is left untouched.
void UserTaskProxy::InitOrUpdateUserTaskInfo(const UserTaskInfoVO& userTask) {
    userTaskInfo = userTask;
    nextUpdateTime = userTask.stopTime;
    SendNotification("UPDATE_USER_TASK_INFO");
}

int UserTaskProxy::GetCanAwardCount() const {
    if (!userTaskInfo) return 0;
    int n = 0;
    // The comparison adds 1 or 0: statuses 0, 1, 1, 2 give 2, since a collected mission no longer
    // counts.
    for (const UserTaskVO& t : userTaskInfo->userTasks)
        n += t.status == 1;
    return n;
}

void UserTaskProxy::Dispose() {
    ready_complete_list.clear();
    userTaskInfo.reset();
    nextUpdateTime = 0;
    AbsractProxy::Dispose();
}

void UserTaskProxy::scriptBind(script::Binder<UserTaskProxy>& b) {
    b.base<MVC::AbsractProxy>()
        .function("getProxy", &UserTaskProxy::getProxy)
        .field("COMPLETE_TASK_LEN", &UserTaskProxy::COMPLETE_TASK_LEN)
        .field("ready_complete_list", &UserTaskProxy::ready_complete_list)
        .field("nextUpdateTime", &UserTaskProxy::nextUpdateTime)
        .method("InitOrUpdateUserTaskInfo", &UserTaskProxy::InitOrUpdateUserTaskInfo)
        .method("GetCanAwardCount", &UserTaskProxy::GetCanAwardCount);
    b.field("userTaskInfo", &UserTaskProxy::userTaskInfo);
}

SCRIPT_GLOBAL_CLASS(UserTaskProxy);
