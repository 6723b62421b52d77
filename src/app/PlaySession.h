#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/MachinePlay.h"
#include "core/AbsractMediator.h"

class GameItemComponent;
class HallView;
class LoginView;
namespace uikit {
class Object;
}

// A headless player: it watches the session's notifications and message boxes, prints what a
// player would see, and plays the road through the screens' own buttons: a guest login, the lobby
// with its game grid (the wheel closed when it opens), the first machine's download and entry, the
// machine played for a number of spins (MachinePlay), the way back to the lobby, a coin push, a
// logout.
class PlaySession : public MVC::AbsractMediator {
public:
    enum class Stage {
        LoginPanel,
        LoggingIn,
        LobbyOpening,
        Downloading,
        Entering,
        InMachine,
        InLobby,
        LoggingOut,
        Done,
        Failed
    };

    // Spins the player sees settle at the machine before it goes back to the lobby.
    static constexpr int kMachineSpins = 20;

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
    // Every line said, in order.
    std::vector<std::string> transcript;

private:
    void say(const std::string& line);
    // A player's tap on the object, said first; false (said too) when it takes no tap.
    bool tap(uikit::Object* target, const std::string& what);
    // Ticks the privacy consent and taps the guest button (and in a debug build the developer
    // form's login with an empty name); true once the screen says it is connecting.
    bool playGuest(LoginView& login);
    void showBalance(const std::string& what);
    // The grid's pages and each column's game with the state its icon shows.
    void listGrid(HallView& view);
    // The icon of the first column of the first page; none before the grid is built.
    static GameItemComponent* firstIcon(HallView& view);
    static std::string iconState(const GameItemComponent& icon);
    // Closes the daily wheel when it is open; true once no wheel holds the screen.
    bool closeWheel();
    void sayProgress(const GameItemComponent& icon);

    std::int64_t shownPoints_ = -1;
    bool pushSeen_ = false;
    int shownPercent_ = -1;
    int machineGame_ = 0;
    std::string machinePackage_;
    bool machineMessage_ = false;
    bool wheelClosed_ = false;
    std::unique_ptr<MachinePlay> machine_;
    bool machineLeft_ = false;
};
