#pragma once

#include <any>
#include <string>

#include "core/AbsractProxy.h"
#include "script/Ref.h"

namespace MVC {

// A proxy written in Lua: a table whose functions OnRegister and OnRemove (each optional) are called
// with the table as self; the table's field `proxy` is this object. Registered by scripts through
// MVC.AppReg.Instance:RegisterProxy(name, t[, data]).
class ScriptProxy : public AbsractProxy {
public:
    ScriptProxy(const std::string& proxyName, script::Ref table, std::any data = {});

    void OnRegister() override;
    void OnRemove() override;

    const script::Ref& table() const { return table_; }
    static void scriptBind(script::Binder<ScriptProxy>& b);

private:
    script::Ref table_;
};

}  // namespace MVC
