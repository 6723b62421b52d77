/*
 * Checks that the hall connection finds the mission mediator and the notice queue through the
 * registry. Both lookups answer null before registration, the registered instances after it, and
 * null again after removal.
 */
#include <gtest/gtest.h>

#include "core/AppReg.h"
#include "core/MvcFacade.h"
#include "engine/Engine.h"
#include "rewards/MissionMediator.h"
#include "rewards/PushComp.h"
#include "session/HallSocketHandlerProxy.h"

namespace {

class LobbyLookup : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        reg = MVC::AppReg::Instance();
        ASSERT_NE(reg, nullptr);
        hall = reg->RegisterProxy<HallSocketHandlerProxy>();
    }
    void TearDown() override { engine::Engine::reset(); }

    MVC::AppReg* reg = nullptr;
    HallSocketHandlerProxy* hall = nullptr;
};

// The connection names these classes by registry key only: a key that is not the class's type name
// answers none.
TEST_F(LobbyLookup, TheConnectionFindsTheMissionsAndTheNoticeQueueByTheirKeys) {
    EXPECT_EQ(hall->MessionMediatorInst(), nullptr);
    EXPECT_EQ(hall->pushComp(), nullptr);

    MissionMediator* missions = reg->RegisterMediator<MissionMediator>();
    PushComp* notices = reg->RegisterProxy<PushComp>();
    EXPECT_EQ(hall->MessionMediatorInst(), missions);
    EXPECT_EQ(hall->pushComp(), notices);

    // From here on missions and notices must not be used. A lookup that had kept its earlier
    // answer instead of asking the registry again would fail the checks below.
    reg->RemoveProxy<PushComp>();
    reg->RemoveMediator<MissionMediator>();
    EXPECT_EQ(hall->MessionMediatorInst(), nullptr);
    EXPECT_EQ(hall->pushComp(), nullptr);
}

}  // namespace
