// The client's start as the player sees it: the boot scene against the built content on a static
// host of its own, to the login panel and on into the lobby.

#include "BootFixture.h"
#include "config/GameConfigTempProxy.h"
#include "engine/Texture2D.h"

namespace fs = std::filesystem;

namespace {

TEST_F(BootRoad, AColdBootWritesTheTablesAndScriptsReachesTheLoginAndAWarmBootFetchesNoBundle) {
    startBoot();
    ASSERT_TRUE(advanceUntil([&] { return loginPanelShows() || !boxes.empty(); }, 60));
    ASSERT_TRUE(boxes.empty()) << boxes.front().text;
    ASSERT_TRUE(loginPanelShows());

    // The tables and the scripts of the common bundles, byte for byte.
    const fs::path source = fs::path(SLOT_SOURCE_DIR) / "content/common";
    for (const auto& table : fs::directory_iterator(source / "localdb"))
        EXPECT_EQ(readAll(data / "HotUpdate/LocalDB" / table.path().filename()), readAll(table.path()))
            << table.path().filename();
    EXPECT_EQ(readAll(data / "HotUpdate/LuaScript/Language.lua"), readAll(source / "luascript/Language.lua"));
    ASSERT_NE(LocalDB::GameConfigTempProxy::GetProxy(), nullptr);
    EXPECT_FALSE(LocalDB::GameConfigTempProxy::GetProxy()->GetData().empty());
    // The app carries the common content; the lobby's group came from the host.
    EXPECT_GT(bundleFetches(), 0);
    // The machine package the app does not carry is not marked as downloaded.
    EXPECT_EQ(GameDownLocalData::GetDownFlag("slot3_wildafrica"), 0);

    guestLogin();

    restart();
    const auto tableTime = fs::last_write_time(data / "HotUpdate/LocalDB/GameConfig.xml");
    startBoot();
    // The stored login token logs the player in from the login panel at once.
    ASSERT_TRUE(advanceUntil([&] { return loginPanelShows() || loggedIn() || !boxes.empty(); }, 60))
        << stuckAt();
    ASSERT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(bundleFetches(), 0);
    EXPECT_EQ(fs::last_write_time(data / "HotUpdate/LocalDB/GameConfig.xml"), tableTime);
}

}  // namespace
