/*
 * Lets a Lua table act as a proxy: the base class takes the name and data, and the table receives
 * the register and remove calls.
 */
#include "core/ScriptProxy.h"

#include "core/MvcScriptValues.h"

namespace MVC {

SCRIPT_GLOBAL_CLASS(ScriptProxy);

ScriptProxy::ScriptProxy(const std::string& proxyName, script::Ref table, std::any data)
    : AbsractProxy(proxyName, data), table_(std::move(table)) {
    // Goes through table_ because the parameter was already moved into it.
    table_.set("proxy", static_cast<AbsractProxy*>(this));
}

void ScriptProxy::OnRegister() {
    mvc::callTableFunction(table_, "OnRegister");
}

void ScriptProxy::OnRemove() {
    mvc::callTableFunction(table_, "OnRemove");
}

void ScriptProxy::scriptBind(script::Binder<ScriptProxy>& b) {
    b.base<AbsractProxy>().property("table", &ScriptProxy::table);
}

}  // namespace MVC
