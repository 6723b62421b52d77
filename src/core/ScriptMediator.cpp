/*
 * Lets a Lua table act as a mediator by forwarding the mediator calls to the table's functions of
 * the same names.
 */
#include "core/ScriptMediator.h"

#include "core/MvcScriptValues.h"

namespace MVC {

SCRIPT_GLOBAL_CLASS(ScriptMediator);

ScriptMediator::ScriptMediator(const std::string& mediatorName, script::Ref table)
    : AbsractMediator(mediatorName), table_(std::move(table)) {
    // Uses the member, since the parameter has been moved from by now. The field is set before any
    // of the table's functions is called from here.
    table_.set("mediator", static_cast<AbsractMediator*>(this));
}

std::vector<std::string> ScriptMediator::ListNotificationInterests() {
    script::Ref fn = table_.getFunction("ListNotificationInterests");
    if (!fn) return {};
    // A failed call gives an empty list, the same as a table without the function.
    return fn.call<std::vector<std::string>>(table_).valueOr({});
}

void ScriptMediator::HandleNotification(const mvc::Notification& notification) {
    mvc::callTableFunction(table_, "HandleNotification", notification);
}

void ScriptMediator::OnRegister() {
    mvc::callTableFunction(table_, "OnRegister");
}

void ScriptMediator::OnRemove() {
    mvc::callTableFunction(table_, "OnRemove");
}

void ScriptMediator::scriptBind(script::Binder<ScriptMediator>& b) {
    b.base<AbsractMediator>().property("table", &ScriptMediator::table);
}

}  // namespace MVC
