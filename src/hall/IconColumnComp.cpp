/*
 * Binds the row of a column's record to the one icon the column holds, or puts a month-card or
 * VIP-entry tile there instead. UpdateData wipes what the previous binding left, hands the row to
 * SetGameComps and then registers the icon with the lobby view. Both special tiles go through
 * showSpecialTile, which clears an earlier tile before the caller adds its click handler. Columns
 * are reused, so UpdateData and unbind both have to remove effects, tile and handlers, or they
 * would show up under the next game.
 */
#include "hall/IconColumnComp.h"

#include <any>

#include "config/GameConfigTempProxy.h"
#include "hall/ColumnItemVO.h"
#include "hall/GameItemComponent.h"
#include "hall/HallView.h"
#include "hall/MonthChardItem.h"
#include "ui/EffectUtil.h"
#include "ui/FeatureWindows.h"
#include "ui/ItemChildren.h"
#include "uikit/Controller.h"
#include "uikit/Graph.h"

namespace {

const char* const kWho = "IconColumnComp";
// The graphs hideEffect clears. SetGameComps fills graphs of the same names, so one missing here
// would keep its effect after a rebinding.
const char* const kEffects[] = {"effect", "effectB"};

// The art page of the icon (controller "c1" of its "btnImage").
void showArtPage(GameItemComponent* icon, int page) {
    auto* art = icon->getChild<uikit::Component>("btnImage");
    if (uikit::Controller* c1 = art ? art->getController("c1") : nullptr) c1->setSelectedIndex(page);
}

void showLockOverlay(GameItemComponent* icon, bool visible) {
    if (uikit::Object* overlay = icon->getChild("unlock_level")) overlay->setVisible(visible);
}

// The effect graph shows a fresh instance of the template; whatever it showed before goes.
void showEffect(GameItemComponent* icon, const char* graph, const std::string& templateName) {
    auto* holder = icon->getChild<uikit::Graph>(graph);
    if (!holder) return;
    holder->clearNativeObject(true);
    holder->setVisible(true);
    EffectUtil::addOwnedPrefab(holder, IconColumnComp::kEffectBundle, templateName);
}

}  // namespace

void IconColumnComp::initComps() {
    AppUICompBaseV2::initComps();
    GameItemAComp = getChild<GameItemComponent>("GameAComp");
    logMissingChildren(kWho, {{GameItemAComp != nullptr, "GameAComp"}});
}

void IconColumnComp::UpdateData() {
    if (!initialized || !GameItemAComp) return;
    // The local copy keeps the record alive while the pointer below is used. The pointer form of
    // any_cast gives null for empty data or another type, and the column then stays as it was.
    const std::any data = UserData();
    const auto* record = std::any_cast<ColumnItemVO>(&data);
    if (!record) return;
    GameItemComponent* icon = GameItemAComp;
    // Has to come before the binding: SetGameComps adds effects for VIP rows but does not remove
    // any for the others.
    hideEffect();
    dropSpecialTile(icon);
    SetGameComps(record->GameA, icon);
    // Registered so that the jackpot and state updates of the lobby reach the bound icon.
    if (record->GameA)
        if (HallView* view = hallView()) view->registerIcon(icon);
}

void IconColumnComp::SetGameComps(std::shared_ptr<const LocalDB::GameConfigTempData> row,
                                  GameItemComponent* icon) {
    if (!icon) return;
    if (!row) {
        icon->setGameID(0);
        showLockOverlay(icon, false);
        showArtPage(icon, GameItemComponent::OPEN_SOON);
        return;
    }
    // Shown before the rebinding, which hides it again for a game that can be entered.
    showLockOverlay(icon, true);
    icon->setGameID(row->GameID);
    showArtPage(icon, row->DisplayMode);
    icon->SetUnLockPos(row->DisplayMode);
    // VIP rows get two effects whose template names end in the game id: GameID 12 shows "pf_Hl12"
    // in "effect" and "pf_Hb12" in "effectB".
    if (row->VipRoot == 1) {
        const std::string id = std::to_string(row->GameID);
        showEffect(icon, "effect", "pf_Hl" + id);
        showEffect(icon, "effectB", "pf_Hb" + id);
    }
}

void IconColumnComp::setMonthCard(GameItemComponent* icon) {
    if (!icon) return;
    showSpecialTile(icon, GameItemComponent::MONTH_CARD);
    if (auto* tile = icon->getChild<MonthChardItem>("monthCard")) {
        tile->setVisible(true);
        tile->UpdateData();
        if (HallView* view = hallView()) view->monthCardItem = uikit::Ref<MonthChardItem>(tile);
    }
    icon->onClick.add({this, &IconColumnComp::onMonthCardClick});
}

void IconColumnComp::setVipRoot(GameItemComponent* icon) {
    if (!icon) return;
    showSpecialTile(icon, GameItemComponent::VIP_ROOT);
    icon->onClick.add({this, &IconColumnComp::onVipRootClick});
}

// A tile in place of a game: no game, no lock, the tile's art page.
void IconColumnComp::showSpecialTile(GameItemComponent* icon, int artPage) {
    // Removes both click handlers first, so setting a tile twice does not make one click act
    // twice.
    dropSpecialTile(icon);
    icon->gameId = 0;
    showLockOverlay(icon, false);
    showArtPage(icon, artPage);
}

void IconColumnComp::hideEffect() {
    if (!GameItemAComp) return;
    for (const char* name : kEffects) {
        if (auto* holder = GameItemAComp->getChild<uikit::Graph>(name)) {
            holder->clearNativeObject(true);
            holder->setVisible(false);
        }
    }
}

void IconColumnComp::unbind() {
    if (!GameItemAComp) return;
    hideEffect();
    dropSpecialTile(GameItemAComp);
    // An icon whose id is already 0 has no game to release and is left alone; otherwise the null
    // row resets id, lock overlay and art page.
    if (GameItemAComp->GameID() != 0) SetGameComps(nullptr, GameItemAComp);
}

// Undoes what a month-card or VIP-entry tile left on the icon.
void IconColumnComp::dropSpecialTile(GameItemComponent* icon) {
    icon->onClick.remove({this, &IconColumnComp::onMonthCardClick});
    icon->onClick.remove({this, &IconColumnComp::onVipRootClick});
    if (auto* tile = icon->getChild<MonthChardItem>("monthCard")) {
        tile->setVisible(false);
        HallView* view = hallView();
        // Another column's tile may have become the view's month card since, so only a reference
        // to this tile is cleared.
        if (view && view->monthCardItem.get() == tile) view->monthCardItem = {};
    }
}

void IconColumnComp::onMonthCardClick(uikit::EventContext&) {
    if (ShopWindows* shop = featureService<ShopWindows>(kWho, "shop window")) shop->buyMonthCard();
}

void IconColumnComp::onVipRootClick(uikit::EventContext&) {
    if (HallView* view = hallView()) view->setVipRoot(true);
}
