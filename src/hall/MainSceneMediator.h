#pragma once

#include <any>
#include <string>
#include <vector>

#include "core/AbsractMediator.h"
#include "ui/LobbySceneSource.h"

class MainScene;
class HallView;

// The lobby scene's mediator, registered under its type while the lobby scene exists; the rest of
// the client reaches the lobby scene object through it (the lower layers as a LobbySceneSource).
class MainSceneMediator : public MVC::AbsractMediator, public LobbySceneSource {
public:
    static inline const std::string HALL_LOGIN_SUCCEED = "HALL_LOGIN_SUCCEED";
    static inline const std::string LOGIN_OUT_HANDING = "LOGIN_OUT_HANDING";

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
};
