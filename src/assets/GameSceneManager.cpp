/*
 * Switches between the lobby and the machine scenes, with gameLoading holding the screen of the
 * switch under way. LoadGameScene and LoadHallScene change currentScene before the target is
 * entered, then create a screen that loads the package and enters the scene by itself.
 * DisposeLoadingUI ends the switch and parks a screen that is still fading out in the leaving
 * list. A failed load or cancelSwitch ends it early and makes the way back to the lobby free.
 */
#include "assets/GameSceneManager.h"

#include <algorithm>
#include <vector>

#include "assets/GameDownLoaderControler.h"
#include "assets/GameDownLocalData.h"
#include "assets/GameLoading.h"
#include "assets/GameLoadingLayout.h"
#include "assets/ImageLoaderManager.h"
#include "assets/SceneSwitchHooks.h"
#include "config/GameConfigTempProxy.h"
#include "core/AppAlert.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "player/UserProxy.h"
#include "ui/EffectUtil.h"
#include "uikit/Timers.h"

std::string GameSceneManager::currentScene = "hall";
GameSceneManager::ScreenOrientation GameSceneManager::HallOrientation = ScreenOrientation::Portrait;
std::unique_ptr<GameLoading> GameSceneManager::gameLoading;

namespace {

constexpr float kHallShowDelay = 0.5f;

// Screens forgotten by DisposeLoadingUI while their "hide" transition still plays.
std::vector<std::unique_ptr<GameLoading>> leaving;

// A screen's token expires in its own Dispose, which may run from its transition. The object is
// therefore deleted later, by the next manager call that sweeps the list, and not while its method
// is still running.
void pruneLeaving() {
    std::erase_if(leaving, [](const std::unique_ptr<GameLoading>& s) { return s->aliveToken().expired(); });
}

// At process exit the toolkit and the download cache may be gone before these: the screens are let
// go without being disposed.
struct ExitRelease {
    ExitRelease() { (void)leaving.size(); }
    // exitRelease is defined after gameLoading and the leaving list, so it is destroyed before
    // them, and their own destructors find nothing left to delete.
    ~ExitRelease() {
        (void)GameSceneManager::gameLoading.release();
        for (auto& s : leaving)
            (void)s.release();
    }
} exitRelease;

void alertAndLog(const std::string& text) {
    AppAlert::show(text);
    engine::Debug::LogError(text);
}

// The lobby's loading screen, made again after its package failed to load.
void retryHall() {
    if (GameSceneManager::gameLoading || GameSceneManager::currentScene != GameSceneManager::HALL_SCENE)
        return;
    // A logout took the player to the lobby meanwhile.
    if (engine::Engine::activeSceneName() == GameSceneManager::HALL_SCENE) return;
    // LoadHallScene would refuse here, because currentScene is still the lobby after its failed
    // load, so the screen is made directly.
    GameSceneManager::gameLoading =
        std::make_unique<GameLoading>(GameSceneManager::HALL_SCENE, GameLoadingLayout::LOADING_ITEM);
    GameSceneManager::gameLoading->Show();
}

}  // namespace

void GameSceneManager::hookReset() {
    static const bool hooked = [] {
        engine::Engine::addFrameHook(
            engine::FramePhase::OnReset, [] { reset(); }, 50);
        return true;
    }();
    (void)hooked;
}

void GameSceneManager::LoadGameScene(const std::string& game_scene_name, const std::string& game_load_name,
                                     int32_t gameId) {
    hookReset();
    pruneLeaving();
    // Refuses while another switch is under way and when the target is already current. This and
    // the checks below come before any change, so a refused call leaves the current scene and its
    // image cache as they were.
    if (gameLoading || currentScene == game_scene_name) return;
    const LocalDB::GameConfigTempProxy* games = LocalDB::GameConfigTempProxy::GetProxy();
    if (!games || !games->findById(gameId)) {
        alertAndLog("game name is: " + game_scene_name + " has no game configuration row");
        return;
    }
    UserProxy* user = UserProxy::getProxy();
    const ServerInfoVO* server = nullptr;
    if (user) {
        auto it = user->GameServerInfos.find(gameId);
        if (it != user->GameServerInfos.end()) server = &it->second;
    }
    if (!server) {
        alertAndLog("gameId: " + std::to_string(gameId) + " has no game server descriptor");
        return;
    }
    if (currentScene != HALL_SCENE) ImageLoaderManager::DeleteLoadManagerForCache(currentScene);
    currentScene = game_scene_name;
    // user cannot be null here, since server is only found through it.
    user->GameServerInfo = *server;
    if (SceneSwitchHooks* hooks = services::get<SceneSwitchHooks>())
        hooks->gameChosen(gameId, game_scene_name);
    // The constructor starts the load at once, so the server data is set and the hooks are told
    // before it.
    gameLoading = std::make_unique<GameLoading>(game_scene_name, game_load_name);
    gameLoading->Show();
    EffectUtil::clearCoin();
}

void GameSceneManager::LoadHallScene() {
    hookReset();
    pruneLeaving();
    // Must come before the test below: giving up a stuck machine switch empties gameLoading, which
    // would otherwise block the way to the lobby.
    abandonMachineSwitch();
    if (gameLoading || currentScene == HALL_SCENE) return;
    // Covers the time until the loading screen is shown; the load itself already starts in the
    // constructor below.
    GameLoadingLayout::Inst().show();
    ImageLoaderManager::DeleteLoadManagerForCache(currentScene);
    currentScene = HALL_SCENE;
    gameLoading = std::make_unique<GameLoading>(HALL_SCENE, GameLoadingLayout::LOADING_ITEM);
    // Quiet once that screen is disposed (the lobby may be entered before the delay is over).
    uikit::Timers::add(kHallShowDelay, 1, uikit::Timers::Callback(gameLoading.get(), &GameLoading::Show));
}

void GameSceneManager::abandonMachineSwitch() {
    GameLoading* screen = gameLoading.get();
    if (!screen || screen->game_package_name == HALL_SCENE) return;
    // Outside the empty scene the switch is left alone, for example when its machine has been
    // entered already.
    if (engine::Engine::activeSceneName() != EMPTY_SCENE) return;
    engine::Debug::LogWarning("the switch to " + screen->game_package_name + " is given up for the lobby");
    // The name passed is a reference into the screen, so the load is stopped before the screen is
    // destroyed.
    stopSwitchLoad(screen->game_package_name);
    DisposeLoadingUI(false);
}

void GameSceneManager::stopSwitchLoad(const std::string& target) {
    auto& cache = GameDownLocalData::cacheDict();
    auto it = cache.find(target);
    if (it == cache.end() || !it->second) return;
    GameDownLoaderControler& down = *it->second;
    if (down.isLoadingFlag) {
        down.StopLoad();
    } else if (down.isWaitFlag) {
        // In the foreground mode the screen set, its turn would take the player to the empty scene.
        down.IsDownLoaderMode = true;
    }
}

void GameSceneManager::cancelSwitch() {
    hookReset();
    pruneLeaving();
    bool entered = false;
    if (GameLoading* screen = gameLoading.get()) {
        const std::string target = screen->game_package_name;
        // Entered already: the switch ends as the scene would end it, with nothing left to stop.
        entered = engine::Engine::activeSceneName() == target;
        if (!entered) {
            engine::Debug::LogWarning("the switch to " + target + " is given up");
            stopSwitchLoad(target);
        }
    }
    // Called even without a screen, so the hooks hear of the end in each case.
    DisposeLoadingUI(entered);
    currentScene = HALL_SCENE;
}

void GameSceneManager::packageLoadFailed(const GameLoading* screen, const std::string& bundleName,
                                         const std::string& errorMsg) {
    // A late error from a screen that is no longer the current one must not end a newer switch.
    if (!screen || gameLoading.get() != screen) return;
    // Copied because DisposeLoadingUI destroys the screen that owns the name.
    const std::string target = screen->game_package_name;
    const std::string text = "load fail " + bundleName + " msg:" + errorMsg;
    DisposeLoadingUI(false);
    if (target == HALL_SCENE) {
        // No lobby to fall back to: OK loads it again.
        AppAlert::show(text, [] { retryHall(); });
        return;
    }
    AppAlert::show(text);
    // Not refused: gameLoading is empty by now and currentScene still names the failed machine.
    LoadHallScene();
}

void GameSceneManager::DisposeLoadingUI(bool play) {
    hookReset();
    pruneLeaving();
    // Moved out before Hide, so gameLoading is already empty for whatever Hide sets off. A screen
    // disposed at once is deleted at the end of this block; one still fading goes to the leaving
    // list.
    if (std::unique_ptr<GameLoading> screen = std::move(gameLoading)) {
        screen->Hide(play);
        if (!screen->aliveToken().expired()) leaving.push_back(std::move(screen));
    }
    if (SceneSwitchHooks* hooks = services::get<SceneSwitchHooks>()) hooks->loadingScreenGone();
}

void GameSceneManager::SetOrientation(ScreenOrientation) {}

engine::Routine GameSceneManager::waitFromEnter() {
    engine::WaitUntil frame = engine::nextFrame();
    // The wait is a local of the coroutine, so it stays alive across the suspension.
    co_await frame;
}

// Unlike DisposeLoadingUI, this cuts off screens that are still fading out and does not call the
// hooks.
void GameSceneManager::reset() {
    gameLoading.reset();
    leaving.clear();
    currentScene = HALL_SCENE;
}
