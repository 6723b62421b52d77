/*
 * Runs the loading screen of one scene switch. The constructor builds the UI, asks for the
 * background picture and starts the package load; after that the manager's update event drives
 * OnUpdateHandler, which turns the load record into the bar value and the percentage text. When
 * the package is ready a timer enters the scene, while a bundle error is handed to
 * GameSceneManager, which ends the switch. Hide, its transition and the destructor lead to
 * Dispose, which does its work once and takes back the listeners, the timer, the UI and the
 * picture.
 */
#include "assets/GameLoading.h"

#include <cmath>

#include <fmt/format.h>

#include "assets/AssetBundleManager.h"
#include "assets/AssetUtil.h"
#include "assets/GameDownLoaderControler.h"
#include "assets/GameDownLocalData.h"
#include "assets/GameLoadingLayout.h"
#include "assets/GameSceneManager.h"
#include "assets/ImageLoaderManager.h"
#include "assets/ImageUrlLoader.h"
#include "core/AppAlert.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Texture2D.h"
#include "ui/CommonUIPackage.h"
#include "ui/SoundUtil.h"
#include "uikit/Component.h"
#include "uikit/Package.h"
#include "uikit/ProgressBar.h"
#include "uikit/Root.h"
#include "uikit/TextField.h"
#include "uikit/Texture.h"
#include "uikit/Timers.h"
#include "uikit/Transition.h"

namespace {

const std::string kMachineScreen = "loading_common";
constexpr float kEnterDelay = 0.5f;
constexpr double kBarMax = 100;

// Rounds down, so a fraction of 0.999 gives 99 and the bar reads 100 only for a full fraction.
double percentOf(const AssetBundleLoadData& record) {
    return std::floor(record.loadedFraction() * kBarMax);
}

}  // namespace

struct GameLoading::State {
    engine::Ref<AssetBundleManager> manager;  // whose frame event runs the progress display
    bool loadStarted = false;                 // the controller took the load on
    bool pictureWaits = false;                // the picture folder was not held at construction
    bool disposed = false;
};

GameLoading::GameLoading(std::string game_package, std::string loading_ui)
    : game_package_name(std::move(game_package)),
      load_ui_name(std::move(loading_ui)),
      state_(std::make_shared<State>()) {
    // The order matters: takePicture and startLoad read the manager from the state, buildScreen
    // creates the lobby screen from loadPackage, and takePicture needs the picture holder that
    // buildScreen finds.
    state_->manager = AssetBundleManager::Instance();
    loadPackage = GameLoadingLayout::builtinPackage(GameLoadingLayout::LOADING_PACKAGE,
                                                    GameLoadingLayout::LOADING_PATH);
    buildScreen();
    takePicture();
    startLoad();
}

GameLoading::~GameLoading() {
    Dispose();
}

// The lobby's screen is the item load_ui_name of the built-in package. Each machine uses one
// shared item of the common package, and there load_ui_name serves only to pick the picture in
// setPicture.
void GameLoading::buildScreen() {
    uikit::Object* made = nullptr;
    std::string where;
    if (game_package_name == GameSceneManager::HALL_SCENE) {
        where = GameLoadingLayout::LOADING_PACKAGE + "/" + load_ui_name;
        if (uikit::Package* pkg = loadPackage.get()) made = pkg->createObject(load_ui_name);
    } else {
        where = CommonUIPackage::packageName + "/" + kMachineScreen;
        uikit::Package* common = CommonUIPackage::CommonPackage();
        if (!common) common = uikit::Package::getByName(CommonUIPackage::packageName);
        if (common) made = common->createObject(kMachineScreen);
    }
    auto* screen = dynamic_cast<uikit::Component*>(made);
    if (!screen) {
        // An object of another type is kept by no member, so it is disposed here.
        if (made) made->dispose();
        engine::Debug::LogFault("GameLoading: no loading screen " + where);
        // The UI references stay empty, and the later steps test them: the package load still runs
        // and the scene is still entered, just without a visible screen.
        return;
    }
    uikit::Root* root = uikit::Root::inst();
    screen->setSize(root->width(), root->height());
    // setSize fits the screen to the root as it is now; the relation keeps it fitted when the root
    // changes size.
    screen->addRelation(root, uikit::RelationType::Size);
    loadingUI = screen;
    txtProgress = screen->getChild<uikit::TextField>("num_loading");
    loadingBar = screen->getChild<uikit::ProgressBar>("loadingbar");
    if (uikit::ProgressBar* bar = loadingBar.get()) {
        bar->setMax(kBarMax);
        bar->setValue(0);
    }
    img_loading = screen->getChild<ImageUrlLoader>("img_loading");
}

void GameLoading::takePicture() {
    AssetBundleManager* mgr = state_->manager.get();
    if (!img_loading || !mgr) return;
    if (mgr->IsFinsh(GameSceneManager::COMMON, GameSceneManager::HALL_GAME_BG_FOLDER)) {
        setPicture();
        return;
    }
    // Set before the request, so that a callback arriving during the call can clear it and is not
    // overruled afterwards.
    state_->pictureWaits = true;
    mgr->LoadAssetBundle(GameSceneManager::COMMON, GameSceneManager::HALL_GAME_BG_FOLDER,
                         LoadProgress(this, &GameLoading::pictureProgress),
                         LoadError(this, &GameLoading::pictureError), false);
}

void GameLoading::pictureProgress(const std::shared_ptr<AssetBundleLoadData>& loadData) {
    // Dependencies report through the same record: only the folder's own bundle, fetched whole.
    if (!loadData || loadData->nowLoadFile != loadData->bundleName) return;
    const std::shared_ptr<engine::WebRequest>& www = loadData->www;
    // Both tests must hold: a request that is done but reports less than its full progress sets no
    // picture.
    if (www && www->isDone() && www->downloadProgress() >= 1.0f) setPicture();
}

// Clearing the flag ends the polling in OnUpdateHandler. Only the picture is given up; the package
// load goes on and the scene is still entered.
void GameLoading::pictureError(const std::string& bundleName, const std::string&) {
    state_->pictureWaits = false;
    AppAlert::show(bundleName + " load faild");
}

// Can be reached from takePicture, pictureProgress and OnUpdateHandler for the same folder; once
// loadBgTexture is set, a further call changes nothing. The flag is cleared first, so a folder
// without this picture is not searched again on each update.
void GameLoading::setPicture() {
    state_->pictureWaits = false;
    ImageUrlLoader* holder = img_loading.get();
    AssetBundleManager* mgr = state_->manager.get();
    if (!holder || loadBgTexture || !mgr) return;
    // A screen without its own picture is no missing content: it shows none.
    const engine::AssetBundle* folder =
        mgr->GetAB(GameSceneManager::COMMON, GameSceneManager::HALL_GAME_BG_FOLDER);
    if (!folder || !folder->Contains(load_ui_name)) return;
    auto picture = AssetUtil::GetAssetTexture(GameSceneManager::COMMON, GameSceneManager::HALL_GAME_BG_FOLDER,
                                              load_ui_name, ".png");
    if (!picture) return;
    // Keeping the texture also records that this screen used the folder: Dispose unloads the
    // folder only when loadBgTexture is set.
    loadBgTexture = wholePicture(load_ui_name + ".png", std::move(picture));
    holder->SetTexture(loadBgTexture);
}

void GameLoading::startLoad() {
    AssetBundleManager* mgr = state_->manager.get();
    if (!mgr) return;
    if (mgr->onUpdate) mgr->onUpdate->Add(MVC::AppRegListenerHandler(this, &GameLoading::OnUpdateHandler));
    // With the package already in place no controller is taken: GameDown and loadInfo stay empty,
    // and the bar keeps its value until the scene is entered.
    if (mgr->IsFinsh(game_package_name, game_package_name)) {
        enterLater();
        return;
    }
    GameDown = GameDownLocalData::GetDownByName(game_package_name);
    if (!GameDown) return;
    // The player waits for this load, so it runs in the foreground.
    // GameSceneManager::stopSwitchLoad turns the mode back on for a load still queued when the
    // switch is given up.
    GameDown->IsDownLoaderMode = false;
    // The listeners go on before Loader(), so an event raised during that call is heard too.
    if (GameDown->OnComplete) GameDown->OnComplete->Add(LoadComplete(this, &GameLoading::completeHandler));
    if (GameDown->OnError)
        GameDown->OnError->BundleLoaderErrorAdd(LoadError(this, &GameLoading::bundleErrorHandler));
    if (GameDown->loadInfo) {
        loadInfo = GameDown->loadInfo;
        // The record belongs to the controller and may have served an earlier load, so its byte
        // count starts again from zero.
        loadInfo->loadBytes = 0;
    }
    GameDown->Loader();
    // OnUpdateHandler takes IsComplete() as a full bar only when this is set, so a completion left
    // from an earlier load does not show 100%.
    state_->loadStarted = GameDown->IsLoading();
}

// GameDown is a raw pointer and is only compared here, not dereferenced. If the cache has dropped
// or replaced the controller the result is null, so callers must use this instead of GameDown
// itself.
GameDownLoaderControler* GameLoading::controller() const {
    if (!GameDown) return nullptr;
    auto& cache = GameDownLocalData::cacheDict();
    auto it = cache.find(game_package_name);
    return it != cache.end() && it->second.get() == GameDown ? GameDown : nullptr;
}

void GameLoading::completeHandler(const std::string&) {
    // Only the end of the load this screen waits for enters: a completion of an earlier load (a
    // download only, sent late) while this one runs or waits in the queue would enter a machine
    // whose package is not there.
    GameDownLoaderControler* down = controller();
    if (down && down->IsLoading()) return;
    AssetBundleManager* mgr = state_->manager.get();
    // The event alone does not prove that the package can be used; the manager has to report it
    // finished as well.
    if (!mgr || !mgr->IsFinsh(game_package_name, game_package_name)) return;
    enterLater();
}

// packageLoadFailed ignores the call unless this is the screen on show. Otherwise it destroys this
// object, so no member may be touched after it returns.
void GameLoading::bundleErrorHandler(const std::string& bundleName, const std::string& errorMsg) {
    engine::Debug::LogError(bundleName + ":" + errorMsg);
    // Last: the switch's end disposes this screen.
    GameSceneManager::packageLoadFailed(this, bundleName, errorMsg);
}

void GameLoading::enterLater() {
    // Adding the same timer again restarts it: a pending enter is replaced.
    uikit::Timers::add(kEnterDelay, 1, uikit::Timers::Callback(this, &GameLoading::enterScene));
}

// The screen stays up whether or not the scene loads; it goes when GameSceneManager ends the
// switch.
void GameLoading::enterScene() {
    if (!engine::Engine::LoadScene(game_package_name))
        engine::Debug::LogFault("GameLoading: no scene " + game_package_name + " to enter");
}

void GameLoading::OnUpdateHandler() {
    // The folder may have been on its way for another screen, which tells only its own callbacks.
    if (state_->pictureWaits) {
        AssetBundleManager* mgr = state_->manager.get();
        if (mgr && mgr->IsFinsh(GameSceneManager::COMMON, GameSceneManager::HALL_GAME_BG_FOLDER))
            setPicture();
    }
    GameDownLoaderControler* down = controller();
    // Read again on each update, because the controller may have taken another record since
    // startLoad.
    if (down && down->loadInfo) loadInfo = down->loadInfo;
    uikit::ProgressBar* bar = loadingBar.get();
    // Without a record the bar keeps its present value; without a bar the count starts at 0.
    double value = bar ? bar->value() : 0;
    if (down && state_->loadStarted && down->IsComplete() && !down->IsLoading()) {
        // Bundles the group held already are never fetched, and the last fetch is released before
        // its final bytes are counted: a finished load is whole.
        value = kBarMax;
    } else if (loadInfo) {
        if (down) down->OnUpdateProgress();
        // A loaded fraction of 0.456 becomes 45 here and "45%" in the text below.
        value = percentOf(*loadInfo);
    }
    if (bar) {
        bar->setMax(kBarMax);
        bar->setValue(value);
    }
    if (uikit::TextField* text = txtProgress.get())
        text->setText(fmt::format("{0}%", static_cast<int>(value)));
}

void GameLoading::Show() {
    if (state_->disposed) return;
    if (uikit::Component* screen = loadingUI.get()) uikit::Root::inst()->addChild(screen);
    SoundUtil::stopBgSound(2);
}

// With a transition to play, Dispose runs only when it ends, so the owner must keep this object
// until then; GameSceneManager does so in its leaving list. Without one the screen is gone on
// return.
void GameLoading::Hide(bool play) {
    if (state_->disposed) return;
    uikit::Component* screen = loadingUI.get();
    uikit::Transition* hide = screen ? screen->getTransition("hide") : nullptr;
    if (play && hide) {
        hide->play(uikit::Transition::Callback(this, &GameLoading::Dispose));
        return;
    }
    Dispose();
}

void GameLoading::Dispose() {
    if (!state_ || state_->disposed) return;
    // Set before anything is torn down, so a call that comes back here during the teardown, or
    // later from the destructor, returns at once.
    state_->disposed = true;
    // Timers and listeners made for this screen read it as gone from here on.
    life_.end();
    if (AssetBundleManager* mgr = state_->manager.get())
        if (mgr->onUpdate)
            mgr->onUpdate->Remove(MVC::AppRegListenerHandler(this, &GameLoading::OnUpdateHandler));
    uikit::Timers::remove(uikit::Timers::Callback(this, &GameLoading::enterScene));
    if (loadInfo && loadInfo->www) {
        loadInfo->www->Dispose();
        // The record is shared with the controller, so the request is cleared in it too and no
        // other holder finds a disposed one.
        loadInfo->www.reset();
    }
    if (uikit::Component* screen = loadingUI.get()) screen->dispose();
    if (uikit::ProgressBar* bar = loadingBar.get()) bar->dispose();
    loadingUI.reset();
    loadingBar.reset();
    txtProgress.reset();
    img_loading.reset();
    // controller() depends on GameDown, so the listeners come off before that pointer is cleared.
    if (GameDownLoaderControler* down = controller()) {
        if (down->OnComplete) down->OnComplete->Remove(LoadComplete(this, &GameLoading::completeHandler));
        if (down->OnError)
            down->OnError->BundleLoaderErrorRemove(LoadError(this, &GameLoading::bundleErrorHandler));
    }
    GameDown = nullptr;
    // The package is removed for machine screens too, since the constructor takes it for every
    // target. The next builtinPackage call adds it again.
    if (uikit::Package* pkg = loadPackage.get()) uikit::Package::removePackage(pkg->id());
    loadPackage.reset();
    // The texture comes from the folder's bundle, so it is let go before the folder is unloaded.
    if (loadBgTexture) {
        loadBgTexture->dispose();
        loadBgTexture.reset();
        if (AssetBundleManager* mgr = state_->manager.get())
            mgr->DisposeAndUnLoad(GameSceneManager::COMMON, GameSceneManager::HALL_GAME_BG_FOLDER);
    }
}
