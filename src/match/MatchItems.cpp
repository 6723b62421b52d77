/*
 * Pairs the names of tournament items in the common package with the classes built for them.
 * Nothing is created here: the pairs take effect when the package later builds an item, so they
 * have to be in place before that.
 */
#include "match/MatchItems.h"

#include "match/GameItemIcon.h"
#include "match/HistoryRecordListItem.h"
#include "match/MatchMoreInfoComp.h"
#include "match/MatchMorePanel.h"
#include "match/MatchResultWindow.h"
#include "match/NonMatchPanel.h"
#include "match/PrizeListItem.h"
#include "match/StartMatchPanel.h"
#include "match/SwitchItem.h"
#include "match/TournamentsListItem.h"
#include "ui/CommonUIPackage.h"

namespace SlotMatch {

void MatchItems::registerClasses() {
    // The string has to match the item's name in the package exactly; when an item is renamed
    // there, its line here must follow.
    CommonUIPackage::bindItemClass<NonMatchPanel>("nonMatch");
    CommonUIPackage::bindItemClass<StartMatchPanel>("startMatch");
    CommonUIPackage::bindItemClass<MatchMoreInfoComp>("moreInfo");
    CommonUIPackage::bindItemClass<MatchMorePanel>("match_more");
    CommonUIPackage::bindItemClass<MatchResultWindow>("settle_account");
    CommonUIPackage::bindItemClass<TournamentsListItem>("tournaments_listItem");
    CommonUIPackage::bindItemClass<PrizeListItem>("prizeListItem");
    CommonUIPackage::bindItemClass<SwitchItem>("switchItem");
    CommonUIPackage::bindItemClass<GameItemIcon>("icon_bonus");
    CommonUIPackage::bindItemClass<HistoryRecordListItem>("historyListItem");
}

}  // namespace SlotMatch
