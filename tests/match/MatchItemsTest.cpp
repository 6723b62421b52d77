/*
 * Checks that the tournament screens' item classes can be built once their registration has run.
 * The single test gives the fixture both the registration function and a table of the classes
 * expected from it, and the fixture does the checking.
 */
#include <string>
#include <vector>

#include "CommonPackageFixture.h"
#include "match/GameItemIcon.h"
#include "match/HistoryRecordListItem.h"
#include "match/MatchItems.h"
#include "match/MatchMoreInfoComp.h"
#include "match/MatchMorePanel.h"
#include "match/MatchResultWindow.h"
#include "match/NonMatchPanel.h"
#include "match/PrizeListItem.h"
#include "match/StartMatchPanel.h"
#include "match/SwitchItem.h"
#include "match/TournamentsListItem.h"
#include "ui/CommonUIPackage.h"

using MatchItemsTest = CommonPackageFixture;

TEST_F(MatchItemsTest, TheTournamentItemsBuildTheirClassesOnceRegistered) {
    using namespace SlotMatch;
    // registerClasses is passed as a function, not called here, so the helper decides when it
    // runs. Each row names its class twice, as a type and as text; the compiler checks only the
    // type, so renaming a class means changing the string by hand.
    expectItemsBuild(SlotMatch::MatchItems::registerClasses,
                     {
                         bound<NonMatchPanel>("nonMatch", "NonMatchPanel"),
                         bound<StartMatchPanel>("startMatch", "StartMatchPanel"),
                         bound<MatchMoreInfoComp>("moreInfo", "MatchMoreInfoComp"),
                         bound<MatchMorePanel>("match_more", "MatchMorePanel"),
                         bound<MatchResultWindow>("settle_account", "MatchResultWindow"),
                         bound<TournamentsListItem>("tournaments_listItem", "TournamentsListItem"),
                         bound<PrizeListItem>("prizeListItem", "PrizeListItem"),
                         bound<SwitchItem>("switchItem", "SwitchItem"),
                         bound<GameItemIcon>("icon_bonus", "GameItemIcon"),
                         bound<HistoryRecordListItem>("historyListItem", "HistoryRecordListItem"),
                     });
}
