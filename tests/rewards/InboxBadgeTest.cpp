/*
 * Checks the number on the inbox badge and how often working it out asks for the messages. Each
 * case sets up the weekly standing, the message list, the month card and the wheel record, and
 * getNumInfos adds them up. Requests are not seen directly: the fixture collects the debug lines
 * and counts the one logged for an attempt. The server clock is set by hand, so the daily limit
 * can be crossed by a single millisecond.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/AppReg.h"
#include "core/DateUtil.h"
#include "core/TimeUtil.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "rewards/ActivityProxy.h"
#include "rewards/DailyBonusNetProxy.h"
#include "rewards/InboxProxy.h"

namespace {

// The inbox proxy and the activities are one instance each for the run: every test starts them
// afresh and leaves them so.
class InboxBadgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        engine::Application::setDebugBuild(true);
        // The sink captures this fixture, so TearDown must put an empty one in its place before
        // the fixture goes.
        engine::Debug::setSink([this](engine::LogType, std::string_view line) { lines.emplace_back(line); });
        clock = TimeUtil::Instance();
        ASSERT_NE(clock, nullptr);
        clock->serverTime = kNow;
        clock->timeDifference = 0;
        fresh();
    }
    void TearDown() override {
        fresh();
        engine::Debug::setSink({});
        engine::Engine::reset();
    }
    // The single inbox instance is overwritten with a new value, as it cannot be made again.
    // Removing the wheel proxy matters too: a case without a wheel record expects none to be
    // found.
    static void fresh() {
        *InboxProxy::inst() = InboxProxy{};
        ActivityProxy::inst()->Dispose();
        if (MVC::AppReg* reg = MVC::AppReg::Instance())
            reg->RemoveProxy<SlotDailyBonus::DailyBonusNetProxy>();
    }
    int asks() const {
        int n = 0;
        for (const auto& l : lines)
            n += l.find("inbox: the messages cannot be asked for yet") != std::string::npos;
        return n;
    }

    static constexpr std::int64_t kNow = 1'800'000'000'000;
    TimeUtil* clock = nullptr;
    std::vector<std::string> lines;
};

TEST_F(InboxBadgeTest, CountsTheWheelTheUnreadStandingTheMessagesAndAnUncollectedMonthCard) {
    struct Case {
        const char* name;
        bool weeklyRead;
        std::optional<int> messages;    // none: not loaded yet
        std::optional<int> cardIsGet;   // none: no month card
        std::optional<int> wheelSpins;  // none: no wheel record; -1: a record without its state
        int count;
    };
    // Messages count one by one, the others at most 1 each: two wheel spins still add 1. In the
    // last row the unread standing 1, messages 2, month card 1 and wheel 1 make 5.
    const Case cases[] = {
        {"nothing held: only the unread standing", false, std::nullopt, std::nullopt, std::nullopt, 1},
        {"standing read, no messages yet", true, std::nullopt, std::nullopt, std::nullopt, 0},
        {"an empty message list", true, 0, std::nullopt, std::nullopt, 0},
        {"three messages", true, 3, std::nullopt, std::nullopt, 3},
        {"a month card to collect", true, std::nullopt, 0, std::nullopt, 1},
        {"a collected month card", true, std::nullopt, 1, std::nullopt, 0},
        {"a wheel spin left", true, std::nullopt, std::nullopt, 2, 1},
        {"no wheel spin left", true, std::nullopt, std::nullopt, 0, 0},
        {"a wheel record without its state", true, std::nullopt, std::nullopt, -1, 0},
        {"everything", false, 2, 0, 1, 5},
    };
    MVC::AppReg* reg = MVC::AppReg::Instance();
    ASSERT_NE(reg, nullptr);
    for (const Case& c : cases) {
        fresh();
        InboxProxy* inbox = InboxProxy::inst();
        inbox->weeklyInfoIsReaded = c.weeklyRead;
        if (c.messages) inbox->imsList = std::vector<ImsVO>(*c.messages);
        if (c.cardIsGet) ActivityProxy::inst()->monthCard = UserMonthCardVO{.isGet = *c.cardIsGet};
        if (c.wheelSpins) {
            auto* wheel = reg->RegisterProxy<SlotDailyBonus::DailyBonusNetProxy>();
            wheel->luckPanInfoVO = UserLuckPanInfoVO{};
            // A negative number leaves the inner state empty, so the record exists but has no
            // spins to read.
            if (*c.wheelSpins >= 0) wheel->luckPanInfoVO->userLuckPanVO = UserLuckPanVO{.num = *c.wheelSpins};
        }
        EXPECT_EQ(inbox->getNumInfos(), c.count) << c.name;
    }
}

// Without messages every badge count asks for them, but no more than once a day.
TEST_F(InboxBadgeTest, TheMessagesAreAskedForAtMostOnceADay) {
    InboxProxy* inbox = InboxProxy::inst();
    inbox->getNumInfos();
    // Same clock reading as the first call, so the limit holds this one back.
    inbox->getNumInfos();
    EXPECT_EQ(asks(), 1);
    EXPECT_EQ(inbox->nearLoadMessageTime, kNow);

    clock->serverTime = kNow + DateUtil::DAY_MILLISECONDS;
    inbox->getNumInfos();
    EXPECT_EQ(asks(), 1) << "exactly a day later is not more than a day";
    // The limit is strict: one millisecond beyond the day the next count asks again.
    clock->serverTime += 1;
    inbox->getNumInfos();
    EXPECT_EQ(asks(), 2);

    // Once held, the messages are counted and not asked for again.
    inbox->imsList = std::vector<ImsVO>(1);
    // Enough time for another request, so only the held list can be what prevents it.
    clock->serverTime += 2 * DateUtil::DAY_MILLISECONDS;
    inbox->getNumInfos();
    EXPECT_EQ(asks(), 2);
}

}  // namespace
