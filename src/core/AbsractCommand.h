#pragma once

#include "core/MvcCommand.h"
#include "script/Hotfix.h"

namespace script {
template <class T>
class Binder;
}

namespace MVC {

// Base of the commands scripts may bind to notification names (the client defines none).
class AbsractCommand : public mvc::SimpleCommand {
    HOTFIX_CLASS(AbsractCommand, "MVC.AbsractCommand", ctor);

public:
    AbsractCommand();
    static void scriptBind(script::Binder<AbsractCommand>& b);
};

}  // namespace MVC
