/*
 * Checks that one static helper and the window and component base classes answer with the same
 * missions mediator as the registry holds. The lookup goes by a string key, so that key must equal
 * the one the registry derives from the type.
 */
#include "CommonPackageFixture.h"
#include "player/FormulaUtil.h"
#include "rewards/MissionMediator.h"
#include "ui/AppUICompBase.h"
#include "ui/AppUICompBaseV2.h"
#include "ui/AppWindowBase.h"

using MissionShortcutsTest = CommonPackageFixture;

TEST_F(MissionShortcutsTest, TheMissionsMediatorIsFoundUnderItsTypeName) {
    EXPECT_EQ(FormulaUtil::missionMediatorKey, MVC::AppReg::keyOf<MissionMediator>());
}

TEST_F(MissionShortcutsTest, EveryShortcutAnswersTheRegisteredMissionsMediator) {
    auto* win = uikit::create<AppWindowBase>();
    auto* comp = uikit::create<AppUICompBase>();
    auto* compV2 = uikit::create<AppUICompBaseV2>();
    // Takes the expected pointer so that the same checks run in three states: null before
    // registration, the registered mediator, and null again after removal.
    auto answers = [&](MissionMediator* expected) {
        EXPECT_EQ(FormulaUtil::MessionMediatorInst(), expected);
        EXPECT_EQ(win->MessionMediatorInst(), expected);
        EXPECT_EQ(comp->MessionMediatorInst(), expected);
        EXPECT_EQ(compV2->MessionMediatorInst(), expected);
    };
    answers(nullptr);

    MVC::AppReg* reg = MVC::AppReg::Instance();
    MissionMediator* missions = reg->RegisterMediator<MissionMediator>();
    ASSERT_NE(missions, nullptr);
    answers(missions);
    reg->RemoveMediator<MissionMediator>();
    answers(nullptr);

    compV2->dispose();
    comp->dispose();
    win->dispose();
}
