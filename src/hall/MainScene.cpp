#include "hall/MainScene.h"

#include "assets/GameLoadingLayout.h"
#include "assets/GameSceneManager.h"
#include "assets/ZozeRoot.h"
#include "core/AppReg.h"
#include "hall/LoginOutTeardown.h"
#include "hall/MainSceneMediator.h"
#include "player/UserProxy.h"
#include "session/LoginState.h"
#include "uikit/Component.h"

MainScene::MainScene() = default;
MainScene::~MainScene() = default;

void MainScene::CSAwake() {
    if (MVC::AppReg* reg = MVC::AppReg::Instance())
        reg->RegisterMediator<MainSceneMediator>(engine::Ref<MainScene>(this));
}

void MainScene::CSStart() {
    if (LoginState::LOGIN_OUT_FLAG) {
        LoginOutHandler();
        return;
    }
    if (uikit::Component* boot = ZozeRoot::ZozeRootUI.get()) {
        boot->removeFromParent();
        boot->dispose();
    }
    ZozeRoot::ZozeRootUI = {};
    UserProxy* user = UserProxy::getProxy();
    if (user && user->UserInfo) {
        showPanel(PanelType::hall);
    } else {
        showPanel(PanelType::login);
        GameLoadingLayout::Inst().layoutToBottom();
    }
}

void MainScene::CSOnDestroy() {
    if (hallView) hallView->Dispose();
    hallView.reset();
    closeLogin();
    MVC::AppReg* reg = MVC::AppReg::Instance();
    if (!reg) return;
    // Only this scene's mediator (its view reads none once this object is going).
    MainSceneMediator* m = reg->RetrieveMediator<MainSceneMediator>();
    if (m && (m->mainSceneBehavior() == this || !m->mainSceneBehavior()))
        reg->RemoveMediator<MainSceneMediator>();
}

void MainScene::showPanel(PanelType type) {
    if (type == PanelType::login) {
        if (hallView) hallView->Hide();
        showLogin();
        return;
    }
    closeLogin();
    if (!hallView) hallView = std::make_unique<HallView>();
    GameSceneManager::DisposeLoadingUI(true);
    // The lobby is on screen: the loading layer over it fades out and goes.
    if (GameLoadingLayout::exists()) GameLoadingLayout::Inst().hideAndDispose();
}

void MainScene::ShowLuckyTurnTable() {}
void MainScene::loadError(const std::string&, const std::string&) {}
void MainScene::SceneInit() {}
bool MainScene::initMainPackage() {
    return false;
}
void MainScene::LuaSettingConst() {}

void MainScene::showLogin() {
    if (!loginView) {
        OneEnterScene = true;
        loginView = std::make_unique<LoginView>();
    }
    loginView->AutoShow();
}

void MainScene::closeLogin() {
    if (!loginView) return;
    loginView->Hide();
    loginView->Dispose();
    loginView.reset();
}

void MainScene::LoginOutHandler() {
    if (hallView) {
        hallView->Dispose();
        hallView.reset();
    }
    // A machine switch still waiting here is dropped with its screen: the next login can enter it.
    GameSceneManager::cancelSwitch();
    GameLoadingLayout::Inst().show();
    showLogin();
    GameLoadingLayout::Inst().layoutToBottom();
    if (LoginOutTeardown* root = services::get<LoginOutTeardown>()) root->LoginOutSucceed();
}
