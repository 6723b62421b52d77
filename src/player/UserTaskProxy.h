#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/AbsractProxy.h"
#include "player/UserTaskInfoVO.h"

namespace script {
template <class T>
class Binder;
}

// The missions proxy, registered by the root mediator at start; it stays registered for the run.
class UserTaskProxy : public MVC::AbsractProxy {
public:
    explicit UserTaskProxy(const std::string& proxyName);
    UserTaskProxy(const std::string& proxyName, const std::any& data);

    // The registered missions proxy, or none before registration (or once the registry is gone).
    static UserTaskProxy* getProxy();

    int COMPLETE_TASK_LEN = 4;
    // Missions whose completion waits to be shown.
    std::vector<UserTaskVO> ready_complete_list;
    // The current mission period; none before the lobby login and after logout.
    std::optional<UserTaskInfoVO> userTaskInfo;
    // Server ms after which a new mission set is due.
    std::int64_t nextUpdateTime = 0;

    // Keeps the mission period of the lobby login (or a new one) and tells the screens
    // ("UPDATE_USER_TASK_INFO").
    void InitOrUpdateUserTaskInfo(const UserTaskInfoVO& userTask);
    // Missions completed whose reward is not collected yet.
    int GetCanAwardCount() const;

    // At logout: the period and the queue go.
    void Dispose() override;

    static void scriptBind(script::Binder<UserTaskProxy>& b);
};
