#pragma once

#include <cstdint>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct TurntableTempData {
    int32_t id = 0;
    int32_t type = 0;
    float ratio = 0;
    int32_t weight = 0;
    int32_t vipLevel = 0;

    static const FieldList<TurntableTempData>& Fields();
    static void scriptBind(script::Binder<TurntableTempData>& b);
};

// Wheel segments: type 1 the spin wheel, type 2 the social wheel.
class TurntableTempProxy : public LocalDBTemp<TurntableTempData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<TurntableTempProxy>& b);

    // The registered table, or an empty one when it is not loaded.
    static TurntableTempProxy* getProxy();
    // The rows of type 2 / type 1, gathered on the first call that finds any and kept.
    const RowList& getFacebookDataList();
    const RowList& getSpinDataList();
    int ListCount() const { return static_cast<int>(tempList.size()); }
    // The ratio of the row at index; 0 outside the table.
    float GetDataRatio(int index) const;

protected:
    void clearRows() override;

private:
    const RowList& gather(RowList& list, int type);
    RowList facebookList_;
    RowList spinList_;
};

}  // namespace LocalDB
