#pragma once

#include "core/AbsractCommand.h"
#include "core/MvcCommand.h"
#include "script/Ref.h"

namespace MVC {

// A command written in Lua: a table whose function Execute(self, notification) runs once for each
// notification the command is bound to. Scripts bind one with
// MVC.AppReg.Instance:RegisterCommand(name, { Execute = function(self, note) ... end }).
class ScriptCommand : public AbsractCommand {
public:
    explicit ScriptCommand(script::Ref table) : table_(std::move(table)) {}

    void Execute(const mvc::Notification& notification) override;

    // A command type that makes one ScriptCommand of the table per notification.
    static mvc::CommandFactory typeOf(script::Ref table);

private:
    script::Ref table_;
};

}  // namespace MVC
