#include "core/AbsractCommand.h"

namespace MVC {

AbsractCommand::AbsractCommand() {
    HOTFIX_CTOR_HOOK();
}

}  // namespace MVC
