#pragma once

#include "slots/engine/SlotBasePaytableComp.h"

namespace SlotBountyHunter {

// The machine's pay table: three pages, the first of which ("panel_paylines1") draws the 25 pay
// lines, each "pl<k>" with its number and a point on the row of each reel.
class SlotPaytableComp : public SlotBasePaytableComp {
public:
    static constexpr int kLines = 25;

    void ConstructFromXML() override;

    static void scriptBind(script::Binder<SlotPaytableComp>& b);

protected:
    void initLine(const LocalDB::PayLineTempProxy::RowList& paylist) override;
};

}  // namespace SlotBountyHunter
