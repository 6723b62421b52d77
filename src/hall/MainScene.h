#pragma once

#include <memory>

#include "core/ScriptBehaviour.h"
#include "hall/HallView.h"
#include "hall/LoginView.h"

// The lobby scene root: it registers the lobby mediator while it exists and shows the login panel
// until the lobby login completes.
class MainScene : public ScriptBehaviour {
public:
    MainScene();
    ~MainScene() override;

    // The lobby view; none before it is built.
    std::unique_ptr<HallView> hallView;
    // The login view while the login screen exists; none after closeLogin.
    std::unique_ptr<LoginView> loginView;

    void CSAwake() override;
    // After a logout the lobby returns to its login panel; otherwise it shows it.
    void CSStart() override;
    void CSOnDestroy() override;

    // Makes the login view on first use and lets it show itself.
    void showLogin();
    void closeLogin();
    // The lobby login completed: the login view goes and the hall shows.
    void showHall();
    // Back to the login panel, then the root mediator's teardown.
    void LoginOutHandler();
};
