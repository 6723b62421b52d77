/*
 * Runs the hotfix hook when a command is constructed and lets scripts call Execute, by way of a
 * lambda that forwards the notification.
 */
#include "core/AbsractCommand.h"
#include "core/MvcScriptValues.h"
#include "script/HotfixCall.h"

namespace MVC {

AbsractCommand::AbsractCommand() {
    HOTFIX_CTOR_HOOK();
}

}  // namespace MVC

namespace MVC {

SCRIPT_GLOBAL_CLASS(AbsractCommand);

void AbsractCommand::scriptBind(script::Binder<AbsractCommand>& b) {
    b.method("Execute", [](AbsractCommand& c, const mvc::Notification& n) { c.Execute(n); });
}

}  // namespace MVC
