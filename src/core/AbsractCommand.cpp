#include "core/AbsractCommand.h"
#include "script/HotfixCall.h"

namespace MVC {

AbsractCommand::AbsractCommand() {
    HOTFIX_CTOR_HOOK();
}

}  // namespace MVC
