#pragma once

#include <any>
#include <string>
#include <vector>

#include "core/AbsractMediator.h"
#include "hall/AdvertisementNetProxy.h"
#include "ui/LobbySceneSource.h"

namespace LocalDB {
struct GameConfigTempData;
}
namespace script {
template <class T>
class Binder;
}

class MainScene;
class HallView;

// The lobby scene's mediator, registered under its type while the lobby scene exists: the one way
// the rest of the client reaches the lobby (the lower layers as a LobbySceneSource). It turns its
// twenty notifications into calls on the scene and the lobby view.
class MainSceneMediator : public MVC::AbsractMediator, public LobbySceneSource {
public:
    static inline const std::string HALL_LOGIN_SUCCEED = "HALL_LOGIN_SUCCEED";
    static inline const std::string UPDATE_JACKPOT = "UPDATE_JACKPOT";
    static inline const std::string UPDATE_FREE_COINS = "UPDATE_FREE_COINS";
    static inline const std::string LOGIN_OUT_HANDING = "LOGIN_OUT_HANDING";
    static inline const std::string NERI_CHANGE_AD = "NERI_CHANGE_AD";
    static inline const std::string UPDATE_MATCHLIST_WINDOW = "UPDATE_MATCHLIST_WINDOW";
    static inline const std::string PUSH_JACKPOT = "PUSH_JACKPOT";
    static inline const std::string REFRESH_GAME_LIST = "REFRESH_GAME_LIST";
    static inline const std::string UPDATE_MAIN_USER_MONEY = "UPDATE_MAIN_USER_MONEY";
    static inline const std::string UPDATE_LOBBY_BUFF = "UPDATE_LOBBY_BUFF";
    static inline const std::string UPDATE_USER_ACTIVE_INFO = "_UPDATE_USER_ACTIVE_";
    static inline const std::string UPDATE_DAILY_BONUS_REMIAN_TIME = "UPDATE_DAILY_BONUS_REMIAN_TIME";
    static inline const std::string DAILY_BONUS_AUTO_SHOW = "DAILY_BONUS_AUTO_SHOW";
    static inline const std::string& UPDATE_ADVERTISEMENT_DATA =
        SlotAdvertisement::AdvertisementNetProxy::UPDATE_ADVERTISEMENT_DATA;
    static inline const std::string UPDATE_MATCH_CAME_ICON_STATE = "UPDATE_MATCH_CAME_ICON_STATE";
    static inline const std::string UPDATE_HALL_CAMEICON_STATE = "UPDATE_HALL_CAMEICON_STATE";
    static inline const std::string INIT_DATA_NEXT_STEP = "INIT_DATA_NEXT_STEP";
    // Sent by others, listened to here.
    static inline const std::string UDPATE_INBOXMESSAGE = "UDPATE_INBOXMESSAGE";
    static inline const std::string FACEBOOK_BIND_SUCCESS = "FACEBOOK_BIND_SUCCESS";
    static inline const std::string UPDATE_MONTH_CARD = "UPDATE_MONTH_CARD";

    MainSceneMediator();
    explicit MainSceneMediator(const std::string& mediatorName);
    MainSceneMediator(const std::string& mediatorName, const std::any& viewComponent);

    // The registered lobby mediator; none outside the lobby scene or once the registry is gone.
    static MainSceneMediator* GetMediator();
    // The view component as the lobby scene root; none without a view or once it is destroyed.
    MainScene* mainSceneBehavior() const override;
    // The lobby view of that scene; none without one.
    HallView* hallView() const override;

    std::vector<std::string> ListNotificationInterests() override;
    void HandleNotification(const mvc::Notification& notification) override;

    // The lobby view's top bar counts coins, then gems, up to the player record over `duration` s.
    void UpdateUserGoldAndJade(float duration);
    void updateJackpot();
    void GameUnlockCheck();
    void GameDownLoaderOrEnterRoom(const LocalDB::GameConfigTempData& row);

    void PayScaleActive() override;
    void RequestPayLead() override;
    void ShowLuckyTurnTable() override;

    // Scripts reach the lobby as MainSceneMediator.GetMediator(), then mainSceneBehavior, then its
    // hallView, each nil while absent.
    static void scriptBind(script::Binder<MainSceneMediator>& b);
};
