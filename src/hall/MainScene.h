#pragma once

#include <memory>
#include <string>

#include "core/ScriptBehaviour.h"
#include "engine/Object.h"
#include "hall/HallView.h"
#include "hall/login/LoginView.h"
#include "ui/AppViedoManager.h"
#include "ui/AppWindowBase.h"
#include "uikit/Object.h"

namespace script {
template <class T>
class Binder;
}
namespace uikit {
class Package;
}

// The lobby scene's root behaviour: it installs the lobby's package "main" with its item classes,
// registers the lobby mediator while it exists, shows exactly one of the login screen and the
// lobby view, owns the daily bonus wheel window and carries out the lobby side of a logout.
class MainScene : public ScriptBehaviour {
public:
    enum class PanelType { login = 1, hall = 2 };

    // The package "main" in the lobby bundle (group "hall", folder "ui").
    static inline const std::string MAIN_PACKAGE = "main";
    static inline const std::string MAIN_PACKAGE_PATH = "Assets/Res/Hall/ui/main";

    // From the creation of a login screen until the lobby's first entry after it has finished.
    static inline bool OneEnterScene = false;

    MainScene();
    ~MainScene() override;

    // Present only while the login panel is up.
    std::unique_ptr<LoginView> loginView;
    // Created the first time the lobby panel shows in this scene.
    std::unique_ptr<HallView> hallView;
    // Created on the first wheel show in this scene and kept.
    uikit::Ref<AppWindowBase> _dailyBonusView;
    // Reads none once the package is removed.
    uikit::Ref<uikit::Package> mainUIPackage;
    engine::Ref<AppViedoManager> viedoManager;

    void CSAwake() override;
    void CSStart() override;
    void CSOnDestroy() override;

    void showPanel(PanelType type);
    void showLogin();
    void closeLogin();
    void LoginOutHandler();
    void ShowLuckyTurnTable();
    void loadError(const std::string& bundleName, const std::string& errorMsg);

    void SceneInit();
    // Loads "main" and installs its item classes; false without the package (logged, and the
    // player is told once per scene load).
    bool initMainPackage();
    void LuaSettingConst();

    // The player's message when the lobby's package cannot be loaded.
    static inline const std::string kMissingContentMessage =
        "The lobby cannot be shown: its content is missing. Please restart the game.";

    static void scriptBind(script::Binder<MainScene>& b);

private:
    void closeHall();
    void disposeDailyBonusView();
    // Unloads and releases the lobby group's folders but the game backgrounds.
    void releaseHallFolders();
};
