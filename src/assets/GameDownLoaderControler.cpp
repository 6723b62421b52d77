#include "assets/GameDownLoaderControler.h"

#include <any>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "assets/AssetBundleManager.h"
#include "assets/GameDownLocalData.h"
#include "assets/GameDownQueue.h"
#include "assets/GameSceneManager.h"
#include "assets/HotUpdateManager.h"
#include "assets/ReplaceFile.h"
#include "assets/WriteOutRecord.h"
#include "config/GameConfigTempProxy.h"
#include "core/AppAlert.h"
#include "core/DataMonitor.h"
#include "core/MvcFacade.h"
#include "core/PathUtil.h"
#include "engine/AssetBundle.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "uikit/Timers.h"

namespace fs = std::filesystem;
using engine::Debug;

namespace {

const std::string kViedoFolder = "viedo";
const std::string kIconState = "UPDATE_HALL_CAMEICON_STATE";
constexpr float kDelay = 0.5f;

void notifyIconState() {
    mvc::Facade::Instance().SendNotification(kIconState);
}

// The monitor sends nothing anywhere; the line shows in debug builds what was reported.
void reportUsage(MonitorType type, const std::string& key, int32_t gameId) {
    Debug::LogFormat("usage event {0}: {1}={2}", static_cast<int>(type), key, gameId);
    if (DataMonitor* monitor = DataMonitor::Instance()) monitor->SendMonitor2Server(type, {{key, gameId}});
}

// The folder's bundle is loaded; a group without that folder is not asked (it would warn).
bool folderFinished(const std::string& group, const std::string& folder) {
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    AssetPackageManager* pkg = mgr ? mgr->GetAssetPakcage(group) : nullptr;
    return pkg && pkg->folderBundleDict.count(folder) && mgr->IsFinsh(group, folder);
}

void releaseGroup(const std::string& group) {
    if (AssetBundleManager* mgr = AssetBundleManager::Instance()) mgr->releaseGroup(group);
}

uikit::Timers::Callback groupTimerId(GameDownLoaderControler* owner) {
    return {owner, "loadGroup", nullptr};
}
uikit::Timers::Callback completeTimerId(GameDownLoaderControler* owner) {
    return {owner, "sendComplete", nullptr};
}

// What a completion send carries: a load begun before it is due makes it stale.
struct CompleteSend {
    std::string bundle;
    int load = 0;
};

// The movie folder of a package; none for a name that leaves the movie folder or is that folder
// itself ("", "."), whose replacement would wipe every machine's movies.
std::optional<std::string> movieFolder(const std::string& package) {
    const std::string base = PathUtil::GetHotUpdatePath() + PathUtil::VIEDO_DIRECTORY;
    const auto joined = PathUtil::CombineInside(base, package);
    if (!joined) return std::nullopt;
    auto normal = [](const std::string& path) {
        const fs::path p = fs::path(path).lexically_normal();
        return p.has_filename() ? p : p.parent_path();
    };
    const fs::path folder = normal(*joined);
    if (folder == normal(base)) return std::nullopt;
    return folder.string();
}

}  // namespace

GameDownLoaderControler::GameDownLoaderControler(std::string name) : sceneName(std::move(name)) {
    if (!GameDownLocalData::CreateLock)
        throw std::logic_error(
            "do not new GameDownLoaderControler directly, call GameDownManager.GetDownByName()");
    OnComplete = std::make_unique<OnCompleteClass>();
    OnError = std::make_unique<OnErrorClass>();
}

GameDownLoaderControler::~GameDownLoaderControler() {
    uikit::Timers::remove(groupTimerId(this));
    cancelCompleteSend();
}

std::shared_ptr<const LocalDB::GameConfigTempData> GameDownLoaderControler::GameConfigData() const {
    LocalDB::GameConfigTempProxy* games = LocalDB::GameConfigTempProxy::GetProxy();
    return games ? games->findByName(sceneName) : nullptr;
}

void GameDownLoaderControler::Loader() {
    if (folderFinished(sceneName, sceneName)) {
        // Nothing is fetched, so there is no download to report either.
        isDownRecord = true;
        LoadComplete(sceneName);
        return;
    }
    if (isLoadingFlag || isWaitFlag) return;
    isLoadingFlag = true;
    isCompleteFlag = false;
    const int load = ++load_;
    if (auto row = GameConfigData()) {
        const int down = GameDownLocalData::GetDownFlag(sceneName);
        isDownRecord = down > 0;
        if (down <= 0) reportUsage(MonitorType::MT_GameDownLoadStart, "GameId", row->GameID);
        GameDownLocalData::SaveDowningFlag(sceneName, 1);
        GameDownLocalData::SaveDownFlag(sceneName, 0);
    }
    // The current scene goes; the loading screen, on the UI root, stays.
    if (!IsDownLoaderMode) engine::Engine::LoadScene(GameSceneManager::EMPTY_SCENE);
    uikit::Timers::add(kDelay, 1,
                       {this, "loadGroup",
                        [this](const std::any& param) {
                            const int* which = std::any_cast<int>(&param);
                            if (which && *which == load_) loadGroup();
                        }},
                       load);
}

void GameDownLoaderControler::loadGroup() {
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    if (!mgr) {
        ErrorHandler(sceneName, "the bundle manager is gone");
        return;
    }
    const int load = load_;
    const bool withGameCommon =
        sceneName != GameSceneManager::HALL_SCENE && sceneName != GameSceneManager::COMMON;
    mgr->LoadAssetBundle(sceneName, sceneName,
                         LoadProgress{this, "progress",
                                      [this, load](const std::shared_ptr<AssetBundleLoadData>& data) {
                                          if (load == load_) ProgressHandler(data);
                                      }},
                         LoadError{this, "error",
                                   [this, load](const std::string& bundleName, const std::string& errorMsg) {
                                       if (load == load_) ErrorHandler(bundleName, errorMsg);
                                   }},
                         withGameCommon);
    notifyIconState();
}

void GameDownLoaderControler::StopLoad() {
    const bool running = isLoadingFlag;
    ++load_;  // whatever the stopped load still delivers is dropped
    uikit::Timers::remove(groupTimerId(this));
    cancelCompleteSend();
    if (loadInfo && loadInfo->www) loadInfo->www->Dispose();
    isLoadingFlag = false;
    isCompleteFlag = false;
    if (running) {
        releaseGroup(sceneName);
        // Loader cleared the download mark; a package downloaded before still is.
        if (GameConfigData()) {
            GameDownLocalData::SaveDowningFlag(sceneName, 0);
            GameDownLocalData::SaveDownFlag(sceneName, isDownRecord ? 1 : 0);
        }
    }
    loadInfo.reset();
    GameDownQueue::instance().forget(this);
}

void GameDownLoaderControler::OnUpdateProgress() {
    if (!loadInfo || !loadInfo->www) return;
    const engine::WebRequest& www = *loadInfo->www;
    packProgress = www.error().empty() ? www.downloadProgress() : 0.0f;
    loadInfo->countFetched(loadInfo->nowFileSize * packProgress);
}

const VersionFileInfo* GameDownLoaderControler::GetViedoFileVersion(const std::string& fileName) const {
    HotUpdateManager* hot = HotUpdateManager::Instance();
    const std::string sep = PathUtil::GetPlatKey();
    return hot ? hot->StreamingFileInfo("StreamingAssets" + sep + "ViedoAssets" + sep + fileName) : nullptr;
}

void GameDownLoaderControler::Dispose() {
    if (OnComplete) OnComplete->Dispose();
    OnComplete.reset();
    if (OnError) OnError->Dispose();
    OnError.reset();
    if (loadInfo && loadInfo->www) loadInfo->www->Dispose();
    cancelCompleteSend();
}

void GameDownLoaderControler::ProgressHandler(const std::shared_ptr<AssetBundleLoadData>& loadData) {
    if (!loadData) return;
    loadInfo = loadData;
    loadData->IsDownLoaderMode = IsDownLoaderMode;
    // Only the end of the group's own bundle (its dependencies come first) ends the load.
    if (loadData->bundleName != loadData->nowLoadFile) return;
    const std::shared_ptr<engine::WebRequest> www = loadData->www;
    if (!www || !www->isDone() || !www->error().empty() || www->downloadProgress() < 1.0f) return;
    if (!IsDownLoaderMode && folderFinished(sceneName, kViedoFolder)) {
        if (HotUpdateManager* hot = HotUpdateManager::Instance()) {
            hot->StartCoroutine(writeViedoFiles(loadData, load_));
            return;
        }
        ErrorHandler(sceneName + "/viedo.ab", "the movie files cannot be written: no hot-update manager");
        return;
    }
    LoadComplete(loadData->bundleName);
}

void GameDownLoaderControler::LoadComplete(const std::string& BundName) {
    ++load_;
    isLoadingFlag = false;
    isCompleteFlag = true;
    if (auto row = GameConfigData()) {
        if (!isDownRecord)
            reportUsage(MonitorType::MT_HallGameDownloadSuccess, "downloadsuccess", row->GameID);
        GameDownLocalData::SaveDownFlag(sceneName, 1);
    }
    engine::PlayerPrefs::Save();
    notifyIconState();
    // Download only: the package stays on disk, nothing of it in memory.
    if (loadInfo && loadInfo->IsDownLoaderMode) releaseGroup(sceneName);
    // Adding the same timer again replaces a pending send (and what it carries).
    uikit::Timers::add(kDelay, 1,
                       {this, "sendComplete",
                        [this](const std::any& param) {
                            const CompleteSend* send = std::any_cast<CompleteSend>(&param);
                            // A load begun meanwhile sends its own completion when it ends.
                            if (!send || send->load != load_) return;
                            const std::string bundle = send->bundle;
                            if (OnComplete) OnComplete->Send(bundle);
                            if (!isLoadingFlag) loadInfo.reset();
                        }},
                       CompleteSend{BundName, load_});
}

void GameDownLoaderControler::ErrorHandler(const std::string& bundleName, const std::string& errorMsg) {
    ++load_;
    endFailedLoad();
    sendSceneError();
    if (OnError) OnError->SendBundleLoaderError(bundleName, errorMsg);
    notifyIconState();
    // The failed load's record describes nothing that runs any more.
    loadInfo.reset();
}

void GameDownLoaderControler::endFailedLoad() {
    isLoadingFlag = false;
    isCompleteFlag = false;
    releaseGroup(sceneName);
    if (auto row = GameConfigData()) {
        if (!isDownRecord) reportUsage(MonitorType::MT_GameDownLoadFailed, "GameId", row->GameID);
        GameDownLocalData::SaveDownFlag(sceneName, 0);
        GameDownLocalData::SaveDowningFlag(sceneName, 0);
    }
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    if (mgr && mgr->GetAssetPakcage(sceneName)) mgr->Dispose(sceneName, sceneName);
}

void GameDownLoaderControler::sendSceneError() {
    if (!OnError) return;
    const std::shared_ptr<AssetBundleLoadData> data =
        loadInfo ? loadInfo : std::make_shared<AssetBundleLoadData>(sceneName);
    OnError->SendSceneLoaderError(data);
}

void GameDownLoaderControler::cancelCompleteSend() {
    uikit::Timers::remove(completeTimerId(this));
}

void GameDownLoaderControler::missingViedoBundle(const std::string& bundleName) {
    const std::weak_ptr<const void> alive = aliveToken();
    const int load = load_;
    AppAlert::show("failed to load the video file: " + bundleName, [this, alive, load, bundleName] {
        if (alive.expired() || load != load_) return;
        // In a machine the player goes back to the lobby; either way the load has failed, unless
        // leaving for the lobby stopped it already.
        if (GameSceneManager::currentScene != GameSceneManager::HALL_SCENE) GameSceneManager::LoadHallScene();
        if (load == load_) ErrorHandler(bundleName, "read file fail");
    });
}

engine::Routine GameDownLoaderControler::writeViedoFiles(std::shared_ptr<AssetBundleLoadData> loadData,
                                                         int load) {
    const std::weak_ptr<const void> alive = aliveToken();
    // The controller is still there and this load was neither stopped nor ended meanwhile.
    auto current = [this, alive, load] { return !alive.expired() && load == load_; };
    const double started = engine::Time::realtimeSinceStartup();
    const std::string viedoBundle = sceneName + "/" + kViedoFolder + ".ab";

    const auto folder = movieFolder(sceneName);
    if (!folder) {
        ErrorHandler(viedoBundle, "movie folder refused for the package name \"" + sceneName + "\"");
        co_return;
    }
    // Also owed when the movie bundle was stored by an earlier load (a download only) or a run
    // that ended before the folder was replaced.
    const std::string owedMark = WriteOutRecord::viedoFolder(sceneName);
    std::error_code ec;
    if (!loadData->UnZipViedo && !WriteOutRecord::owed(owedMark) && fs::is_directory(*folder, ec)) {
        LoadComplete(loadData->bundleName);
        co_return;
    }
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    engine::AssetBundle* bundle = mgr ? mgr->GetAB(sceneName, kViedoFolder) : nullptr;
    if (!bundle) {
        missingViedoBundle(viedoBundle);
        co_return;
    }

    const std::shared_ptr<engine::AssetBundleRequest> request = bundle->LoadAllAssetsAsync();
    engine::WaitUntil loaded{[request, current] { return !current() || request->isDone(); }};
    co_await loaded;
    if (!current()) co_return;

    // Written to a staging folder that replaces the old one at the end: the folder only exists
    // complete, so a write-out cut short is made again by the next load.
    const std::string staging = *folder + ".part";
    fs::remove_all(staging, ec);
    std::string failure;
    int written = 0;
    if (std::optional<TextAssetFailure> cut =
            writeTextAssets(request->allAssets(), staging, "", written, MovieAssets::Write))
        failure = cut->refused ? "movie file name refused: \"" + cut->file + "\""
                               : "movie file " + cut->file + " not written: " + cut->reason;
    if (failure.empty()) {
        fs::create_directories(staging, ec);  // a bundle without movies still leaves its folder
        fs::remove_all(*folder, ec);
        fs::rename(staging, *folder, ec);
        if (ec)
            failure = "movie folder " + *folder + " not replaced: " + ec.message();
        else
            WriteOutRecord::settle(owedMark);
    }
    if (!failure.empty()) {
        fs::remove_all(staging, ec);
        ErrorHandler(viedoBundle, failure);
        co_return;
    }

    mgr = AssetBundleManager::Instance();
    if (engine::AssetBundle* b = mgr ? mgr->GetAB(sceneName, kViedoFolder) : nullptr) b->Unload(true);
    Debug::LogFormat("wrote the video file {0} in {1}s", sceneName,
                     engine::Time::realtimeSinceStartup() - started);
    LoadComplete(loadData->bundleName);
}
