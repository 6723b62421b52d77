#pragma once

#include <string>
#include <vector>

#include "core/AbsractMediator.h"
#include "script/Ref.h"

namespace MVC {

// A mediator written in Lua: a table whose functions ListNotificationInterests, HandleNotification,
// OnRegister and OnRemove (each optional) are called with the table as self; the table's field
// `mediator` is this object. Registered by scripts through MVC.AppReg.Instance:RegisterMediator(name, t).
class ScriptMediator : public AbsractMediator {
public:
    ScriptMediator(const std::string& mediatorName, script::Ref table);

    std::vector<std::string> ListNotificationInterests() override;
    void HandleNotification(const mvc::Notification& notification) override;
    void OnRegister() override;
    void OnRemove() override;

    const script::Ref& table() const { return table_; }
    static void scriptBind(script::Binder<ScriptMediator>& b);

private:
    script::Ref table_;
};

}  // namespace MVC
