#include <functional>
#include <string>
#include <vector>

#include "MatchFixture.h"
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

namespace {

using Check = std::function<bool(uikit::Object*)>;
template <class T>
Check is() {
    return [](uikit::Object* o) { return dynamic_cast<T*>(o) != nullptr; };
}

struct Row {
    const char* item;
    Check check;
    const char* cls;
};

std::vector<Row> rows() {
    using namespace SlotMatch;
    return {
        {"nonMatch", is<NonMatchPanel>(), "NonMatchPanel"},
        {"startMatch", is<StartMatchPanel>(), "StartMatchPanel"},
        {"moreInfo", is<MatchMoreInfoComp>(), "MatchMoreInfoComp"},
        {"match_more", is<MatchMorePanel>(), "MatchMorePanel"},
        {"settle_account", is<MatchResultWindow>(), "MatchResultWindow"},
        {"tournaments_listItem", is<TournamentsListItem>(), "TournamentsListItem"},
        {"prizeListItem", is<PrizeListItem>(), "PrizeListItem"},
        {"switchItem", is<SwitchItem>(), "SwitchItem"},
        {"icon_bonus", is<GameItemIcon>(), "GameItemIcon"},
        {"historyListItem", is<HistoryRecordListItem>(), "HistoryRecordListItem"},
    };
}

}  // namespace

class MatchItemsTest : public MatchFixture {
protected:
    void TearDown() override {
        for (const Row& row : rows())
            CommonUIPackage::bindItemClass(row.item, {});
        MatchFixture::TearDown();
    }
};

TEST_F(MatchItemsTest, TheTournamentItemsBuildTheirClassesOnceRegistered) {
    SlotMatch::MatchItems::registerClasses();
    CommonUIPackage::InstallPackage();
    for (const Row& row : rows()) {
        uikit::Object* o = uikit::Package::createObject(CommonUIPackage::packageName, row.item);
        ASSERT_NE(o, nullptr) << row.item;
        EXPECT_TRUE(row.check(o)) << row.item << " should build a " << row.cls;
        o->dispose();
    }
    EXPECT_FALSE(logged(logs, "no class is bound to 'nonMatch'"));
}
