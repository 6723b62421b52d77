#pragma once

#include <cstdint>
#include <string>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct GamesTempData {
    int32_t ID = 0;
    std::string Name;
    int32_t NeedLevel = 0;
    std::string IconName;

    static const FieldList<GamesTempData>& Fields();
    static void scriptBind(script::Binder<GamesTempData>& b);
};

// Older game list; no file is loaded for it.
class GamesTempProxy : public LocalDBTemp<GamesTempData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<GamesTempProxy>& b);
};

}  // namespace LocalDB
