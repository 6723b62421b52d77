/*
 * Tests how the slot proxy turns the player's jackpot pools into four display values, and what it
 * keeps when the data is missing. Each test puts a configuration row and pools in place, calls
 * refJackpotPoint and compares the returned points, the stored last points and the log. The
 * remaining tests cover a newly made proxy and the same state read and written from a script.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SlotFixture.h"
#include "config/GameConfigTempProxy.h"
#include "core/AppReg.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "player/UserProxy.h"
#include "script/Hotfix.h"
#include "script/State.h"
#include "slots/engine/SlotProxy.h"

namespace {

using Points = std::array<std::int64_t, 4>;

// The slot fixture; the open machine's row and the lobby's pools are set by each test.
class SlotProxyTest : public SlotFixture {
protected:
    // This name hides the base's two-argument version, hence the qualified call. It searches the
    // ordinary log, not the errors.
    bool logged(std::string_view text) const { return SlotFixture::logged(logs, text); }

    // The open machine's row with its pool group.
    void setRow(int jackpotType) {
        // The row goes straight to the proxy and not into the configuration table.
        auto row = std::make_shared<LocalDB::GameConfigTempData>();
        row->GameID = 999;
        row->JackpotType = jackpotType;
        slot->gameConfigTemp = row;
    }
    UserProxy* setPools(std::vector<JackpotInfoVO> pools) {
        UserProxy* user = MVC::AppReg::Instance()->RegisterProxy<UserProxy>();
        user->Jackpots.jackpotInfos = std::move(pools);
        return user;
    }
};

TEST_F(SlotProxyTest, PoolsOfTheRowsGroupBySlot) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* name;
        int group;  // the row's JackpotType
        std::vector<JackpotInfoVO> pools;
        Points expected;
        // The expected texts end with a space, so a type cannot match the beginning of a longer
        // number.
        std::vector<std::string> skipped;  // log text of each pool without a display slot
    };
    // Pools are written as group, type, points. Types 1 to 8 share the slots in pairs: 1 and 2
    // fill the first, 7 and 8 the last. In the first case 150 therefore replaces 100, and 800
    // replaces 700.
    const Case cases[] = {
        {"two groups, every slot, later pools overwrite",
         2,
         {{2, 1, 100},
          {2, 2, 150},
          {1, 3, 999},
          {2, 3, 300},
          {2, 6, 600},
          {2, 7, 700},
          {2, 8, 800},
          {1, 8, 998}},
         {150, 300, 600, 800},
         {}},
        {"types without a slot are skipped and the rest is read",
         1,
         {{1, 0, 5}, {1, 1, 10}, {1, 9, 90}, {1, 5, 50}, {1, -1, 1}, {1, kMax, 2}, {2, 0, 3}},
         {10, 0, 50, 0},
         {"pool 1 of type 0 ", "pool 1 of type 9 ", "pool 1 of type -1 ", "pool 1 of type 2147483647 "}},
        {"no pool of the group: zeros", 3, {{1, 1, 10}, {2, 3, 30}}, {0, 0, 0, 0}, {}},
        {"group 0 reads pools of id 0", 0, {{0, 4, 44}}, {0, 44, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRow(c.group);
        setPools(c.pools);
        logs.clear();
        slot->JackpotType = 1;  // the proxy's flag is not the group
        // Old values in each slot show that one without a pool is set to zero and not left alone.
        slot->lastJackpotPoint = {7, 7, 7, 7};
        EXPECT_EQ(slot->refJackpotPoint(), c.expected);
        EXPECT_EQ(slot->lastJackpotPoint, c.expected);
        for (const std::string& text : c.skipped)
            EXPECT_TRUE(logged(text)) << text;
        // Equal counts also prove that pools of other groups are passed over silently, such as
        // type 0 of group 2 in the second case.
        EXPECT_EQ(logs.size(), c.skipped.size());
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(SlotProxyTest, WithoutARowOrAPlayerTheLastPoolsStay) {
    slot->lastJackpotPoint = {1, 2, 3, 4};
    setPools({{2, 1, 100}});
    EXPECT_EQ(slot->refJackpotPoint(), (Points{0, 0, 0, 0}));
    EXPECT_EQ(slot->lastJackpotPoint, (Points{1, 2, 3, 4}));
    EXPECT_TRUE(logged("no configuration row"));

    logs.clear();
    // With the player gone and the row now set, only the second cause can give the zeros.
    MVC::AppReg::Instance()->RemoveProxy<UserProxy>();
    setRow(2);
    EXPECT_EQ(slot->refJackpotPoint(), (Points{0, 0, 0, 0}));
    EXPECT_EQ(slot->lastJackpotPoint, (Points{1, 2, 3, 4}));
    EXPECT_TRUE(logged("no player proxy"));
}

TEST_F(SlotProxyTest, MadeWithTheTimeUnitOf2) {
    EXPECT_EQ(SlotProxy("a").showElementTime, 2);
    // A payload handed to the constructor leaves the time unit unchanged.
    EXPECT_EQ(SlotProxy("b", std::any(1)).showElementTime, 2);
    EXPECT_EQ(SlotProxy("c").gameConfigTemp, nullptr);
}

TEST_F(SlotProxyTest, ScriptsReadTheState) {
    setRow(2);
    setPools({{2, 3, 300}});
    // Script arrays count from 1, so points[2] is the second slot, where type 3 belongs.
    auto r = script::State::shared().run(R"(
        local p = SlotProxy.getProxy()
        assert(SlotProxy.TypeWild == 6 and SlotProxy.TypeGift == 8)
        assert(p.gameConfigTemp.JackpotType == 2 and p.showElementTime == 2)
        local points = p:refJackpotPoint()
        assert(#points == 4 and points[2] == 300 and points[1] == 0)
        p.lastJackpotPoint = {5, 6}
        p.pasue = true
    )",
                                         "=test");
    ASSERT_TRUE(r.ok()) << r.error();
    // The two-element table replaces all four values, and the rest become zero.
    EXPECT_EQ(slot->lastJackpotPoint, (Points{5, 6, 0, 0}));
    EXPECT_TRUE(slot->pasue);
}

}  // namespace
