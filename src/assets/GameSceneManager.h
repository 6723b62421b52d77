#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Routine.h"

class GameLoading;

// Switches between the lobby scene and the machine scenes behind a loading screen; a switch runs
// from the loading screen's construction until the entered scene calls DisposeLoadingUI, and
// every other switch is refused meanwhile.
class GameSceneManager {
public:
    enum class ScreenOrientation {
        Portrait,
        PortraitUpsideDown,
        LandscapeLeft,
        LandscapeRight,
        AutoRotation
    };

    static inline const std::string HALL_SCENE = "hall";
    static inline const std::string HALL_GAME_BG_FOLDER = "game_bg";
    static inline const std::string COMMON = "common";
    // The scene the engine loads while a machine package is fetched in the foreground.
    static inline const std::string EMPTY_SCENE = "EmptyScene";

    static std::string currentScene;
    static ScreenOrientation HallOrientation;
    static std::unique_ptr<GameLoading> gameLoading;

    static void LoadGameScene(const std::string& game_scene_name, const std::string& game_load_name,
                              int32_t gameId);
    static void LoadHallScene();
    static void DisposeLoadingUI(bool play);
    static void SetOrientation(ScreenOrientation screenOrientation);
    static engine::Routine waitFromEnter();

    // Gives up the switch under way (logout): its loading screen goes at once (with its "hide"
    // transition when its scene has been entered already), the package load it started stops, and
    // the lobby is current again; the caller takes the player there. With no switch under way only
    // the lobby is made current.
    static void cancelSwitch();

    // Forgets the switch state (a new run): no loading screen, the lobby current.
    static void reset();

private:
    friend class GameLoading;
    // The package of the switch on show failed to load: the screen goes, the player is told and
    // taken back to the lobby (a failed lobby load is offered again).
    static void packageLoadFailed(const GameLoading* screen, const std::string& bundleName,
                                  const std::string& errorMsg);
    // A machine switch still waiting in the empty scene (its package loading, failed or stuck) is
    // given up, so that the lobby can be entered.
    static void abandonMachineSwitch();
    // Stops the load the switch to `target` started; one still waiting in the download queue is
    // left to load in the background, as it was asked for.
    static void stopSwitchLoad(const std::string& target);
    static void hookReset();
};
