/*
 * Declares the VIP table, whose rows are looked up by name rather than by position.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct VIPTempData {
    std::string VipName;
    float VipRatio = 0;

    static const FieldList<VIPTempData>& Fields();
    static void scriptBind(script::Binder<VIPTempData>& b);
};

// VIP names and ratios.
class VIPTempProxy : public LocalDBTemp<VIPTempData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<VIPTempProxy>& b);

    // Null when no row has the name, so test the result before reading VipRatio.
    RowPtr searchByName(const std::string& name) const;
};

}  // namespace LocalDB
