/*
 * Shows one game's icon in the lobby as locked, to be downloaded, under way or ready, and takes
 * its clicks. setGameID binds the icon to a game; initComps first undoes the former binding, then
 * reads the game's row and download records. From there isDown, downLoading and failedGame_ carry
 * the state, changeState turns them into controller pages, and clickHandler goes by both the
 * fields and the page shown. A download reports its end or failure through the controller's hubs,
 * while a frame listener moves the progress.
 */
#include "hall/GameItemComponent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "assets/AssetBundleManager.h"
#include "assets/GameDownLoaderControler.h"
#include "assets/GameDownLocalData.h"
#include "assets/GameDownQueue.h"
#include "assets/GameSceneManager.h"
#include "config/GameConfigTempProxy.h"
#include "config/StatusConfigTempProxy.h"
#include "core/AppReg.h"
#include "core/DataMonitor.h"
#include "core/XLanguage.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "hall/JackpotComp.h"
#include "hall/MainSceneMediator.h"
#include "player/UserProxy.h"
#include "player/UserVO.h"
#include "tween/Shortcuts.h"
#include "ui/Alert.h"
#include "ui/ItemChildren.h"
#include "ui/SoundUtil.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"
#include "uikit/Image.h"
#include "uikit/Loader.h"
#include "uikit/TextField.h"

namespace {

const std::string kWho = "GameItemComponent";
constexpr float kHintSeconds = 3;

// State pages of the state icon.
constexpr int kPageLock = 0;
constexpr int kPageDownload = 1;
constexpr int kPageLoading = 2;

// Takes a null controller, so an item that lacks a child shows less instead of crashing.
void setPage(uikit::Controller* c, int page) {
    if (c) c->setSelectedIndex(page);
}

}  // namespace

GameItemComponent::GameItemComponent() = default;
GameItemComponent::~GameItemComponent() = default;

// Setting the same id again is not skipped: the icon is bound anew and its download records are
// read again.
void GameItemComponent::setGameID(int id) {
    gameId = id;
    initComps();
}

// Null without the configuration table or without a row for the game. The row is looked up at each
// call, so callers hold the returned pointer while they read it.
std::shared_ptr<const LocalDB::GameConfigTempData> GameItemComponent::GameConfigTempData() const {
    const LocalDB::GameConfigTempProxy* games = LocalDB::GameConfigTempProxy::GetProxy();
    return games ? games->findById(gameId) : nullptr;
}

void GameItemComponent::ConstructFromXML() {
    AppUICompBase::ConstructFromXML();
    unlock_level = getChild<uikit::Component>("unlock_level");
    if (unlock_level) {
        state_Unlock_controller = unlock_level->getController("c1");
        needLevelText = unlock_level->getChild<uikit::TextField>("text");
        state_icon = unlock_level->getChild<uikit::Component>("state_icon");
    }
    // The state icon sits inside unlock_level, so without that child it is null too and the whole
    // block is passed over.
    if (state_icon) {
        state_icon_controller = state_icon->getController("c1");
        btnDown = state_icon->getChild<uikit::Button>("n14");
        btnLock = state_icon->getChild<uikit::Button>("n30");
    }
    btnImage = getChild<uikit::Component>("btnImage");
    if (btnImage) {
        img_Loader = btnImage->getChild<uikit::Loader>("Img_Loader");
        loadingState = btnImage->getController("loadingState");
        txtProgress = btnImage->getChild<uikit::TextField>("txtProgress");
        fillImage = btnImage->getChild<uikit::Image>("fillImage");
        jackpot_comp = dynamic_cast<JackpotComp*>(btnImage->getChild("jackpot_wheel"));
        jackpotCollor = btnImage->getController("c1");
    }
    // Only the children listed here are reported. The level text, the fill image and the jackpot
    // wheel may be absent without a log entry, and their uses check for null.
    logMissingChildren(kWho, {{unlock_level != nullptr, "unlock_level"},
                              {state_Unlock_controller != nullptr, "unlock_level.c1"},
                              {state_icon != nullptr, "unlock_level.state_icon"},
                              {state_icon_controller != nullptr, "unlock_level.state_icon.c1"},
                              {btnImage != nullptr, "btnImage"},
                              {img_Loader != nullptr, "btnImage.Img_Loader"},
                              {loadingState != nullptr, "btnImage.loadingState"},
                              {txtProgress != nullptr, "btnImage.txtProgress"}});
    if (needLevelText) needLevelText->setText("lv.1");
    // The place the item itself gives the overlay; SetUnLockPos returns to it after a tall mode.
    if (unlock_level) unlockY_ = unlock_level->y();
    // Subscribed for the icon's life, not per game, so dispose and not resetItem removes it. The
    // manager is remembered in order to unsubscribe from the very one that was subscribed to.
    if (AssetBundleManager* mgr = AssetBundleManager::Instance(); mgr && mgr->onUpdate) {
        mgr->onUpdate->Add({this, &GameItemComponent::OnUpdateHandler});
        frameSource_ = mgr;
    }
}

// Binds the icon to gameId after resetItem has undone the former game. No game, no row and no
// package each leave early, and since resetItem took the click handler off, those icons take no
// clicks. Only a game with a package goes on to its download controller and gets the handler back.
void GameItemComponent::initComps() {
    AppUICompBase::initComps();
    resetItem();
    // The wheel rolls the pools of the game it was given them for: another game starts without.
    if (jackpot_comp && jackpot_comp->GameId != gameId && !jackpot_comp->Datas().empty())
        jackpot_comp->Clear();
    // The retry message stays with its game through rebindings of the grid.
    if (failedGame_ != gameId) failedGame_ = 0;
    if (gameId <= 0) {
        if (img_Loader) img_Loader->setURL(kPlaceholderUrl);
        setPage(loadingState, 0);
        changeState();
        return;
    }
    const auto row = GameConfigTempData();
    if (!row) {
        // No row to show: the icon stays as for no game and takes no clicks.
        engine::Debug::LogWarning(kWho + ": game " + std::to_string(gameId) + " has no configuration row");
        if (img_Loader) img_Loader->setURL(kPlaceholderUrl);
        setPage(loadingState, 0);
        if (state_icon) state_icon->setVisible(false);
        return;
    }
    // Counts as downloaded, so there is nothing to fetch, and shows the lock page whatever the
    // player's level.
    if (row->PackageName.empty()) {
        isDown = 1;
        downLoading = 0;
        if (unlock_level) unlock_level->setVisible(true);
        if (state_icon) state_icon->setVisible(true);
        setPage(state_icon_controller, kPageLock);
        setPage(loadingState, 0);
        fullDatd(*row);
        return;
    }
    // Set before the next three calls, which find the controller and the download records by this
    // name.
    game_scene_name = row->PackageName;
    bindDown();
    isDown = GameDownLocalData::GetDownFlag(game_scene_name);
    downLoading = GameDownLocalData::GameDowningFlag(game_scene_name);
    if (GameDownLoaderControler* c = down()) {
        if (downLoading > 0 && !c->isLoadingFlag && !c->isWaitFlag)
            GameDownLoad();  // interrupted (a restart, a stopped load): start it again
        else if (c->isLoadingFlag || c->isWaitFlag)
            watch(c);  // still under way for an earlier binding of this or another icon
    }
    fullDatd(*row);
    listener();
    changeState();
    UpdateData();
}

void GameItemComponent::resetItem() {
    onClick.remove({this, &GameItemComponent::clickHandler});
    // Killed so that the running hint of the former game cannot change the page under the next one
    // when it ends.
    delayTween.kill();
    delayTween = {};
    // A hint cut short must not stay on.
    setPage(state_Unlock_controller, 0);
    // Needs GameDown to find the hubs, so it runs before the pointer and its token are cleared.
    unwatch();
    GameDown = nullptr;
    downAlive_.reset();
    game_scene_name.clear();
}

void GameItemComponent::fullDatd(const LocalDB::GameConfigTempData& row) {
    if (needLevelText)
        needLevelText->setText(
            XLanguage::withValue(XLanguage::GetLanguage("UN_LOCK_LV"), std::to_string(row.NeedLevel)));
    // The id is padded to three digits: game 7 asks for "game007rukou", game 12 for
    // "game012rukou".
    if (img_Loader) img_Loader->setURL(fmt::format("ui://main/game{:03d}rukou", gameId));
}

void GameItemComponent::listener() {
    onClick.add({this, &GameItemComponent::clickHandler});
}

// The pointer does not keep the controller alive. The token taken with it expires when the
// controller goes, which down() checks.
GameDownLoaderControler* GameItemComponent::bindDown() {
    GameDown = GameDownLocalData::GetDownByName(game_scene_name);
    downAlive_ = GameDown ? GameDown->aliveToken() : std::weak_ptr<const void>();
    return GameDown;
}

// Other methods reach the controller through this, not through GameDown, because the field may
// still point at one already destroyed. An expired token clears the field and gives null.
GameDownLoaderControler* GameItemComponent::down() {
    if (GameDown && downAlive_.expired()) {
        GameDown = nullptr;
        downAlive_.reset();
    }
    return GameDown;
}

void GameItemComponent::watch(GameDownLoaderControler* controller) {
    if (!controller) return;
    const LoadComplete complete(this, &GameItemComponent::DownLoaderCompleteHandler);
    const LoadError error(this, &GameItemComponent::DownLoaderError);
    // The hubs keep duplicates: one subscription however often it is asked for.
    if (controller->OnComplete) {
        controller->OnComplete->Remove(complete);
        controller->OnComplete->Add(complete);
    }
    if (controller->OnError) {
        controller->OnError->BundleLoaderErrorRemove(error);
        controller->OnError->BundleLoaderErrorAdd(error);
    }
}

// The handlers are built again from the same object and methods as in watch; the two must stay
// alike, or the removal would find nothing.
void GameItemComponent::unwatch() {
    GameDownLoaderControler* c = down();
    if (!c) return;
    if (c->OnComplete)
        c->OnComplete->Remove(LoadComplete(this, &GameItemComponent::DownLoaderCompleteHandler));
    if (c->OnError) c->OnError->BundleLoaderErrorRemove(LoadError(this, &GameItemComponent::DownLoaderError));
}

void GameItemComponent::setProgress(float fill, const std::string& text) {
    if (fillImage) fillImage->setFillAmount(fill);
    if (txtProgress) txtProgress->setText(text);
}

// Picks one look, and the first match wins: locked, waiting in the queue, loading, to be
// downloaded, ready. A locked game therefore shows the lock even when its package is already
// there.
void GameItemComponent::changeState() {
    if (gameId <= 0) {
        if (state_icon) state_icon->setVisible(false);
        return;
    }
    const auto row = GameConfigTempData();
    const UserVO* user = userInfo();
    // Without a player both levels count as 0, so a row that needs level 1 is locked.
    const std::int64_t level = user ? user->level : 0;
    const std::int64_t vip = user ? user->vip : 0;
    // Either level is enough to lock: a player at level 5 with VIP 0 is kept out by a row with
    // NeedLevel 3 and NeedVipLevel 1. A debug build locks nothing here.
    const bool locked =
        !engine::Application::isDebugBuild() && row && (level < row->NeedLevel || vip < row->NeedVipLevel);
    GameDownLoaderControler* c = down();
    // The first number is the page of the state icon, the second that of loadingState on the
    // button image.
    auto overlay = [this](int page, int progressPage) {
        if (unlock_level) unlock_level->setVisible(true);
        if (state_icon) state_icon->setVisible(true);
        setPage(state_icon_controller, page);
        setPage(loadingState, progressPage);
    };

    if (locked) {
        overlay(kPageLock, 0);
    } else if (c && c->isWaitFlag) {
        overlay(kPageLoading, 1);
        setProgress(0, "0");
    } else if (isDown <= 0 && downLoading > 0) {
        overlay(kPageLoading, 1);
    } else if (isDown <= 0) {
        // A failed game keeps loadingState on page 1 to show the failure text, while its state
        // icon stays on the download page, so the next click can try again.
        const bool failed = failedGame_ == gameId;
        overlay(kPageDownload, failed ? 1 : 0);
        if (failed) setProgress(0, kDownloadFailedText);
    } else {
        if (unlock_level) unlock_level->setVisible(false);
        if (btnImage) btnImage->setTouchable(true);
        setPage(loadingState, 0);
    }
}

void GameItemComponent::UpdateState() {
    // A row without a package keeps what its binding showed: it has no download records.
    if (gameId > 0 && game_scene_name.empty()) return;
    if (gameId > 0) {
        // Read again, because the records may have changed since the icon was bound.
        isDown = GameDownLocalData::GetDownFlag(game_scene_name);
        downLoading = GameDownLocalData::GameDowningFlag(game_scene_name);
    }
    changeState();
}

// The tests run in order and only the first match acts: VIP level, lock hint, entering, a load
// under way, starting a download. The click is reported at the end whichever branch ran, but not
// without a row or for an OPEN_SOON game.
void GameItemComponent::clickHandler(uikit::EventContext&) {
    if (gameId == 0) return;
    const auto row = GameConfigTempData();
    if (!row || row->DisplayMode == OPEN_SOON) return;
    const UserVO* user = userInfo();
    const std::int64_t vip = user ? user->vip : 0;
    // Without the controller the page is -1, which matches neither the lock nor the download page,
    // so the click starts no hint and no download.
    const int page = state_icon_controller ? state_icon_controller->selectedIndex() : -1;
    if (vip < row->NeedVipLevel) {
        const LocalDB::StatusConfigTempProxy* status = StatusConfig();
        const auto info = status ? status->GetLevelInfo(row->NeedVipLevel) : nullptr;
        std::string describe;
        if (info) {
            describe = info->Describe;
        } else {
            engine::Debug::LogWarning(kWho + ": no status row for level " +
                                      std::to_string(row->NeedVipLevel));
            describe = "VIP " + std::to_string(row->NeedVipLevel);
        }
        // The overlay is visible on the download page as well, so the page is tested too;
        // otherwise a click meant to download would only show the hint.
        Alert::show3("Oops! Sorry!\r You need to reach the " + describe + " to enter the HIGH LIMIT room.");
    } else if (unlock_level && unlock_level->visible() && downLoading == 0 && page == kPageLock) {
        showHint();
    } else if (isDown != 0) {
        if (isDown > 0) EnterGame();
    } else if (downLoading != 0) {
        // Under way: the icon shows its progress.
    } else if (page == kPageDownload) {
        GameDownLoad();
        DataMonitor::report(MonitorType::MT_HallGameDownloaddClick, "download_click");
    }
    if (DataMonitor* monitor = DataMonitor::Instance())
        monitor->SendMonitor2Server(MonitorType::MT_HallGameClick, {{"gameclick", std::to_string(gameId)}});
}

// A further click starts the time anew: clicks at 0 and 2 seconds close the hint at 5 seconds.
void GameItemComponent::showHint() {
    setPage(state_Unlock_controller, 1);
    delayTween.kill();
    // The fade only times the hint: the icon is at full opacity already.
    delayTween = tween::fade(*this, 1.0f, kHintSeconds).onComplete([this] {
        setPage(state_Unlock_controller, 0);
        delayTween = {};
    });
}

// Started by a click, or by initComps for a load that was interrupted. Does nothing without a
// package name or a controller for it.
void GameItemComponent::GameDownLoad() {
    if (game_scene_name.empty()) return;
    GameDownLoaderControler* c = down();
    // A controller that is gone since the binding is looked up again by the package name.
    if (!c) c = bindDown();
    if (!c) return;
    failedGame_ = 0;
    GameDownQueue::instance().AddToQueue(c);
    // A load under way keeps its mode: a machine's own load must still enter it.
    if (!c->isLoadingFlag) c->IsDownLoaderMode = true;
    watch(c);
    c->Loader();
    // updateProgressValue shows no bytes while this is 0 or less, so the field is set here and not
    // only at the next reading of the records.
    downLoading = 1;
    setProgress(0, "0");
    changeState();
}

void GameItemComponent::EnterGame() {
    const auto row = GameConfigTempData();
    if (!row || game_scene_name.empty()) {
        engine::Debug::LogWarning(kWho + ": game " + std::to_string(gameId) + " has no package to enter");
        return;
    }
    GameSceneManager::LoadGameScene(game_scene_name, row->LoadingAssembly, gameId);
}

// Gives the wheel those of the player's pools whose jackpotId equals the row's JackpotType. When
// none match, the wheel keeps what it has.
void GameItemComponent::UpdateData() {
    if (gameId <= 0) return;
    const auto row = GameConfigTempData();
    const UserProxy* user = userProxy();
    if (!row || !user || !jackpot_comp) return;
    std::vector<JackpotInfoVO> pools;
    for (const JackpotInfoVO& pool : user->JackpotInfos().jackpotInfos)
        if (pool.jackpotId == row->JackpotType) pools.push_back(pool);
    if (pools.empty()) return;
    // Goes with the pools: initComps compares this id with the new game's to decide whether the
    // wheel must be cleared.
    jackpot_comp->GameId = gameId;
    jackpot_comp->setDatas(std::move(pools));
}

// Only the three tall modes move the overlay to _posY, and only on an item that has a jackpot
// wheel.
void GameItemComponent::SetUnLockPos(int displayMode) {
    if (!unlock_level) return;
    const bool tall = displayMode == JACKPORT || displayMode == BIG_ICON || displayMode == JACKPORT2;
    // Every other mode puts it back where the item has it: the icon may be rebound from a tall one.
    unlock_level->setY(jackpot_comp && tall ? _posY : unlockY_);
}

void GameItemComponent::DownLoaderCompleteHandler(const std::string&) {
    isDown = 1;
    downLoading = 0;
    failedGame_ = 0;
    updateProgressValue();
    changeState();
    SoundUtil::playEffectSound("main", "mp3_download", 1);
    unwatch();
    // Sent last, when this icon's own fields and pages are already up to date.
    MVC::AppReg::Notify(MainSceneMediator::UPDATE_MATCH_CAME_ICON_STATE);
}

void GameItemComponent::DownLoaderError(const std::string& bundleName, const std::string& error) {
    isDown = 0;
    downLoading = 0;
    engine::Debug::LogWarning(kWho + ": the download of " + game_scene_name + " failed: " + error);
    engine::Debug::LogWarning(kWho + ": failed bundle " + bundleName);
    unwatch();
    // Must precede changeState: with isDown and downLoading both 0 it chooses the download page,
    // and only this id makes it replace the "0" set next with the failure text.
    failedGame_ = gameId;
    setProgress(0, "0");
    changeState();
}

void GameItemComponent::OnUpdateHandler(engine::Object*, const MVC::AppRegEventArgs&) {
    updateProgressValue();
}

// Runs with each call of the frame listener, so it leaves early. A waiting load reads 0; with no
// load running or no loadInfo, the last progress stays as it is.
void GameItemComponent::updateProgressValue() {
    GameDownLoaderControler* c = down();
    if (!c) return;
    if (c->isWaitFlag) {
        setProgress(0, "0");
        return;
    }
    if (downLoading <= 0 || !c->loadInfo) return;
    c->OnUpdateProgress();
    const AssetBundleLoadData& info = *c->loadInfo;
    // An unknown total would mean a division by zero, so it reads as 0.
    if (info.totalBytes <= 0) {
        setProgress(0, "0");
        return;
    }
    // Bytes beyond the total stay at the end: 1200 of 1000 fills 1.0 and reads 100.
    const double r = std::clamp(info.loadBytes / info.totalBytes, 0.0, 1.0);
    // From the bytes, not from r: 570 of 1000 bytes reads 57, where r * 100 gives 56.99...
    const int percent =
        static_cast<int>(std::floor(std::clamp(info.loadBytes * 100 / info.totalBytes, 0.0, 100.0)));
    // The number is rounded down, so 999 of 1000 bytes reads 99 and 100 waits for the full total.
    setProgress(static_cast<float>(r), std::to_string(percent));
}

// A second call does nothing. The frame handler goes first, then resetItem ends the hint's tween,
// whose callback holds this icon, and the download subscriptions, all before the base class is
// disposed.
void GameItemComponent::dispose() {
    if (isDisposed()) return;
    if (AssetBundleManager* mgr = frameSource_.get(); mgr && mgr->onUpdate)
        mgr->onUpdate->Remove({this, &GameItemComponent::OnUpdateHandler});
    frameSource_.reset();
    resetItem();
    AppUICompBase::dispose();
}
