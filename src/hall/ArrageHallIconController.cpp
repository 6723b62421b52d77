/*
 * Builds the lobby list's columns from the game configuration and hands them to the list.
 * RefreshIcons runs the two steps in order: AnalysisColumns makes one record per column, then
 * FullColumns sizes the list and lets it draw each item through renderColumn. The room flag is
 * shared by all instances and picks the rows counted as well as the games looked up. The install
 * functions only add an empty record, so it shows after a later FullColumns and is lost at the
 * next AnalysisColumns.
 */
#include "hall/ArrageHallIconController.h"

#include <string>

#include "config/GameConfigTempProxy.h"
#include "engine/Debug.h"
#include "hall/IconColumnComp.h"
#include "ui/AppUICompBaseV2.h"
#include "ui/FeatureWindows.h"
#include "uikit/List.h"
#include "uikit/Root.h"

namespace {

const char* const kWho = "ArrageHallIconController";

}  // namespace

ArrageHallIconController::ArrageHallIconController(uikit::List* list) : listGame(list) {}

ArrageHallIconController::~ArrageHallIconController() {
    // The list may outlive the controller; its renderer must not reach a dead one.
    if (uikit::List* list = listGame.get()) list->itemRenderer = nullptr;
}

void ArrageHallIconController::CaclPages() {
    uikit::Root* root = uikit::Root::inst();
    pageSize = root && root->width() > kWideRootWidth ? 4 : 3;
    int n = 0;
    if (LocalDB::GameConfigTempProxy* table = LocalDB::GameConfigTempProxy::GetProxy()) {
        const int room = isVipRoot ? 1 : 0;
        // Only rows of the first row are ever shown, so only they make pages.
        for (const auto& row : table->GetData())
            if (row && row->VipRoot == room && row->Row == 1) ++n;
    } else {
        engine::Debug::LogWarning(std::string(kWho) +
                                  ": no game configuration table; the lobby shows no games");
    }
    // Rounds up to whole pages: 7 games at three to a page give (7 + 2) / 3 = 3 pages, and no
    // games give 0.
    pageCount = (n + pageSize - 1) / pageSize;
}

void ArrageHallIconController::AnalysisColumns() {
    ColumnDatas.clear();
    CaclPages();
    LocalDB::GameConfigTempProxy* table = LocalDB::GameConfigTempProxy::GetProxy();
    // The last page is filled too: those 7 games make 9 columns, and a column without a row keeps
    // an empty GameA.
    const int columns = pageSize * pageCount;
    ColumnDatas.reserve(columns);
    for (int i = 0; i < columns; ++i) {
        ColumnItemVO record;
        record.ColumnIndex = i;
        // Columns in the table count from 1, ColumnIndex from 0.
        if (table) record.GameA = table->findByColumnAndRow(i + 1, 1, isVipRoot);
        ColumnDatas.push_back(std::move(record));
    }
}

void ArrageHallIconController::FullColumns() {
    uikit::List* list = listGame.get();
    if (!list) {
        engine::Debug::LogWarning(std::string(kWho) + ": the game list is gone; the columns are not shown");
        return;
    }
    list->itemRenderer = [this](int index, uikit::Object* item) { renderColumn(index, item); };
    // A list centred in the lobby stays centred at its new width (its relation to the screen only
    // follows the screen's size).
    uikit::Component* holder = list->parent();
    const bool centred = holder && list->hasRelation(holder, uikit::RelationType::CenterCenter);
    // Taken before setSize changes the width. A list at x 300 that grows from 840 to 1120 has its
    // middle at 720 and so moves to x 160.
    const float middle = list->x() + list->width() / 2;
    list->setSize(pageSize * kColumnWidth, kColumnHeight);
    if (centred) list->setX(middle - list->width() / 2);
    // The columns the list is about to put into its pool.
    const int count = static_cast<int>(ColumnDatas.size());
    for (int i = list->numChildren() - 1; i >= count; --i)
        if (auto* column = dynamic_cast<IconColumnComp*>(list->getChildAt(i))) column->unbind();
    list->setNumItems(count);
}

void ArrageHallIconController::renderColumn(int index, uikit::Object* item) {
    if (!item) return;
    item->setScale(1, 1);
    // An index past the records leaves the item with the data it had; only its scale is reset.
    if (index < 0 || index >= static_cast<int>(ColumnDatas.size())) return;
    if (auto* column = dynamic_cast<AppUICompBaseV2*>(item))
        column->setUserData(ColumnDatas[index]);
    else
        item->setData(ColumnDatas[index]);
}

void ArrageHallIconController::RefreshIcons() {
    AnalysisColumns();
    FullColumns();
}

void ArrageHallIconController::setVip(bool vipRoot) {
    isVipRoot = vipRoot;
    RefreshIcons();
}

// The index is the size before the append, so behind 9 columns the new one gets ColumnIndex 9.
void ArrageHallIconController::appendEmptyColumn() {
    ColumnItemVO record;
    record.ColumnIndex = static_cast<int>(ColumnDatas.size());
    ColumnDatas.push_back(std::move(record));
}

void ArrageHallIconController::installAD() {
    if (!isVipRoot) appendEmptyColumn();
}

void ArrageHallIconController::installMonthCard() {
    if (isVipRoot) return;
    // Without the shop the card could be neither known as owned nor bought.
    ShopWindows* shop = services::get<ShopWindows>();
    if (!shop) {
        engine::Debug::LogWarning(std::string(kWho) + ": no shop window is installed; no month-card column");
        return;
    }
    if (!shop->monthCardOwned()) appendEmptyColumn();
}

void ArrageHallIconController::InstallVipRoot() {
    if (!isVipRoot) appendEmptyColumn();
}
