/*
 * Sets up the pay table's pages and draws the pay lines on the first one. For each row of the
 * pay-line table it writes the line's number and shows one point per reel; a missing line or point
 * is logged and skipped, so the rest still gets drawn.
 */
#include "slots/games/BountyHunter/SlotPaytableComp.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>

#include "engine/Debug.h"
#include "script/Binding.h"
#include "uikit/Component.h"
#include "uikit/TextField.h"

namespace SlotBountyHunter {

namespace {

void warn(const std::string& what) {
    engine::Debug::LogWarning("SlotBountyHunter.SlotPaytableComp: " + what);
}

}  // namespace

void SlotPaytableComp::ConstructFromXML() {
    pageCnt = 3;
    pageMax = 7;
    SlotBasePaytableComp::ConstructFromXML();
}

void SlotPaytableComp::initLine(const LocalDB::PayLineTempProxy::RowList& paylist) {
    auto* page = panel_swich ? panel_swich->getChild<uikit::Component>("panel_paylines1") : nullptr;
    if (!page) return warn("no page 'panel_swich.panel_paylines1'; the pay lines are not drawn");
    // The shorter of the two sets the limit: 20 rows fill pl1 to pl20, and rows past kLines are
    // not drawn.
    const int count = std::min(kLines, static_cast<int>(paylist.size()));
    for (int k = 1; k <= count; ++k) {
        // Line names count from 1, rows from 0.
        const auto& row = paylist[static_cast<size_t>(k - 1)];
        auto* line = page->getChild<uikit::Component>("pl" + std::to_string(k));
        if (!line || !row) {
            warn("no line 'pl" + std::to_string(k) + "' on the first page");
            continue;
        }
        auto* order = line->getChild<uikit::Component>("orderTxt");
        if (auto* text = order ? order->getChild<uikit::TextField>("order_number") : nullptr)
            text->setText(std::to_string(k));
        const std::array<int, 5> rows{row->Column1, row->Column2, row->Column3, row->Column4, row->Column5};
        for (int c = 1; c <= 5; ++c) {
            // The name joins the reel number and the row's value for that reel: in the third line,
            // a Column2 of 1 shows the point of col2_1 inside pl3.
            const std::string name = fmt::format("col{}_{}", c, rows[static_cast<size_t>(c - 1)]);
            auto* cell = line->getChild<uikit::Component>(name);
            uikit::Object* point = cell ? cell->getChild("point") : nullptr;
            if (point)
                point->setVisible(true);
            else
                warn("line 'pl" + std::to_string(k) + "' has no '" + name + ".point'");
        }
    }
}

void SlotPaytableComp::scriptBind(script::Binder<SlotPaytableComp>& b) {
    b.name("SlotBountyHunter.SlotPaytableComp").base<SlotBasePaytableComp>();
}

}  // namespace SlotBountyHunter

SCRIPT_GLOBAL_CLASS(SlotBountyHunter::SlotPaytableComp);
