#pragma once

#include "core/MvcCommand.h"
#include "script/Hotfix.h"

namespace MVC {

// Base of the commands scripts may bind to notification names (the client defines none).
class AbsractCommand : public mvc::SimpleCommand {
    HOTFIX_CLASS(AbsractCommand, "MVC.AbsractCommand", ctor);

public:
    AbsractCommand();
};

}  // namespace MVC
