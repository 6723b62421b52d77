#include "core/ScriptMediator.h"

#include "core/MvcScriptValues.h"

namespace MVC {

SCRIPT_GLOBAL_CLASS(ScriptMediator);

ScriptMediator::ScriptMediator(const std::string& mediatorName, script::Ref table)
    : AbsractMediator(mediatorName), table_(std::move(table)) {
    table_.set("mediator", static_cast<AbsractMediator*>(this));
}

std::vector<std::string> ScriptMediator::ListNotificationInterests() {
    script::Ref fn = table_.getFunction("ListNotificationInterests");
    if (!fn) return {};
    return fn.call<std::vector<std::string>>(table_).valueOr({});
}

void ScriptMediator::HandleNotification(const mvc::Notification& notification) {
    if (script::Ref fn = table_.getFunction("HandleNotification")) (void)fn.call(table_, notification);
}

void ScriptMediator::OnRegister() {
    if (script::Ref fn = table_.getFunction("OnRegister")) (void)fn.call(table_);
}

void ScriptMediator::OnRemove() {
    if (script::Ref fn = table_.getFunction("OnRemove")) (void)fn.call(table_);
}

void ScriptMediator::scriptBind(script::Binder<ScriptMediator>& b) {
    b.base<AbsractMediator>().property("table", &ScriptMediator::table);
}

}  // namespace MVC
