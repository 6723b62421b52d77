#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/AbsractMediator.h"

class LoginView;
namespace uikit {
class Object;
}

// A headless player: it watches the session's notifications and message boxes, prints what a
// player would see, and plays the login road through the screen's own buttons: a guest login, the
// lobby, a coin push, a logout.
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
    // A player's tap on the object, said first; false (said too) when it takes no tap.
    bool tap(uikit::Object* target, const std::string& what);
    // Ticks the privacy consent and taps the guest button (and in a debug build the developer
    // form's login with an empty name); true once the screen says it is connecting.
    bool playGuest(LoginView& login);
    void showBalance(const std::string& what);

    std::int64_t shownPoints_ = -1;
    bool pushSeen_ = false;
};
