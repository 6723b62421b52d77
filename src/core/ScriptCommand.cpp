#include "core/ScriptCommand.h"

#include <memory>

#include "core/MvcScriptValues.h"

namespace MVC {

void ScriptCommand::Execute(const mvc::Notification& notification) {
    if (script::Ref fn = table_.getFunction("Execute")) (void)fn.call(table_, notification);
}

mvc::CommandFactory ScriptCommand::typeOf(script::Ref table) {
    return {"MVC.ScriptCommand",
            [table = std::move(table)] { return std::make_unique<ScriptCommand>(table); }};
}

}  // namespace MVC
