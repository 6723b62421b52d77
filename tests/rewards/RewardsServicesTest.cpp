/*
 * Exercises the rewards services as the lobby uses them: the end time of the pay-scale offer, the
 * weekly rank window and the offer of a newly unlocked game. The tests drive shared singletons
 * (clock, activity proxy, registry, preferences), so each sets the state it needs first. The
 * unlock test also moves the preferences to a temporary file and puts the path back at the end.
 */
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "CommonPackageFixture.h"
#include "assets/GameDownLocalData.h"
#include "config/GameConfigTempProxy.h"
#include "core/TimeUtil.h"
#include "engine/PlayerPrefs.h"
#include "player/UserProxy.h"
#include "rewards/ActivityProxy.h"
#include "rewards/PlayGameNowWindow.h"
#include "rewards/RewardsServices.h"
#include "ui/AppWindowBase.h"
#include "ui/SceneWindowMgr.h"
#include "uikit/Root.h"

namespace {

using RewardsServicesTest = CommonPackageFixture;

// The lobby offers the pay-scale deal only while it runs: up to, not at, its end.
TEST_F(RewardsServicesTest, ThePayScaleOfferEndsAtItsEndTime) {
    constexpr std::int64_t kEnd = 1'800'000'000'000;
    TimeUtil* clock = TimeUtil::Instance();
    ASSERT_NE(clock, nullptr);
    // With no offset, the serverTime set in each case stands as the current time.
    clock->timeDifference = 0;
    RewardsServices rewards;
    struct Case {
        const char* name;
        bool offer;
        std::int64_t now;
        std::optional<std::int64_t> end;
    };
    // The end is exclusive: one millisecond before kEnd the call answers kEnd, while at kEnd
    // itself it already answers nothing, although the offer is still stored.
    const Case cases[] = {
        {"no offer", false, kEnd - 1, std::nullopt},
        {"running", true, kEnd - 1, kEnd},
        {"at its end", true, kEnd, std::nullopt},
        {"past its end", true, kEnd + 1, std::nullopt},
    };
    for (const Case& c : cases) {
        // The proxy outlives each case, so it is emptied first; otherwise an offer from an earlier
        // case would still be there.
        ActivityProxy::inst()->Dispose();
        if (c.offer)
            ActivityProxy::inst()->payActive = UserPayActiveVO{.startTime = kEnd - 1000, .endTime = kEnd};
        clock->serverTime = c.now;
        EXPECT_EQ(rewards.payScaleEndTime(), c.end) << c.name;
    }
    ActivityProxy::inst()->Dispose();
}

// The bottom bar makes the weekly rank window, then chooses its tab around the showing.
TEST_F(RewardsServicesTest, TheWeeklyRankWindowKeepsTheTabChosenBeforeAndAfterItsFirstShow) {
    RewardsServices rewards;
    AppWindowBase* win = rewards.makeWeekRankWindow();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->getSelectTabIdx(), 0);
    // Chosen before the first show, so showing must not put the window back to tab 0.
    win->selectTab(1);
    win->show();
    EXPECT_EQ(win->getSelectTabIdx(), 1);
    win->selectTab(0);
    EXPECT_EQ(win->getSelectTabIdx(), 0);
    // Index 5 is not taken up: the window stays on tab 0.
    win->selectTab(5);
    EXPECT_EQ(win->getSelectTabIdx(), 0);
    win->hideImmediately();
    win->dispose();
}

// The unlocked-game window can only be closed: offering a game marks it, so the next check at the
// same level offers the next game rather than the same one again.
TEST_F(RewardsServicesTest, AnOfferedGameIsNotOfferedAgainAtTheSameLevel) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on side by side out of each other's preferences.
    const fs::path dir = fs::temp_directory_path() / ("playnow_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string prefsBefore = engine::PlayerPrefs::filePath();
    engine::PlayerPrefs::setFilePath((dir / "prefs.json").string());
    // Changing the path is followed by a reload and a wipe, so no unlock marks from earlier runs
    // hide a game.
    engine::PlayerPrefs::reload();
    engine::PlayerPrefs::DeleteAll();
    MVC::AppReg* reg = MVC::AppReg::Instance();
    reg->RegisterProxy<UserProxy>()->UserInfo = UserVO{.userId = "1001", .level = 5};
    LocalDB::GameConfigTempProxy::RowList games;
    // At user level 5, games 11 and 13 qualify and 12, which needs level 6, does not. The expected
    // offers are therefore 11, then 13, then null.
    for (auto [id, level] : {std::pair{11, 5}, {12, 6}, {13, 5}}) {
        auto row = std::make_shared<LocalDB::GameConfigTempData>();
        row->GameID = id;
        row->NeedLevel = level;
        games.push_back(row);
    }
    reg->RegisterProxy<LocalDB::GameConfigTempProxy>()->replaceRows(games);

    RewardsServices rewards;
    for (int offered : {11, 13}) {
        auto game = GameDownLocalData::GetUnlockGameDataTemp();
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->GameID, offered);
        rewards.showPlayNow(game);
        auto* win = SceneWindowMgr::instance()->FindWin<PlayGameNowWindow>();
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(win->isShowing());
        ASSERT_NE(win->closeButton(), nullptr);
        uikit::Root::inst()->click(win->closeButton());
        // Half a second of engine time lets the window finish closing before its state is read and
        // the next game is offered.
        engine::Engine::advance(0.5);
        EXPECT_FALSE(win->isShowing());
    }
    EXPECT_EQ(GameDownLocalData::GetUnlockGameDataTemp(), nullptr);
    EXPECT_EQ(GameDownLocalData::GetUnlockFlag(12), 0) << "a game of another level stays unmarked";
    engine::PlayerPrefs::setFilePath(prefsBefore);
    fs::remove_all(dir);
}

}  // namespace
