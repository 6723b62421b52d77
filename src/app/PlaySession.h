#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/AbsractMediator.h"

// A headless player: it watches the session's notifications and message boxes, prints what a
// player would see, and plays the login road: a guest login, the lobby, a coin push, a logout.
class PlaySession : public MVC::AbsractMediator {
public:
    enum class Stage { LoginPanel, LoggingIn, InLobby, LoggingOut, Done, Failed };

    explicit PlaySession(const std::string& mediatorName);

    std::vector<std::string> ListNotificationInterests() override;
    void HandleNotification(const mvc::Notification& notification) override;

    // Installs the message boxes (printed, answered with OK) and starts at the login panel.
    void begin();
    // One look per frame: moves the road on when its stage is done.
    void update();
    bool finished() const { return stage == Stage::Done || stage == Stage::Failed; }
    bool succeeded() const { return stage == Stage::Done; }

    Stage stage = Stage::LoginPanel;

private:
    void say(const std::string& line);
    void showBalance(const std::string& what);

    std::int64_t shownPoints_ = -1;
    bool pushSeen_ = false;
};
