#include "hall/MainSceneMediator.h"

#include "core/AppReg.h"
#include "hall/MainScene.h"
#include "session/HallSocketHandlerProxy.h"

MainSceneMediator::MainSceneMediator() = default;
MainSceneMediator::MainSceneMediator(const std::string& mediatorName) : AbsractMediator(mediatorName) {}
MainSceneMediator::MainSceneMediator(const std::string& mediatorName, const std::any& viewComponent)
    : AbsractMediator(mediatorName, viewComponent) {}

MainSceneMediator* MainSceneMediator::GetMediator() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveMediator<MainSceneMediator>() : nullptr;
}

MainScene* MainSceneMediator::mainSceneBehavior() const {
    return ViewObject<MainScene>();
}

HallView* MainSceneMediator::hallView() const {
    MainScene* scene = mainSceneBehavior();
    return scene ? scene->hallView.get() : nullptr;
}

std::vector<std::string> MainSceneMediator::ListNotificationInterests() {
    return {HALL_LOGIN_SUCCEED,  LOGIN_OUT_HANDING,        "UPDATE_JACKPOT",
            "REFRESH_GAME_LIST", "UPDATE_MAIN_USER_MONEY", "INIT_DATA_NEXT_STEP"};
}

void MainSceneMediator::HandleNotification(const mvc::Notification& notification) {
    const std::string& name = notification.Name();
    MainScene* scene = mainSceneBehavior();
    if (name == HALL_LOGIN_SUCCEED) {
        if (scene) scene->showPanel(MainScene::PanelType::hall);
    } else if (name == LOGIN_OUT_HANDING) {
        if (scene) scene->LoginOutHandler();
    } else if (name == "INIT_DATA_NEXT_STEP") {
        if (HallSocketHandlerProxy* hall = HallSocketHandlerProxy::getProxy())
            hall->InitiationDatas(hall->InitStep + 1);
    }
    // The jackpot, game-list and balance displays arrive with the hall view.
}

void MainSceneMediator::UpdateUserGoldAndJade(float) {}
void MainSceneMediator::updateJackpot() {}
void MainSceneMediator::GameUnlockCheck() {}
void MainSceneMediator::GameDownLoaderOrEnterRoom(const LocalDB::GameConfigTempData&) {}
void MainSceneMediator::PayScaleActive() {}
void MainSceneMediator::RequestPayLead() {}
void MainSceneMediator::ShowLuckyTurnTable() {}
