#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TableFixture.h"
#include "config/BetLevelTempProxy.h"
#include "config/GameConfigTempProxy.h"
#include "config/GiftTempProxy.h"
#include "config/PayLineTempProxy.h"
#include "config/QuestChestPrizesTempProxy.h"
#include "config/QuestChestTempProxy.h"
#include "config/QuestTempProxy.h"
#include "config/ReelsTempProxy.h"
#include "config/SpecialConfigTempProxy.h"
#include "config/StatusConfigTempProxy.h"
#include "config/SymbolsConfigTempProxy.h"
#include "config/TaskNewGuideBetTempProxy.h"
#include "config/TurntableTempProxy.h"
#include "config/UserTempProxy.h"
#include "config/VIPTempProxy.h"

namespace {

using namespace LocalDB;

// Queries over the default content tables.
class QueryTest : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        LocalDBMgr::InstallLocalXMLData();
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    template <class List, class F>
    static auto pluck(const List& rows, F f) {
        std::vector<decltype(f(*rows.front()))> out;
        for (const auto& r : rows)
            out.push_back(f(*r));
        return out;
    }
};

TEST_F(QueryTest, EveryTableIsRegisteredUnderItsFullTypeName) {
    auto* reg = MVC::AppReg::Instance();
    for (const char* key :
         {"LocalDB.BetLevelTempProxy", "LocalDB.SpecialConfigTempProxy", "LocalDB.SymbolsConfigTempProxy",
          "LocalDB.UserTempProxy", "LocalDB.VIPTempProxy", "LocalDB.GameConfigTempProxy",
          "LocalDB.PayLineTempProxy", "LocalDB.QuestTempProxy", "LocalDB.QuestChestTempProxy",
          "LocalDB.QuestChestPrizesTempProxy", "LocalDB.StatusConfigTempProxy", "LocalDB.TurntableTempProxy",
          "LocalDB.GiftTempProxy", "LocalDB.ReelsTempProxy", "LocalDB.TaskNewGuideBetTempProxy"})
        EXPECT_TRUE(reg->facade().HasProxy(key)) << key;
    EXPECT_TRUE(logged(logs, "local data configuration loaded"));
    const auto& special = table<SpecialConfigTempProxy>()->GetData();
    ASSERT_EQ(special.size(), 2u);
    EXPECT_EQ(special[0]->RequireNum, (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(special[0]->Chance, (std::vector<int32_t>{10, 20, 30}));
}

TEST_F(QueryTest, BetRowsByLevelOrJackpotType) {
    auto* bets = table<BetLevelTempProxy>();
    auto coins = [&](int64_t level, int jackpot) {
        return pluck(bets->getTempByGameId(level, jackpot), [](auto& r) { return r.BetCoins; });
    };
    EXPECT_EQ(coins(2, 0), (std::vector<float>{1, 2, 5}));
    EXPECT_EQ(coins(2, 1), (std::vector<float>{20, 40, 80})) << "9999 rows";
    EXPECT_EQ(coins(2, 2), (std::vector<float>{10, 20})) << "8888 rows";
    EXPECT_TRUE(coins(99, 0).empty());
}

TEST_F(QueryTest, GameConfigLookups) {
    auto* games = GameConfigTempProxy::GetProxy();
    ASSERT_NE(games, nullptr);
    EXPECT_EQ(games->findById(3)->Name, "ChineseFu");
    EXPECT_EQ(games->findById(99), nullptr);
    EXPECT_EQ(games->findByName("slot3_zeus")->GameID, 2);
    EXPECT_EQ(games->findByColumnAndRow(1, 1, false)->GameID, 6);
    EXPECT_EQ(games->findByColumnAndRow(1, 1, true)->GameID, 3);
    EXPECT_EQ(games->findByColumnAndRow(9, 9, false), nullptr);
    EXPECT_EQ(games->getGameCount(true), 1);
    EXPECT_EQ(games->getGameCount(false), 5);
    EXPECT_EQ(games->findByDisplayIndex(2)->GameID, 3) << "first of the two in file order";

    auto wild = games->findById(1);
    EXPECT_EQ(wild->PackageName, "slot3_wildafrica");
    EXPECT_EQ(wild->Orientation, 1);
    EXPECT_EQ(wild->BigWin, (std::vector<int32_t>{10, 20}));
    EXPECT_EQ(wild->WinMultiple, (std::vector<float>{1, 2.5f, 5}));
    EXPECT_EQ(wild->Sound, (std::vector<std::string>{"line_win1", "line_win2", "line_win3"}));
    auto soon = games->findById(4);
    EXPECT_EQ(soon->PackageName, "");
    EXPECT_EQ(soon->LoadingAssembly, "");
    EXPECT_EQ(soon->Orientation, 3);
}

TEST_F(QueryTest, SortingReordersTheTableWithoutChangingItsRows) {
    auto* games = GameConfigTempProxy::GetProxy();
    auto heldBefore = games->findById(1);
    GameConfigTempProxy::RowList sorted = games->SortByList();
    EXPECT_EQ(pluck(sorted, [](auto& r) { return r.GameID; }), (std::vector<int>{2, 3, 4, 1, 5, 6}));
    EXPECT_EQ(pluck(games->GetData(), [](auto& r) { return r.GameID; }),
              (std::vector<int>{2, 3, 4, 1, 5, 6}));
    // Rows handed out before still are the same rows; lookups still find the right ones.
    EXPECT_EQ(heldBefore->Name, "WildAfrica");
    EXPECT_EQ(games->findById(1), heldBefore);
    EXPECT_EQ(games->findByDisplayIndex(1)->GameID, 2);
    EXPECT_EQ(games->findByColumnAndRow(1, 1, false)->GameID, 6);
    // The answer is a copy: changing it leaves the table alone.
    sorted.clear();
    EXPECT_EQ(games->GetData().size(), 6u);
}

TEST_F(QueryTest, FirstAndLastRowLookups) {
    EXPECT_EQ(GiftTempProxy::getProxy()->GetTempDataById(2)->Points, 20000) << "the earlier gift row";
    EXPECT_EQ(GiftTempProxy::getProxy()->GetTempDataById(7), nullptr);
    EXPECT_EQ(table<QuestTempProxy>()->GetTempById(2)->Num, 20000) << "the later quest row";
    EXPECT_EQ(table<QuestTempProxy>()->GetTempById(8), nullptr);
    auto* chests = table<QuestChestTempProxy>();
    EXPECT_EQ(chests->GetTempById(2)->Condition, 6);
    EXPECT_EQ(chests->GetTempByLevel(2)->Id, 3);
    EXPECT_EQ(chests->GetTempByLevel(2)->Prize, (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(table<QuestChestPrizesTempProxy>()->GetTempById(3)->BuffTime, 3600);
    EXPECT_EQ(table<VIPTempProxy>()->searchByName("Silver")->VipRatio, 1.2f);
    EXPECT_EQ(table<VIPTempProxy>()->searchByName("Platinum"), nullptr);
}

TEST_F(QueryTest, PayLinesAndReelStripsInFileOrder) {
    auto lines = PayLineTempProxy::getProxy()->getTempByGameId(1);
    EXPECT_EQ(pluck(lines, [](auto& r) { return r.LineId; }), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(lines[2]->Column5, 2);
    auto* reels = table<ReelsTempProxy>();
    auto symbols = [&](int game, int col, int gold) {
        return pluck(reels->getTempByGameId(game, col, gold), [](auto& r) { return r.Symbols; });
    };
    EXPECT_EQ(symbols(1, 0, 0), (std::vector<std::string>{"101", "102", "106", "103", "102"}));
    EXPECT_EQ(symbols(1, 0, 1), (std::vector<std::string>{"106", "106", "101"}));
    EXPECT_EQ(symbols(3, 1, 0), (std::vector<std::string>{"303", "301"}));
    EXPECT_TRUE(symbols(3, 2, 0).empty());
}

TEST_F(QueryTest, SymbolsByFullIdAndRandomFillByBaseId) {
    auto* symbols = table<SymbolsConfigTempProxy>();
    auto ids = [](const auto& rows) { return pluck(rows, [](auto& r) { return r.SymbolsId; }); };
    EXPECT_EQ(ids(symbols->getTempByGameId(1003)), (std::vector<std::string>{"1301", "1305"}));
    EXPECT_EQ(ids(symbols->getRadomTempByGameId(1003, false)),
              (std::vector<std::string>{"301", "302", "303", "304", "306", "308"}));
    EXPECT_EQ(ids(symbols->getRadomTempByGameId(1003, true)),
              (std::vector<std::string>{"301", "302", "303", "304", "305", "306", "308"}));
    EXPECT_EQ(symbols->getTempBySymbolsId("305")->SymbolsType, 5);
    EXPECT_EQ(symbols->getTempBySymbolsId("999"), nullptr);
}

TEST_F(QueryTest, StatusAndUserLevels) {
    auto* status = StatusConfigTempProxy::GetProxy();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetLevelInfo(2)->Describe, "Silver");
    EXPECT_EQ(status->GetNexLevelInfo(2)->Describe, "Gold");
    EXPECT_EQ(status->GetNexLevelInfo(3), nullptr);
    EXPECT_EQ(status->GetLevelInfo(-1), nullptr);
    EXPECT_EQ(status->GetDataList().size(), 4u);

    auto* users = UserTempProxy::getProxy();
    const int64_t count = static_cast<int64_t>(users->GetData().size());
    ASSERT_EQ(count, 5);
    EXPECT_EQ(users->GetLevelInfo(1)->UserLevelId, 1);
    EXPECT_EQ(users->GetLevelInfo(0), nullptr);
    EXPECT_EQ(users->GetLevelInfo(count + 1), nullptr);
    EXPECT_EQ(users->GetNexLevelInfo(count - 1)->UserLevelId, 5);
    EXPECT_EQ(users->GetNexLevelInfo(count), nullptr);
    EXPECT_EQ(users->GetNexLevelInfo(INT64_MAX), nullptr);
    EXPECT_EQ(users->GetMaxLevel()->UserLevelId, 5);
    EXPECT_EQ(users->GetLevelInfo(4)->giftid, 2);
    EXPECT_DOUBLE_EQ(users->GetLevelInfo(2)->Exp, 300);
}

TEST_F(QueryTest, NewPlayerBetBands) {
    auto* guide = table<TaskNewGuideBetTempProxy>();
    struct Case {
        int64_t bet;
        int level;
    } cases[] = {{0, 0}, {1000, 0}, {1001, 1}, {5000, 1}, {5001, 2}, {999999999, 2}, {INT64_MAX, 2}, {-5, 0}};
    for (auto c : cases)
        EXPECT_EQ(guide->getBetLv(c.bet), c.level) << "bet " << c.bet;
}

TEST_F(QueryTest, WheelListsAndRatios) {
    auto* wheel = TurntableTempProxy::getProxy();
    auto ids = [](const auto& rows) { return pluck(rows, [](auto& r) { return r.id; }); };
    EXPECT_EQ(ids(wheel->getSpinDataList()), (std::vector<int>{1, 2, 4, 6}));
    EXPECT_EQ(ids(wheel->getFacebookDataList()), (std::vector<int>{3, 5}));
    EXPECT_EQ(&wheel->getSpinDataList(), &wheel->getSpinDataList());
    EXPECT_EQ(ids(wheel->getSpinDataList()).size(), 4u) << "not refilled";
    EXPECT_EQ(wheel->ListCount(), 6);
    EXPECT_FLOAT_EQ(wheel->GetDataRatio(2), 1.5f);
    EXPECT_EQ(wheel->GetDataRatio(6), 0);
    EXPECT_EQ(wheel->GetDataRatio(-1), 0);
}

}  // namespace
