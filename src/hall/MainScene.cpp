/*
 * Runs the lobby scene from load to teardown. Waking applies the display settings and registers
 * the mediator through which notifications reach this object; starting loads the package "main"
 * and then picks the first screen from two pieces of shared state, the logout flag and the user
 * record. After that showPanel switches between login and lobby, called from here, from the
 * mediator and from scripts. Destruction takes things down in dependency order: the mediator, the
 * windows, the package they are built from, then the asset folders.
 */
#include "hall/MainScene.h"

#include <fmt/core.h>

#include <optional>
#include <string>
#include <vector>

#include "assets/AssetBundleManager.h"
#include "assets/GameLoadingLayout.h"
#include "assets/GameSceneManager.h"
#include "assets/ZozeRoot.h"
#include "core/AppAlert.h"
#include "core/AppConst.h"
#include "core/AppReg.h"
#include "core/XLanguage.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "hall/AdvertisementItem.h"
#include "hall/AdvertisementLocation.h"
#include "hall/BottomBar.h"
#include "hall/GameItemComponent.h"
#include "hall/IconColumnComp.h"
#include "hall/JackpotComp.h"
#include "hall/LobbyScriptBindings.h"
#include "hall/LoginOutTeardown.h"
#include "hall/MainSceneMediator.h"
#include "hall/MonthChardItem.h"
#include "hall/login/UIPhonelogin.h"
#include "player/UserProxy.h"
#include "script/Binding.h"
#include "session/LoginState.h"
#include "ui/FeatureWindows.h"
#include "ui/LobbyItemClasses.h"
#include "ui/UIPackageSource.h"
#include "uikit/Component.h"
#include "uikit/ObjectFactory.h"
#include "uikit/Package.h"
#include "uikit/Root.h"

namespace {

const std::string kWho = "MainScene";

// `make` may be empty; initMainPackage then logs the row and leaves that item without a class.
struct ItemBinding {
    const char* item;  // an item name of "main", or an item URL
    uikit::ObjectFactory::Creator make;
};

// The lobby's items and the classes the toolkit builds for them; the rewards' classes come from
// their registrations (an empty creator when they registered none).
std::vector<ItemBinding> mainItemBindings() {
    using uikit::ObjectFactory;
    // The table is built on each call, so the creators held by LobbyItemClasses are looked up
    // again at every scene load instead of being frozen at the first one.
    return {
        {"IconItem", ObjectFactory::creatorOf<GameItemComponent>()},
        {"IconColumnComp", ObjectFactory::creatorOf<IconColumnComp>()},
        {"Jackpot_wheel", ObjectFactory::creatorOf<JackpotComp>()},
        {"freecoinsWheel", LobbyItemClasses::creatorOf("freecoinsWheel")},
        {"FreeCoinsMutipBar", LobbyItemClasses::creatorOf("FreeCoinsMutipBar")},
        {"InboxItem", LobbyItemClasses::creatorOf("InboxItem")},
        {"BottomBar", ObjectFactory::creatorOf<BottomBar>()},
        {"FreeCoinsComp", LobbyItemClasses::creatorOf("FreeCoinsComp")},
        {"MonthChardItem", ObjectFactory::creatorOf<MonthChardItem>()},
        {"advertisementLocation", ObjectFactory::creatorOf<SlotAdvertisement::AdvertisementLocation>()},
        {"advertisementItem", ObjectFactory::creatorOf<SlotAdvertisement::AdvertisementItem>()},
        {"spinturntable", LobbyItemClasses::creatorOf("spinturntable")},
        {"ui://0kthf2udr9lxxg2ax", ObjectFactory::creatorOf<AreaItem>()},
        {"ui://0kthf2udr9lxxg2au", ObjectFactory::creatorOf<BtnCode>()},
        {"ui://0kthf2udr9lxxg2al", ObjectFactory::creatorOf<UIPhonelogin>()},
    };
}

bool isItemUrl(const std::string& item) {
    return item.rfind("ui://", 0) == 0;
}

}  // namespace

MainScene::MainScene() = default;
MainScene::~MainScene() = default;

void MainScene::CSAwake() {
    ScriptBehaviour::CSAwake();
    LuaSettingConst();
    viedoManager = AppViedoManager::instance();
    // Without a video manager this one step is skipped and the rest of the setup still runs.
    if (AppViedoManager* videos = viedoManager.get())
        videos->AddPackageViedo({GameSceneManager::HALL_SCENE}, false);
    engine::Engine::setTargetFrameRate(AppConst::FPS_FRAME_RATE);
    uikit::Root::inst()->setContentScaleFactor(AppConst::SCREEN_WIDTH, AppConst::SCREEN_HEIGHT,
                                               uikit::ScreenMatchMode::MatchHeight);
    engine::Debug::Log("Frame:" + std::to_string(engine::Engine::targetFrameRate()));
    // A mediator registered already (by a scene that did not end) stays: RegisterMediator answers it.
    if (MVC::AppReg* reg = MVC::AppReg::Instance())
        reg->RegisterMediator<MainSceneMediator>(engine::Ref<MainScene>(this));
}

void MainScene::LuaSettingConst() {
    engine::Debug::Log("Lua Setting const");
    // An optional override: a text table without it is normal, so it is read without the
    // missing-text line of XLanguage::getString.
    XLanguage* lang = XLanguage::Instance();
    std::optional<std::string> host;
    if (lang && lang->LanguageTable) host = lang->LanguageTable.get<std::string>("DEFAULT_HOST");
    // A missing table, a missing key and an empty text all leave the address as it was.
    if (host && !host->empty()) AppConst::setHttpAddress(*host);
}

void MainScene::CSStart() {
    ScriptBehaviour::CSStart();
    SceneInit();
}

// The package comes first because the item classes have to be bound before a lobby screen is built
// from it. Its result is not tested here: after a failed load the player has been alerted and the
// choice of panel still runs.
void MainScene::SceneInit() {
    initMainPackage();
    // LoginOutHandler shows the login panel itself, so the choice below is left out on this path.
    if (LoginState::LOGIN_OUT_FLAG) {
        LoginOutHandler();
        return;
    }
    if (uikit::Component* boot = ZozeRoot::ZozeRootUI.get()) {
        boot->removeFromParent();
        boot->dispose();
    }
    // Cleared whether or not a component was found, so that nothing can reach the disposed one
    // through this shared reference.
    ZozeRoot::ZozeRootUI = {};
    UserProxy* user = UserProxy::getProxy();
    // A user record already in place means the login is done, and the lobby opens directly.
    if (user && user->UserInfo) {
        showPanel(PanelType::hall);
    } else {
        showPanel(PanelType::login);
        GameLoadingLayout::Inst().layoutToBottom();
    }
}

// True means that the package is loaded, not that every item was bound: a row that fails is logged
// and the loop goes on, so one absent item does not cost the player the lobby.
bool MainScene::initMainPackage() {
    uikit::Package* pkg = loadUIPackage(MAIN_PACKAGE_PATH, GameSceneManager::HALL_SCENE, "ui", MAIN_PACKAGE);
    mainUIPackage = pkg;
    if (!pkg) {
        engine::Debug::LogError("mainUIPackage is empty");
        engine::Debug::LogError(kWho + ": the lobby package \"" + MAIN_PACKAGE +
                                "\" is not loaded; no lobby item is bound and no lobby screen can be built");
        // Otherwise the player would wait on the loading layer with nothing to say why.
        AppAlert::show(kMissingContentMessage);
        return false;
    }
    for (const ItemBinding& b : mainItemBindings()) {
        const std::string item = b.item;
        if (!b.make) {
            engine::Debug::LogError(kWho + ": no class is registered for the item \"" + item +
                                    "\"; it builds as a plain component");
            continue;
        }
        const std::string url = isItemUrl(item) ? item : pkg->itemURL(item);
        // A package without the item (or URL) is logged by the toolkit; the other items still bind.
        if (url.empty() || !uikit::ObjectFactory::setPackageItemExtension(url, b.make))
            engine::Debug::LogError(kWho + ": the package \"" + MAIN_PACKAGE + "\" has no item \"" + item +
                                    "\"; its class is not bound");
    }
    return true;
}

void MainScene::loadError(const std::string& bundleName, const std::string& errorMsg) {
    engine::Debug::LogError(fmt::format("failed to load {0}: {1}", bundleName, errorMsg));
}

// The two directions differ: going to login hides the lobby view and keeps it for the next show,
// going to the lobby destroys the login view. Any value other than login takes the lobby path.
void MainScene::showPanel(PanelType type) {
    if (type == PanelType::login) {
        if (hallView) hallView->Hide();
        showLogin();
        return;
    }
    closeLogin();
    // The view is stored before Show runs, so a notification sent during the show can already find
    // it through the mediator.
    if (!hallView) hallView = std::make_unique<HallView>();
    uikit::Root* root = uikit::Root::inst();
    engine::Debug::Log(fmt::format("{0}:{1}", root->screenWidth(), root->screenHeight()));
    hallView->Show();
    // Comes after Show, so the loading screen is not taken away before the lobby has been put up.
    GameSceneManager::DisposeLoadingUI(true);
}

void MainScene::showLogin() {
    if (!loginView) {
        // Set before the view is constructed, so code run by its constructor already reads true. A
        // repeated showLogin keeps the existing view, leaves the flag alone and just runs AutoShow
        // again.
        OneEnterScene = true;
        loginView = std::make_unique<LoginView>();
    }
    loginView->AutoShow();
}

// Does nothing without a login view, which lets showPanel call it on every switch to the lobby.
void MainScene::closeLogin() {
    if (!loginView) return;
    loginView->Hide();
    loginView->Dispose();
    loginView.reset();
}

// Unlike the hiding in showPanel, this destroys the view: the mediator then finds none, and the
// next switch to the lobby builds a new one.
void MainScene::closeHall() {
    if (!hallView) return;
    hallView->Hide();
    hallView->Dispose();
    hallView.reset();
}

// Hidden at once because the window is disposed on the next line and could not finish a closing
// animation.
void MainScene::disposeDailyBonusView() {
    if (AppWindowBase* wheel = _dailyBonusView.get()) {
        wheel->hideImmediately();
        wheel->dispose();
    }
    _dailyBonusView.reset();
}

// Reached from SceneInit when the logout flag is set and from the LOGIN_OUT_HANDING notification.
// The lobby view and the wheel go first, so the next login starts with new ones instead of those
// of the previous player.
void MainScene::LoginOutHandler() {
    closeHall();
    disposeDailyBonusView();
    // Closes the game loading screen; a machine switch still waiting here is dropped with it, so
    // that the next login can enter the machine.
    GameSceneManager::cancelSwitch();
    GameLoadingLayout::Inst().show();
    showPanel(PanelType::login);
    GameLoadingLayout::Inst().layoutToBottom();
    // Runs last because this service settles the logout flags; AutoShow, called through showPanel
    // above, still sees them as the logout left them.
    if (LoginOutTeardown* root = services::get<LoginOutTeardown>()) {
        root->LoginOutSucceed();
    } else {
        engine::Debug::LogWarning(kWho +
                                  ": no LoginOutTeardown service is installed; the logout flags, "
                                  "the download queue and the scene's windows are left as they are");
    }
}

void MainScene::ShowLuckyTurnTable() {
    RewardsWindows* rewards = featureService<RewardsWindows>(kWho, "daily wheel");
    if (!rewards) return;
    // The window is made once and shown again on later calls. When making it fails nothing is
    // stored, so the next call tries again, and setWheelShown is not reached.
    if (!_dailyBonusView) {
        AppWindowBase* wheel = rewards->makeDailyBonusView();
        if (!wheel) {
            engine::Debug::LogError(kWho + ": the rewards made no daily wheel window; it is not shown");
            return;
        }
        _dailyBonusView = wheel;
    }
    _dailyBonusView->show();
    rewards->setWheelShown();
}

void MainScene::CSOnDestroy() {
    if (MVC::AppReg* reg = MVC::AppReg::Instance()) {
        // Only this scene's mediator (its view reads none once this object is going).
        MainSceneMediator* m = reg->RetrieveMediator<MainSceneMediator>();
        // A mediator whose view is another live scene object stays registered. The second test
        // covers this scene's own mediator when its reference already reads none.
        if (m && (m->mainSceneBehavior() == this || !m->mainSceneBehavior()))
            reg->RemoveMediator<MainSceneMediator>();
    }
    // The windows are closed while the package is still loaded, since they are built from its
    // items.
    closeLogin();
    disposeDailyBonusView();
    closeHall();
    if (uikit::Package* pkg = mainUIPackage.get()) uikit::Package::removePackage(pkg->id());
    mainUIPackage.reset();
    // Follows the removal of the package, whose own files lie in one of the folders unloaded here.
    releaseHallFolders();
    ScriptBehaviour::CSOnDestroy();
}

void MainScene::releaseHallFolders() {
    // Not made here when it is gone (at quit) or was never made.
    if (AssetBundleManager::applicationIsQuitting) return;
    auto* mgr = engine::Engine::FindObjectOfType<AssetBundleManager>();
    AssetPackageManager* hall = mgr ? mgr->GetAssetPakcage(GameSceneManager::HALL_SCENE) : nullptr;
    if (!hall) return;
    // The names are copied first, so the calls below may remove entries from the dictionary
    // without invalidating an iterator in use.
    std::vector<std::string> folders;
    for (const auto& [folder, bundle] : hall->folderBundleDict)
        folders.push_back(folder);
    // The game backgrounds stay for the machine's scene.
    for (const std::string& folder : folders) {
        if (folder == GameSceneManager::HALL_GAME_BG_FOLDER) continue;
        engine::Debug::Log("--------------" + folder);
        hall->UnLoadAllAsset(folder);
        hall->Dispose(folder);
    }
}

// hallView and dailyBonusView hand out plain pointers while the scene keeps ownership, so a script
// has to read hallView again after a logout instead of holding on to it.
void MainScene::scriptBind(script::Binder<MainScene>& b) {
    bindLobbyScriptClasses();
    b.name("MainScene")
        .base<ScriptBehaviour>()
        .staticProperty(
            "OneEnterScene", [] { return OneEnterScene; }, [](bool v) { OneEnterScene = v; })
        .property("hallView", [](MainScene& s) { return s.hallView.get(); })
        .property("dailyBonusView", [](MainScene& s) { return s._dailyBonusView.get(); })
        .method("showPanel", &MainScene::showPanel)
        .method("ShowLuckyTurnTable", &MainScene::ShowLuckyTurnTable);
}

SCRIPT_GLOBAL_CLASS(MainScene);
