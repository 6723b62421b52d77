/*
 * Checks how the window, component and panel bases reach the lobby scene and its view, and how the
 * login view brings in a proxy that a registered maker builds. The scene lookup goes through
 * MainSceneMediator, so its answer changes when the scene object wakes, is destroyed or loses its
 * mediator. The last test swaps that lookup for a script function and checks how the result is
 * converted back.
 */
#include <memory>
#include <string>

#include "CommonPackageFixture.h"
#include "core/AbsractProxy.h"
#include "engine/GameObject.h"
#include "hall/MainScene.h"
#include "hall/MainSceneMediator.h"
#include "hall/login/LoginView.h"
#include "script/State.h"
#include "session/HallSocketHandlerProxy.h"
#include "ui/AppPanelBase.h"
#include "ui/AppUICompBase.h"
#include "ui/AppWindowBase.h"
#include "ui/LobbySceneSource.h"
#include "ui/ProxyMakers.h"

namespace {

// What the tournaments' maker would register under their requests' key.
class StandInRequests : public MVC::AbsractProxy {
public:
    using AbsractProxy::AbsractProxy;
};

}  // namespace

using LobbyShortcutsTest = CommonPackageFixture;

TEST_F(LobbyShortcutsTest, TheLobbyMediatorIsFoundUnderItsTypeName) {
    // If the two differed, a lookup by the source's key would miss the mediator that AppReg
    // registered by type.
    EXPECT_EQ(LobbySceneSource::key, MVC::AppReg::keyOf<MainSceneMediator>());
}

TEST_F(LobbyShortcutsTest, TheBasesReachTheLobbySceneWhileItExists) {
    auto* win = uikit::create<AppWindowBase>();
    auto* comp = uikit::create<AppUICompBase>();
    AppPanelBase panel;
    EXPECT_EQ(win->mainScene(), nullptr);

    engine::GameObject* sceneObject = engine::GameObject::New("MainScene");
    auto* scene = sceneObject->AddComponent<MainScene>();
    ASSERT_NE(MainSceneMediator::GetMediator(), nullptr) << "the scene registers its mediator as it wakes";
    // The same three objects answered before the scene existed, so they must look it up at the
    // call and not keep what they found when created.
    EXPECT_EQ(win->mainScene(), scene);
    EXPECT_EQ(comp->mainScene(), scene);
    EXPECT_EQ(panel.mainScene(), scene);
    EXPECT_EQ(win->hallView(), nullptr) << "no lobby view before it is built";

    scene->hallView = std::make_unique<HallView>();
    EXPECT_EQ(win->hallView(), scene->hallView.get());
    EXPECT_EQ(comp->hallView(), scene->hallView.get());
    EXPECT_EQ(panel.hallView(), scene->hallView.get());

    // The immediate form matters: the checks below run with no frame in between.
    engine::Engine::DestroyImmediate(sceneObject);
    EXPECT_EQ(MainSceneMediator::GetMediator(), nullptr);
    EXPECT_EQ(win->mainScene(), nullptr) << "the mediator goes with the scene";
    EXPECT_EQ(panel.hallView(), nullptr);
    comp->dispose();
    win->dispose();
}

TEST_F(LobbyShortcutsTest, TheLoginViewRegistersTheTournamentRequestsByTheirKey) {
    const std::string& key = LoginView::matchNetHandlerProxyKey;
    {
        // No maker is known yet, so construction logs the key and leaves the facade without the
        // proxy.
        LoginView orphan;
        EXPECT_TRUE(logged(errors, "nothing makes the proxy '" + key + "'"));
    }
    EXPECT_FALSE(mvc::Facade::Instance().HasProxy(key));

    int made = 0;
    ProxyMakers::add(key, [&](MVC::AppReg& reg) {
        ++made;
        reg.facade().RegisterProxy(std::make_shared<StandInRequests>(key));
    });
    // The first login runs the maker; the second finds the proxy already registered and leaves it
    // alone.
    LoginView first;
    LoginView second;
    EXPECT_EQ(made, 1) << "one instance serves every login";
    EXPECT_NE(mvc::Facade::Instance().RetrieveProxy(key), nullptr);
    EXPECT_NE(HallSocketHandlerProxy::getProxy(), nullptr);
    // The maker above refers to the local counter, so an empty one takes its place before the
    // counter goes out of scope.
    ProxyMakers::add(key, {});
}

TEST_F(LobbyShortcutsTest, AScriptCanReplaceTheLobbyShortcut) {
    auto* win = uikit::create<AppWindowBase>();
    engine::GameObject* sceneObject = engine::GameObject::New("MainScene");
    auto* scene = sceneObject->AddComponent<MainScene>();
    // With the mediator gone but the scene alive, the built-in lookup gives null, so a scene
    // returned below can only come from the script.
    MVC::AppReg::Instance()->RemoveMediator<MainSceneMediator>();
    ASSERT_EQ(win->mainScene(), nullptr);

    // The window base only declares the scene's class; a replacement's result still reads as one.
    script::State& lua = script::State::shared();
    lua.globals().set("lobbyScene", scene);
    ASSERT_TRUE(
        lua.run("hotfix('AppWindowBase', 'mainScene', function(self) return lobbyScene end)", "=fix"));
    EXPECT_EQ(win->mainScene(), scene);

    // A number does not convert to a scene: the caller gets null, plus a log entry naming the
    // method.
    ASSERT_TRUE(lua.run("hotfix('AppWindowBase', 'mainScene', function(self) return 7 end)", "=fix"));
    EXPECT_EQ(win->mainScene(), nullptr);
    EXPECT_TRUE(logged(errors, "mainScene")) << "a result that is no scene is logged";
    win->dispose();
}
