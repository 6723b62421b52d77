#include "core/ScriptProxy.h"

#include "core/MvcScriptValues.h"

namespace MVC {

SCRIPT_GLOBAL_CLASS(ScriptProxy);

ScriptProxy::ScriptProxy(const std::string& proxyName, script::Ref table, std::any data)
    : AbsractProxy(proxyName, data), table_(std::move(table)) {
    table_.set("proxy", static_cast<AbsractProxy*>(this));
}

void ScriptProxy::OnRegister() {
    if (script::Ref fn = table_.getFunction("OnRegister")) (void)fn.call(table_);
}

void ScriptProxy::OnRemove() {
    if (script::Ref fn = table_.getFunction("OnRemove")) (void)fn.call(table_);
}

void ScriptProxy::scriptBind(script::Binder<ScriptProxy>& b) {
    b.base<AbsractProxy>().property("table", &ScriptProxy::table);
}

}  // namespace MVC
