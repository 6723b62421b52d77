#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ClientRoot.h"
#include "core/AppReg.h"
#include "core/Services.h"
#include "engine/Engine.h"
#include "hall/login/LoginView.h"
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

// The boot names what it could not wire: the client's own services are installed, the ones whose
// subsystem does not exist yet are not.
TEST(ClientRootBoot, NamesTheServicesLeftUnset) {
    engine::Engine::reset();
    const std::vector<std::string> unset = ClientRoot::boot();
    const auto has = [&](const std::string& name) {
        return std::find(unset.begin(), unset.end(), name) != unset.end();
    };
    for (const char* installed :
         {"message boxes", "game packages", "UI package source", "scene switch hooks", "boot core"})
        EXPECT_FALSE(has(installed)) << installed;
    EXPECT_TRUE(has("lobby top bar coin"));
    EXPECT_EQ(unset, services::unset());
    engine::Engine::reset();
}
