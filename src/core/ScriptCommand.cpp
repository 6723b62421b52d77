/*
 * Runs a Lua table's Execute function as a command; the factory holds the table and gives each new
 * command its own reference to it.
 */
#include "core/ScriptCommand.h"

#include <memory>

#include "core/MvcScriptValues.h"

namespace MVC {

void ScriptCommand::Execute(const mvc::Notification& notification) {
    mvc::callTableFunction(table_, "Execute", notification);
}

mvc::CommandFactory ScriptCommand::typeOf(script::Ref table) {
    return {"MVC.ScriptCommand",
            [table = std::move(table)] { return std::make_unique<ScriptCommand>(table); }};
}

}  // namespace MVC
