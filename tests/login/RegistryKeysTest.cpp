#include <gtest/gtest.h>

#include <string>

#include "core/AppReg.h"
#include "hall/LoginView.h"
#include "match/MatchNetHandlerProxy.h"
#include "match/MatchProxy.h"
#include "player/FormulaUtil.h"
#include "rewards/MissionMediator.h"
#include "ui/UIShortcuts.h"

// Lower layers reach these classes by registry key with only a declaration of them: each literal
// key must be the key the registry files the class under.
TEST(RegistryKeys, TheKeysLowerLayersLookUpAreTheClassesKeys) {
    struct Case {
        const char* where;
        const std::string& literal;
        const std::string& key;
    };
    const Case cases[] = {
        {"FormulaUtil::missionMediatorKey", FormulaUtil::missionMediatorKey,
         MVC::AppReg::keyOf<MissionMediator>()},
        {"UIShortcuts::matchProxyKey", UIShortcuts::matchProxyKey,
         MVC::AppReg::keyOf<SlotMatch::MatchProxy>()},
        {"LoginView::matchNetHandlerProxyKey", LoginView::matchNetHandlerProxyKey,
         MVC::AppReg::keyOf<SlotMatch::MatchNetHandlerProxy>()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.literal, c.key) << c.where;
}
