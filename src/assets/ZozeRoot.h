#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "assets/AssetBundleLoadData.h"
#include "assets/LoadCallbacks.h"
#include "core/ScriptBehaviour.h"
#include "engine/Routine.h"
#include "uikit/Object.h"

class HotUpdateManager;
class InstallZipPackage;
namespace engine {
class WebRequest;
}
namespace uikit {
class Component;
class Package;
class ProgressBar;
class TextField;
}  // namespace uikit

// The boot scene's root: it fixes the frame rate and the design screen, shows the loading screen,
// starts the first-run install and runs the update steps 0 to 9 one after the other (network,
// client version, manifest, version file, install state, the groups "common" and "hall"); a failed
// step shows a message box whose OK runs it again. The boot run then builds the application core
// and loads the lobby scene.
class ZozeRoot : public ScriptBehaviour {
public:
    ENGINE_TYPE_NAME("ZozeRoot")

    // The engine scene that holds this object.
    static inline const std::string BOOT_SCENE = "boot";
    // Seconds a step may go without a sign of life (a callback, a change of its request's progress,
    // of its record's bytes or of the files the install got through) before it is abandoned and its
    // failure box says "time-out"; zero or less: never. On the unscaled clock.
    static inline const std::string STEP_TIMEOUT_SETTING = "BOOT_STEP_TIMEOUT";
    static constexpr int kDefaultStepTimeoutSeconds = 60;
    static int stepTimeoutSeconds();

    ZozeRoot();
    ~ZozeRoot() override;

    void CSAwake() override;
    void CSStart() override;
    void CSUpdate() override;
    void CSOnDestroy() override;

    void GetUIComponents();
    void AppHotUpdateLoader(int step);
    engine::Routine CheckNetState(LoadComplete completeFunc);
    void errorHandler();
    // Writes every text asset of the loaded bundle (sceneName, folderName) into the hot-update
    // folder hotDataDir (nothing when that bundle is not loaded). When a file or the folder cannot
    // be written, or a name would leave the folder: what and why, as "<file or folder> msg:<reason>".
    std::optional<std::string> WriteScriptFile(const std::string& sceneName, const std::string& folderName,
                                               const std::string& extendName, const std::string& hotDataDir);
    void BootRun();

    std::shared_ptr<AssetBundleLoadData> hallLoadInfo;
    std::shared_ptr<AssetBundleLoadData> commonLoadInfo;
    uikit::Ref<uikit::ProgressBar> progressBar;
    uikit::Ref<uikit::TextField> txtProgress;
    std::shared_ptr<engine::WebRequest> manifestWWW;
    std::shared_ptr<engine::WebRequest> versionWWWW;
    bool isWriteXML = false;
    bool isWriteLua = false;
    bool ABUpdateFlag = false;
    int nowStep = 0;
    HotUpdateManager* hotUpdate = nullptr;
    std::unique_ptr<InstallZipPackage> installPackage;

    static uikit::Ref<uikit::Component> ZozeRootUI;
    static uikit::Ref<uikit::Package> loading_package;

    // Files written out this start, by hot-update folder ("LocalDB/", "LuaScript/").
    std::map<std::string, int> writeOutCount;

    // The step the boot stands on and whether it has finished (the boot run done); for the play
    // command and tests.
    bool booted() const { return booted_; }

private:
    struct Attempt;
    // A new attempt at `step`, which replaces (and so silences) the one before; `what` names what
    // it loads in its failure box.
    std::shared_ptr<Attempt> beginAttempt(int step, std::string what);
    void touch(const std::shared_ptr<Attempt>& attempt);
    // Ends the attempt and shows the box whose OK runs nowStep again.
    void failStep(const std::string& box, bool usageEvent);
    void showNoNetwork();
    void retryLater();
    void loadClientVersion();
    // Step 2 (the platform manifest) or step 3 (the version file).
    void loadManifestOrVersion(bool manifest);
    void checkInstall();
    void loadGroup(int step);
    // The progress record of step 8 ("common") or step 9 ("hall").
    std::shared_ptr<AssetBundleLoadData>& recordOf(int step);
    const std::shared_ptr<AssetBundleLoadData>& recordOf(int step) const;
    void onGroupProgress(int step, const std::shared_ptr<AssetBundleLoadData>& record);
    void onGroupError(int step, const std::string& name, const std::string& message);
    // The write-out after "common": what failed and why, or none.
    std::optional<std::string> writeOut();
    void updateProgress();
    // The bar's value, and the text that shows it.
    void showProgress(double value);
    // What the running step shows of its progress, to tell a live step from a stuck one.
    std::string signOfLife() const;
    void watchStep();
    void abandonStep();
    // Whether the embedded copy lists a bundle of the group (and why not, in `why`).
    bool embeddedCopyHas(const std::string& group, std::string& why) const;

    std::shared_ptr<Attempt> attempt_;  // the running step's attempt; a stale one's callbacks are ignored
    bool booted_ = false;
};
