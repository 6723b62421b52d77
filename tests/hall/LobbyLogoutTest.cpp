/*
 * Checks the order in which a logout ends: the lobby view is dropped, the login panel is shown,
 * and after that the LoginOutTeardown service is called once. The recording teardown notes which
 * of the scene's views exist at the moment of the call, so its list of strings proves both order
 * and count. The logout flag is static and outlives a scene, so it is cleared after each test.
 */
#include <memory>
#include <string>
#include <vector>

#include "CommonPackageFixture.h"
#include "core/ScopedService.h"
#include "engine/GameObject.h"
#include "hall/HallView.h"
#include "hall/LoginOutTeardown.h"
#include "hall/MainScene.h"
#include "session/LoginState.h"
#include "uikit/Package.h"

namespace {

// The root mediator's teardown as the lobby sees it: what the scene shows when it is called.
struct RecordedTeardown : LoginOutTeardown {
    // Must be set before the scene can log out, since the call reads through it.
    MainScene* scene = nullptr;
    std::vector<std::string> calls;
    void LoginOutSucceed() override {
        calls.push_back(std::string(scene->hallView ? "hall" : "no hall") +
                        (scene->loginView ? ", login" : ""));
        LoginState::LOGIN_OUT_FLAG = false;
    }
};

}  // namespace

class LobbyLogoutTest : public CommonPackageFixture {
protected:
    void SetUp() override {
        CommonPackageFixture::SetUp();
        if (HasFatalFailure()) return;
        // The login screen the lobby comes back to is built from the lobby's package.
        std::string error;
        ASSERT_NE(
            uikit::Package::addPackage(std::string(SLOT_SOURCE_DIR) + "/content/hall/ui/main.xml", &error),
            nullptr)
            << error;
    }
    void TearDown() override {
        LoginState::LOGIN_OUT_FLAG = false;
        CommonPackageFixture::TearDown();
    }
};

TEST_F(LobbyLogoutTest, TheTeardownRunsOnceTheLoginPanelIsBack) {
    RecordedTeardown root;
    services::ScopedService<LoginOutTeardown> installed(&root);
    root.scene = engine::GameObject::New("MainScene")->AddComponent<MainScene>();
    root.scene->showPanel(MainScene::PanelType::hall);
    ASSERT_NE(root.scene->hallView, nullptr);

    root.scene->LoginOutHandler();
    EXPECT_EQ(root.calls, (std::vector<std::string>{"no hall, login"}));
}

TEST_F(LobbyLogoutTest, ALobbyStartingDuringALogoutEndsIt) {
    RecordedTeardown root;
    services::ScopedService<LoginOutTeardown> installed(&root);
    LoginState::LOGIN_OUT_FLAG = true;
    // Adding the component does not start the scene; the step after it does, and by then both the
    // flag and root.scene are set.
    root.scene = engine::GameObject::New("MainScene")->AddComponent<MainScene>();
    engine::Engine::step();
    EXPECT_EQ(root.calls, (std::vector<std::string>{"no hall, login"}));
    EXPECT_EQ(root.scene->loginView->connectionText(), "Connection Failed") << "shown before the flag clears";
}

TEST_F(LobbyLogoutTest, WithoutTheRootMediatorTheLobbyStillReturnsToItsLogin) {
    auto* scene = engine::GameObject::New("MainScene")->AddComponent<MainScene>();
    scene->showPanel(MainScene::PanelType::hall);
    // No teardown service is installed here, so the switch of panels must not depend on one.
    scene->LoginOutHandler();
    EXPECT_EQ(scene->hallView, nullptr);
    EXPECT_NE(scene->loginView, nullptr);
}
