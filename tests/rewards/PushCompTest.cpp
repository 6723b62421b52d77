/*
 * Floods a push queue that nothing drains and checks what is left in it. Each encoded notice goes
 * in through GetPushVoResult, while a log sink collects the warnings that the queue writes as it
 * drops old entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "net/NetConst.h"
#include "rewards/PushComp.h"
#include "wire/WireCodec.h"

namespace {

// Encodes a notice as the payload of a hall push. The index goes into the first string and the
// second long, so a survivor can be told by its id: push 9999 carries id "9999" and 5009999.
MessageVO noticePush(int i) {
    ParamVO notice;
    notice.intValues = {2};
    notice.strValues = {std::to_string(i), "player " + std::to_string(i), "head", "grand"};
    notice.longValues = {1001, 5'000'000 + i};
    MessageVO m;
    m.action = NetConst::MODEL_GAME_2_HALL_SYN_PUSH;
    m.data.emplace().data = {net::encode(notice)};
    return m;
}

// Until something shows them, a stream of notices keeps only the newest few, and says so.
TEST(PushComp, AFullQueueDropsItsOldestNoticesAndLogsIt) {
    engine::Application::setDebugBuild(true);
    std::vector<std::string> warnings;
    engine::Debug::setSink([&](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Warning) warnings.emplace_back(line);
    });
    PushComp queue("PushComp");
    const int pushes = 10'000;
    for (int i = 0; i < pushes; ++i)
        queue.GetPushVoResult(noticePush(i), NetConst::MODEL_GAME_2_HALL_SYN_PUSH);
    // The sink writes to a local vector, so it is removed before the test ends, and before the
    // reset, whose own lines would upset the warning count.
    engine::Debug::setSink({});
    engine::Engine::reset();

    ASSERT_EQ(queue.notices.size(), PushComp::kMaxQueued);
    // Ids run from 0 to 9999. With a limit of 50, for example, the front would be 9950, and 9950
    // warnings would be logged, one for each drop.
    EXPECT_EQ(queue.notices.front().id, std::to_string(pushes - PushComp::kMaxQueued));
    EXPECT_EQ(queue.notices.back().id, std::to_string(pushes - 1));
    EXPECT_EQ(queue.notices.back().second, 5'000'000 + pushes - 1);
    ASSERT_EQ(warnings.size(), pushes - PushComp::kMaxQueued);
    EXPECT_NE(warnings.front().find("the oldest is dropped"), std::string::npos) << warnings.front();
}

}  // namespace
