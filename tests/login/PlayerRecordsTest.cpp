#include <gtest/gtest.h>

#include <string>

#include "player/HappyHalloweenVO.h"
#include "player/UserHallInfoVO.h"
#include "player/UserLuckPanInfoVO.h"
#include "player/UserTaskInfoVO.h"
#include "player/UserVO.h"
#include "wire/WireCodec.h"

namespace {

std::string bytes(std::initializer_list<unsigned char> b) {
    return std::string(b.begin(), b.end());
}

// The wire contracts: tags in declaration order, defaults left out, nested records when present.
TEST(PlayerRecords, ThePlayerRecordKeepsItsTags) {
    UserVO u;
    u.userId = "7";
    u.points = 300;
    u.jabe = 2;
    u.activeRate = 1.5f;
    u.newPlayerType = 1;
    const std::string wire = net::encode(u);
    EXPECT_EQ(wire, bytes({0x0a, 0x01, '7',               // 1 userId
                           0x18, 0xac, 0x02,              // 3 points
                           0x60, 0x02,                    // 12 jabe
                           0x6d, 0x00, 0x00, 0xc0, 0x3f,  // 13 activeRate, 32-bit fixed
                           0x80, 0x01, 0x01}));           // 16 newPlayerType
    auto back = net::decode<UserVO>(wire);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, u);
}

TEST(PlayerRecords, AbsentNestedRecordsAndEmptyListsReadBackAsSuch) {
    // A lobby record without its free-coins state reads with that member none.
    auto hall = net::decode<UserHallInfoVO>(bytes({0x08, 0x05}));
    ASSERT_TRUE(hall);
    EXPECT_EQ(hall->happyHalloweenStartTime, 5);
    EXPECT_FALSE(hall->userActiveInfoVO);
    // A present but empty one is still sent, and reads as present.
    UserHallInfoVO withState;
    withState.userActiveInfoVO.emplace();
    EXPECT_EQ(net::encode(withState), bytes({0x1a, 0x00}));

    UserLuckPanInfoVO wheel;
    wheel.mainConfigs = {{.id = 1, .val = 10}};
    auto decoded = net::decode<UserLuckPanInfoVO>(net::encode(wheel));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->mainConfigs.size(), 1u);
    EXPECT_TRUE(decoded->facebookConfigs.empty());

    // A pot of 0.0 is not written.
    const std::string pots = net::encode(HappyHalloweenExtraVO{.minorPot = 1.0, .megaPot = 0.0});
    EXPECT_EQ(pots, bytes({0x09, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
    EXPECT_EQ(net::decode<HappyHalloweenExtraVO>(pots)->megaPot, 0.0);

    // The mission period carries the buffs through unchanged, with fields it does not know.
    UserTaskInfoVO tasks;
    tasks.userTasks = {{.taskId = 3, .progress = 1}};
    tasks.userBufs = {{.bufType = 1, .num = 2, .stopTime = 9, .startTime = 4}};
    std::string wire = net::encode(tasks) + bytes({0x48, 0x07});  // tag 9: unknown here
    auto task = net::decode<UserTaskInfoVO>(wire);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->userBufs, tasks.userBufs);
    EXPECT_EQ(net::encode(*task), wire);
}

}  // namespace
