#pragma once

#include <memory>
#include <string>

#include "assets/AssetBundleLoadData.h"
#include "assets/OnCompleteClass.h"
#include "assets/OnErrorClass.h"
#include "assets/VersionData.h"
#include "engine/Lifetime.h"
#include "engine/Routine.h"

namespace LocalDB {
struct GameConfigTempData;
}

// The download of one machine package (its scene group of bundles): in download-only mode in the
// background for the lobby's entries, or in the foreground for the loading screen, which then
// enters the machine's scene. Made only by GameDownLocalData::GetDownByName, one per package.
class GameDownLoaderControler {
public:
    // Throws std::logic_error unless GameDownLocalData::GetDownByName is constructing it.
    explicit GameDownLoaderControler(std::string sceneName);
    ~GameDownLoaderControler();
    GameDownLoaderControler(const GameDownLoaderControler&) = delete;
    GameDownLoaderControler& operator=(const GameDownLoaderControler&) = delete;

    const std::string& GameScene() const { return sceneName; }
    std::string SceneBundleName() const { return loadInfo ? loadInfo->bundleName : sceneName; }
    bool IsLoading() const { return isLoadingFlag; }
    bool IsComplete() const { return isCompleteFlag; }
    // The game configuration row of this package; none for "hall" and "common".
    std::shared_ptr<const LocalDB::GameConfigTempData> GameConfigData() const;

    // Starts a load: completes at once when the group is held already; does nothing while a load
    // runs or the controller waits in the queue. A completion of an earlier load that is still to
    // be sent is dropped.
    void Loader();
    // Stops a running load: its fetches are released, the group disposed, the flags cleared, and
    // no completion or error is sent for it (logout), and the download mark is what it was before.
    // The queue forgets it; one waiting behind it starts on the next frame (see GameDownQueue).
    void StopLoad();
    // The per-frame byte count of the running load (called by a progress display).
    void OnUpdateProgress();
    // The version-file entry of a movie file of the package.
    const VersionFileInfo* GetViedoFileVersion(const std::string& fileName) const;
    void Dispose();

    // Callbacks and timers made with this controller as owner go quiet once it is gone.
    std::weak_ptr<const void> aliveToken() const { return life_.token(); }

    std::shared_ptr<AssetBundleLoadData> loadInfo;
    std::string sceneName;
    std::unique_ptr<OnCompleteClass> OnComplete;
    std::unique_ptr<OnErrorClass> OnError;
    bool IsDownLoaderMode = false;
    float packProgress = 0;
    bool isLoadingFlag = false;
    bool isCompleteFlag = false;
    bool isWaitFlag = false;
    bool isDownRecord = false;

private:
    void ProgressHandler(const std::shared_ptr<AssetBundleLoadData>& loadData);
    void ErrorHandler(const std::string& bundleName, const std::string& errorMsg);
    void LoadComplete(const std::string& BundName);
    // The delayed start of the group load (Loader's last step).
    void loadGroup();
    // The load's end as a failure: flags, records and the group released; no listener told.
    void endFailedLoad();
    void sendSceneError();
    void cancelCompleteSend();
    // The box of a missing movie bundle; its OK leaves the machine or fails the load.
    void missingViedoBundle(const std::string& bundleName);
    engine::Routine writeViedoFiles(std::shared_ptr<AssetBundleLoadData> loadData, int load);

    // Counts the loads begun and stopped: callbacks of an older load are dropped.
    int load_ = 0;
    engine::Lifetime life_;
};
