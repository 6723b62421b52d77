/*
 * Runs the boot as a chain of numbered steps: AppHotUpdateLoader enters a step, the step starts
 * its work, and a callback enters the next number until the default case schedules BootRun. A step
 * that has to wait holds an Attempt in attempt_, and its callbacks act only while their captured
 * attempt is still the current one, so late answers change nothing. CSUpdate moves the bar each
 * frame and abandons a watched step that has shown no progress for too long. Failures go through
 * failStep, whose box leads back to nowStep. Progress of steps 8 and 9 lives in commonLoadInfo and
 * hallLoadInfo.
 */
#include "assets/ZozeRoot.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <vector>

#include "assets/AssetBundleLoader.h"
#include "assets/AssetBundleManager.h"
#include "assets/BootCore.h"
#include "assets/ClientTempProxy.h"
#include "assets/ClientUpdateWindow.h"
#include "assets/ContentRequest.h"
#include "assets/GameDownLocalData.h"
#include "assets/GameLoadingLayout.h"
#include "assets/GameSceneManager.h"
#include "assets/HotUpdateManager.h"
#include "assets/InstallZipPackage.h"
#include "assets/ReplaceFile.h"
#include "assets/VersionData.h"
#include "assets/WriteOutRecord.h"
#include "config/LocalDBMgr.h"
#include "core/AppAlert.h"
#include "core/AppConst.h"
#include "core/AppReg.h"
#include "core/DataMonitor.h"
#include "core/Exit.h"
#include "core/PathUtil.h"
#include "core/Services.h"
#include "core/TimeUtil.h"
#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "ui/CommonUIPackage.h"
#include "ui/SceneWindowMgr.h"
#include "ui/SoundUtil.h"
#include "ui/TipNumberManager.h"
#include "uikit/Component.h"
#include "uikit/Config.h"
#include "uikit/Package.h"
#include "uikit/ProgressBar.h"
#include "uikit/Root.h"
#include "uikit/TextField.h"
#include "uikit/Timers.h"

namespace fs = std::filesystem;
using engine::Debug;

namespace {

// Serves both as the folder looked for in the embedded listing and as the key of the download
// mark, so the two uses have to keep the same spelling.
const std::string kSlotPackage = "slot3_wildafrica";
const std::string kLoadFail = "load fail";
const std::string kTimeOut = "time-out";

// The steps whose wait can last: the network check has its own box, the steps 4 to 6 do nothing.
bool watched(int step) {
    return step == 1 || step == 2 || step == 3 || step == 7 || step == 8 || step == 9;
}

// The URL building in loadManifestOrVersion searches for the last "/", so a backslash left in the
// path would make it cut at the wrong place.
std::string slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Any step but 8 yields the hall group; the callers pass only 8 or 9.
std::string groupOf(int step) {
    return step == 8 ? GameSceneManager::COMMON : GameSceneManager::HALL_SCENE;
}

void hotFixFailed() {
    // The monitor sends nothing in this build: the log shows that and when the event was reported.
    Debug::Log("usage event MT_HotFixFailed load_fail=1");
    DataMonitor::report(MonitorType::MT_HotFixFailed, "load_fail");
}

// The bar of step 8 runs from 45 to 75, that of step 9 from 75 to 100; a group of no bytes is complete.
double bandValue(int step, const AssetBundleLoadData& record) {
    // With half of the bytes loaded, step 8 gives 45 + floor(15) = 60 and step 9 gives 75 +
    // floor(12.5) = 87. Only the share is rounded down, so the result stays a whole number inside
    // the band.
    const double low = step == 8 ? 45 : 75;
    const double span = step == 8 ? 30 : 25;
    return low + std::floor(record.loadedFraction() * span);
}

}  // namespace

// One run of one step. The callbacks hold it by shared_ptr and compare the pointer, not the step
// number, so a callback from a first try of step 2 is told apart from the second try of the same
// step.
struct ZozeRoot::Attempt {
    int step = 0;
    std::string what;
    double lastSign = 0;  // unscaled time of the last sign of life
    std::string seen;     // the progress as last seen
    // The update window waits for the player: no time-out.
    bool waitingOnPlayer = false;
    // Step 7's wait, a routine of this object.
    int routine = 0;
};

uikit::Ref<uikit::Component> ZozeRoot::ZozeRootUI;
uikit::Ref<uikit::Package> ZozeRoot::loading_package;

// Defined here rather than in the header because destroying the unique_ptr to InstallZipPackage
// needs the complete type, which the header only declares.
ZozeRoot::ZozeRoot() = default;
ZozeRoot::~ZozeRoot() = default;

// Asked for at each use instead of being kept in a member; watchStep calls this on every frame in
// which a watched step shows nothing new.
int ZozeRoot::stepTimeoutSeconds() {
    return engine::Settings::getInt(STEP_TIMEOUT_SETTING, kDefaultStepTimeoutSeconds);
}

void ZozeRoot::CSAwake() {
    Exit::Instance()->Init();
    ScriptBehaviour::CSAwake();
    // The engine's log is written only in debug builds (engine::Debug follows the build).
    engine::Engine::setTargetFrameRate(AppConst::FPS_FRAME_RATE);
    uikit::Root::inst()->setContentScaleFactor(AppConst::SCREEN_WIDTH, AppConst::SCREEN_HEIGHT,
                                               uikit::ScreenMatchMode::MatchHeight);
    DataMonitor::report(MonitorType::MT_Start, "start");
}

// The order matters at the end: GetUIComponents starts step 0, which uses hotUpdate, and step 7
// uses installPackage, both without a null test. Both must therefore be set before that call, and
// the built-in packages must be there before the loading view is made from them.
void ZozeRoot::CSStart() {
    ScriptBehaviour::CSStart();
    // No native bridge in this build. The engine has no screen sleep to keep off.
    MVC::AppReg::Instance();
    hotUpdate = HotUpdateManager::Instance();
    hotUpdate->init();
    uikit::Config::modalLayerColor = uikit::Color{0, 0, 0, 0.8f};
    loading_package = GameLoadingLayout::builtinPackage(GameLoadingLayout::LOADING_PACKAGE,
                                                        GameLoadingLayout::LOADING_PATH);
    GameLoadingLayout::builtinPackage(GameLoadingLayout::ALERT_PACKAGE, GameLoadingLayout::ALERT_PATH);

    SoundUtil::setDefault();
    GameLoadingLayout::Inst().show();
    SoundUtil::playBgSound(GameLoadingLayout::LOADING_PACKAGE, GameLoadingLayout::LOADING_PACKAGE, 1.0f);

    // The boot does not depend on this view. When the item is absent or is not a component, the
    // error is logged and the steps still run, because the bar and the text are tested before each
    // use.
    uikit::Object* made =
        loading_package ? loading_package->createObject(GameLoadingLayout::LOADING_ITEM) : nullptr;
    if (auto* view = dynamic_cast<uikit::Component*>(made)) {
        uikit::Root* root = uikit::Root::inst();
        // The index must not exceed the number of children: an empty root gives 0, a root with
        // three children gives 1, just above the lowest one.
        root->addChildAt(view, std::min(1, root->numChildren()));
        view->setSize(root->width(), root->height());
        view->addRelation(root, uikit::RelationType::Size);
        ZozeRootUI = view;
    } else {
        if (made) made->dispose();
        Debug::LogError("ZozeRoot: no item '" + GameLoadingLayout::LOADING_ITEM + "' in the package '" +
                        GameLoadingLayout::LOADING_PATH + "'");
    }

    // The install starts now and goes on beside the first steps; step 7 is where the boot waits
    // for it, through CheckState on this same object.
    installPackage = std::make_unique<InstallZipPackage>();
    StartCoroutine(installPackage->InstallFileToPackage());
    GetUIComponents();
    GameSceneManager::HallOrientation = GameSceneManager::ScreenOrientation::LandscapeLeft;
}

// updateProgress goes first because it passes the fetched bytes to the group's record, which
// signOfLife then reads for watchStep.
void ZozeRoot::CSUpdate() {
    ScriptBehaviour::CSUpdate();
    updateProgress();
    watchStep();
}

void ZozeRoot::CSOnDestroy() {
    // Whatever still runs for a step calls into nothing.
    attempt_.reset();
    ScriptBehaviour::CSOnDestroy();
}

// Besides finding the controls this starts the step chain, so a second call would begin the
// current step again. Without a loading view the controls stay empty and the chain starts all the
// same.
void ZozeRoot::GetUIComponents() {
    if (uikit::Component* view = ZozeRootUI.get()) {
        progressBar = view->getChild<uikit::ProgressBar>("loadingbar");
        txtProgress = view->getChild<uikit::TextField>("num_loading");
        if (uikit::Object* group = view->getChild("assetGroup")) group->setVisible(false);
    }
    showProgress(0);
    AppHotUpdateLoader(nowStep);
}

std::shared_ptr<ZozeRoot::Attempt> ZozeRoot::beginAttempt(int step, std::string what) {
    auto attempt = std::make_shared<Attempt>();
    attempt->step = step;
    attempt->what = std::move(what);
    // The waiting time counts from here. Left at 0, a step with an empty sign of life, such as
    // step 1, would time out at once whenever the clock already stood past the limit.
    attempt->lastSign = engine::Time::unscaledTime();
    attempt_ = attempt;
    return attempt;
}

void ZozeRoot::touch(const std::shared_ptr<Attempt>& attempt) {
    if (attempt) attempt->lastSign = engine::Time::unscaledTime();
}

// Enters a step, whether for the first time or again. The old attempt is dropped before anything
// else, so even the steps that make no attempt of their own silence what the step before left
// running. Steps 4 to 6 recurse straight through to 7 within the same call.
void ZozeRoot::AppHotUpdateLoader(int step) {
    nowStep = step;
    Debug::Log("Hot Update Setp:" + std::to_string(step));
    attempt_.reset();
    // A step with a band of the bar starts at its low end, whatever the step before left.
    if (step == 2 || step == 3) showProgress(step == 2 ? 0 : 5);
    if (step == 8 || step == 9) showProgress(step == 8 ? 45 : 75);
    switch (step) {
        case 0: {
            auto attempt = beginAttempt(0, "network");
            // The callback may come after this object is gone, so it carries a Ref and tests it
            // before touching any member; the other steps do the same.
            engine::Ref<ZozeRoot> self(this);
            LoadComplete reachable = [self, attempt](const std::string&) {
                if (self && self->attempt_ == attempt) self->AppHotUpdateLoader(1);
            };
            hotUpdate->StartCoroutine(CheckNetState(reachable));
            break;
        }
        case 1:
            loadClientVersion();
            break;
        case 2:
            loadManifestOrVersion(true);
            break;
        case 3:
            loadManifestOrVersion(false);
            break;
        case 4:
        case 5:
        case 6:
            AppHotUpdateLoader(step + 1);
            break;
        case 7:
            checkInstall();
            break;
        case 8:
        case 9:
            loadGroup(step);
            break;
        // Success of step 9 asks for step 10, which lands here. No attempt exists now, so
        // watchStep stays idle during the half second before BootRun.
        default:
            uikit::Timers::add(0.5f, 1, {this, &ZozeRoot::BootRun});
            break;
    }
}

// The callback is taken by value because a coroutine needs its own copy once the caller has
// returned. When a network is reachable, step 1 is entered from inside this call. Otherwise the
// callback is never called, and the way on is the box shown three seconds later, whose OK runs
// step 0 and this test again.
engine::Routine ZozeRoot::CheckNetState(LoadComplete completeFunc) {
    if (engine::Application::internetReachability() != engine::NetworkReachability::NotReachable) {
        completeFunc("");
        engine::WaitUntil frame = engine::nextFrame();
        co_await frame;
        co_return;
    }
    Debug::Log("Not network!");
    uikit::Timers::add(3.0f, 1, {this, &ZozeRoot::showNoNetwork});
}

// Unlike failStep this leaves the attempt in place; step 0 is not watched, and the retry replaces
// the attempt.
void ZozeRoot::showNoNetwork() {
    engine::Ref<ZozeRoot> self(this);
    AppAlert::show("It seems that you lost internet connection.", [self] {
        if (self) self->retryLater();
    });
}

// The retry reads nowStep only when it runs, so code that changes nowStep before showing a box
// chooses where the boot resumes. A refused manifest uses this to go back from step 3 to step 2.
void ZozeRoot::errorHandler() {
    AppHotUpdateLoader(nowStep);
}

// The box's OK: the step runs again from the next frame, never inside a callback of its failed load.
void ZozeRoot::retryLater() {
    uikit::Timers::callLater({this, &ZozeRoot::errorHandler});
}

// Dropping the attempt stops the time-out while the box is open and keeps a late success from
// moving the boot on behind it. nowStep is left alone, as it is what the retry runs.
void ZozeRoot::failStep(const std::string& box, bool usageEvent) {
    attempt_.reset();
    engine::Ref<ZozeRoot> self(this);
    AppAlert::show(box, [self] {
        if (self) self->retryLater();
    });
    // Reported once the player has the box in front of him.
    if (usageEvent) hotFixFailed();
}

void ZozeRoot::loadClientVersion() {
    const std::string url = AppConst::HTTP_CLIENT_VERSION_XML();
    auto attempt = beginAttempt(1, url);
    engine::Ref<ZozeRoot> self(this);
    LoadComplete read = [self, attempt](const std::string&) {
        if (!self || self->attempt_ != attempt) return;
        // Restarts the waiting time, so the comparison and the opening of the window do not
        // inherit the seconds the download took.
        self->touch(attempt);
        const ClientTempProxy* proxy = ClientTempProxy::GetProxy();
        // Without a proxy there is nothing to compare, which counts as no update, and the boot
        // goes on to step 2.
        const auto type = proxy ? proxy->CompareVersion() : ClientTempProxy::UPDATE_TYPE::NOT_UPDATE;
        if (type == ClientTempProxy::UPDATE_TYPE::NOT_UPDATE) {
            self->AppHotUpdateLoader(2);
            return;
        }
        SceneWindowMgr* windows = SceneWindowMgr::instance();
        ClientUpdateWindow* win = windows->ShowWin<ClientUpdateWindow>(type, true, true);
        // Only a window on screen with its buttons can be waited for without a time-out; any other
        // would hold the boot for good.
        if (!win || !win->isShowing() || !win->contentPane()) {
            windows->HideWin<ClientUpdateWindow>(true);
            const std::string box = kLoadFail + ClientUpdateWindow::kItemName + "msg:the window did not show";
            Debug::LogError(box);
            self->failStep(box, false);
            return;
        }
        // Set only after the window has been found on screen, because from here on watchStep
        // ignores this attempt and only laterFunc takes the boot further.
        attempt->waitingOnPlayer = true;
        win->laterFunc = [self, attempt] {
            if (self && self->attempt_ == attempt) self->AppHotUpdateLoader(2);
        };
    };
    LoadError failed = [self, attempt](const std::string& fileUrl, const std::string& error) {
        if (!self || self->attempt_ != attempt) return;
        Debug::LogError(kLoadFail + fileUrl + ": " + error);
        self->failStep(kLoadFail + fileUrl, false);
    };
    hotUpdate->loadClientVersion(read, failed);
}

void ZozeRoot::loadManifestOrVersion(bool manifest) {
    // The manifest is named after the last folder of the root: "a/b/Android" gives
    // "a/b/Android/Android" for step 2, while the version file of step 3 is looked for one level
    // up, in "a/b". The root must not end in a separator, or that last name would be empty.
    const std::string root = slashes(PathUtil::GetWWWPath());
    // Combine turns every backslash into "/" too.
    const std::string url = manifest ? PathUtil::Combine(root, root.substr(root.rfind('/') + 1))
                                     : PathUtil::Combine(root.substr(0, root.rfind('/')), PathUtil::VERSION);
    const int step = manifest ? 2 : 3;
    auto attempt = beginAttempt(step, url);
    // A reference to the member, not a copy: updateProgress and signOfLife poll the request
    // through the member while HotUpdateManager works on the same one.
    std::shared_ptr<engine::WebRequest>& request = manifest ? manifestWWW : versionWWWW;
    request = contentRequest(url);
    request->SendWebRequest();
    engine::Ref<ZozeRoot> self(this);
    LoadComplete loaded = [self, attempt, url, manifest, step](const std::string&) {
        if (!self || self->attempt_ != attempt) return;
        Debug::Log("loaded: " + url);
        (manifest ? self->manifestWWW : self->versionWWWW).reset();
        self->AppHotUpdateLoader(step + 1);
    };
    LoadError failed = [self, attempt, url, manifest](const std::string&, const std::string& error) {
        if (!self || self->attempt_ != attempt) return;
        Debug::LogError(kLoadFail + url + ": " + error);
        (manifest ? self->manifestWWW : self->versionWWWW).reset();
        // A manifest refused against the version file's entry is fetched again first.
        if (!manifest && !self->hotUpdate->ManifestFinish()) self->nowStep = 2;
        self->failStep(kLoadFail + url, true);
    };
    if (manifest)
        hotUpdate->loadManifestFile(loaded, failed, request);
    else
        hotUpdate->loadVersionFile(loaded, failed, request);
}

void ZozeRoot::checkInstall() {
    auto attempt = beginAttempt(7, PathUtil::ANDROID + "_embed");
    engine::Ref<ZozeRoot> self(this);
    LoadComplete ended = [self, attempt](const std::string&) {
        if (!self || self->attempt_ != attempt) return;
        // This makes writeOut write both folders in step 8, whatever the group's record says.
        // Nothing here clears it again, so it also holds for a retry of that step.
        if (self->installPackage && self->installPackage->UpdateFlag) self->ABUpdateFlag = true;
        self->AppHotUpdateLoader(8);
    };
    const int routine = StartCoroutine(installPackage->CheckState(ended));
    // Stored through the local pointer on purpose. Should CheckState finish inside StartCoroutine,
    // attempt_ already belongs to step 8, and the number then goes harmlessly to the old attempt.
    attempt->routine = routine;
}

void ZozeRoot::loadGroup(int step) {
    const std::string group = groupOf(step);
    AssetBundleManager* manager = AssetBundleManager::Instance();
    // A group loaded before in this start failed or was abandoned: its bundles go, so the load
    // fetches each one afresh instead of finding it registered.
    manager->releaseGroup(group);
    // A record left from an earlier try would feed its old figures to the bar and to signOfLife
    // until the first progress callback brings the new one.
    recordOf(step).reset();
    auto attempt = beginAttempt(step, group);
    engine::Ref<ZozeRoot> self(this);
    LoadProgress progress = [self, attempt, step](const std::shared_ptr<AssetBundleLoadData>& record) {
        if (self && self->attempt_ == attempt) self->onGroupProgress(step, record);
    };
    LoadError failed = [self, attempt, step](const std::string& name, const std::string& message) {
        if (self && self->attempt_ == attempt) self->onGroupError(step, name, message);
    };
    manager->LoadAssetBundle(group, group, progress, failed, false);
}

// Returns the member itself by reference, so that callers can replace or clear the record as well
// as read it.
std::shared_ptr<AssetBundleLoadData>& ZozeRoot::recordOf(int step) {
    return step == 8 ? commonLoadInfo : hallLoadInfo;
}
const std::shared_ptr<AssetBundleLoadData>& ZozeRoot::recordOf(int step) const {
    return step == 8 ? commonLoadInfo : hallLoadInfo;
}

// Called for each progress report of the group, not just the last. Most of the work is keeping the
// record and the bar current; the step ends only when the test below lets the call through.
void ZozeRoot::onGroupProgress(int step, const std::shared_ptr<AssetBundleLoadData>& record) {
    recordOf(step) = record;
    touch(attempt_);
    if (record && nowStep == step) showProgress(bandValue(step, *record));
    // The group is complete only when the finished request belongs to the file that the record
    // names as its bundle. A finished request for another file of the group moves the bar and
    // returns here.
    if (!record || !record->www || !record->www->isDone() || record->bundleName != record->nowLoadFile ||
        record->www->downloadProgress() != 1)
        return;
    engine::PlayerPrefs::Save();
    record->www.reset();
    if (step == 8) {
        // The write-out belongs to step 8 because both of its source bundles are in the common
        // group. When it fails, OK runs step 8 again, which releases the group and loads it anew
        // before writing.
        if (std::optional<std::string> failed = writeOut()) {
            Debug::LogError("write fail " + *failed);
            failStep("write fail " + *failed, false);
            return;
        }
    }
    AppHotUpdateLoader(step + 1);
}

void ZozeRoot::onGroupError(int step, const std::string& name, const std::string& message) {
    std::shared_ptr<AssetBundleLoadData>& record = recordOf(step);
    // The record is empty when the error comes before the first progress report, since loadGroup
    // cleared it.
    if (record) record->loadBytes = 0;
    const std::string box = kLoadFail + name + "msg:" + message;
    if (step == 9) Debug::LogError(box);
    failStep(box, true);
}

std::optional<std::string> ZozeRoot::writeOut() {
    const std::string hot = PathUtil::GetHotUpdatePath();
    const std::string tables = PathUtil::LOCALDB_DIRECTORY;
    const std::string scripts = PathUtil::LUA_DIRECTORY;
    // A folder is due when the load changed its bundle or an earlier write-out was never settled.
    // commonLoadInfo is not tested because onGroupProgress has just stored a non-null record
    // there.
    isWriteXML = commonLoadInfo->IsUpdateWriteLocalDB || WriteOutRecord::owed(tables);
    isWriteLua = commonLoadInfo->IsUpdateWriteLuaScript || WriteOutRecord::owed(scripts);
    // With an error_code, exists does not throw and answers false on an error, so a folder that
    // cannot be examined is treated as missing and gets written.
    std::error_code ec;
    if (!fs::exists(PathUtil::Combine(hot, tables), ec)) isWriteXML = true;
    if (!fs::exists(PathUtil::Combine(hot, scripts), ec)) isWriteLua = true;

    struct Folder {
        bool write;
        const char* bundle;
        const char* extension;
        const std::string& dir;
    };
    // With only isWriteLua set, just the scripts are written; with ABUpdateFlag set, both are. The
    // tables go first, and a failure returns at once, leaving the failed folder unsettled.
    const Folder folders[] = {{isWriteXML || ABUpdateFlag, "localdb", ".xml", tables},
                              {isWriteLua || ABUpdateFlag, "luascript", "", scripts}};
    AssetBundleManager* manager = AssetBundleManager::Instance();
    for (const Folder& f : folders) {
        if (!f.write) continue;
        if (std::optional<std::string> failed =
                WriteScriptFile(GameSceneManager::COMMON, f.bundle, f.extension, f.dir))
            return failed;
        // Without its bundle nothing was written: the write-out stays owed.
        if (manager->GetAB(GameSceneManager::COMMON, f.bundle)) WriteOutRecord::settle(f.dir);
    }
    return std::nullopt;
}

std::optional<std::string> ZozeRoot::WriteScriptFile(const std::string& sceneName,
                                                     const std::string& folderName,
                                                     const std::string& extendName,
                                                     const std::string& hotDataDir) {
    // The handler below turns a thrown exception, for instance from the is_directory call without
    // an error_code, into a failure text, so the caller gets one kind of answer and the step can
    // show its box.
    try {
        Debug::Log("WriteScriptFile 1" + sceneName + " " + folderName + " " + extendName);
        const std::optional<std::string> inside =
            PathUtil::CombineInside(PathUtil::GetHotUpdatePath(), hotDataDir);
        if (!inside) return hotDataDir + " msg:the folder lies outside the hot-update folder";
        const std::string folder = *inside;
        Debug::Log("WriteScriptFile 2 begin write " + extendName + ":" + folder);
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            fs::create_directories(folder, ec);
            if (ec || !fs::is_directory(folder))
                return folder + " msg:" + (ec ? ec.message() : "not a folder");
        }
        Debug::Log("WriteScriptFile 3" + folder);

        AssetBundleManager* manager = AssetBundleManager::Instance();
        engine::AssetBundle* bundle = manager ? manager->GetAB(sceneName, folderName) : nullptr;
        // An unloaded bundle is no failure, though the folder may already have been created by
        // now. The caller cannot tell this from a real write by the result, so it asks for the
        // bundle again before settling.
        if (!bundle) return std::nullopt;
        Debug::Log("WriteScriptFile 4ab != null");
        int written = 0;
        std::optional<std::string> failed;
        if (std::optional<TextAssetFailure> cut =
                writeTextAssets(bundle->LoadAllAssets(), folder, extendName, written, MovieAssets::Skip))
            failed = cut->file + " msg:" + cut->reason;
        // Added before the failure is returned, so files from a broken try count too: 3 files in a
        // failed try and 10 in the next leave 13.
        writeOutCount[hotDataDir] += written;
        return failed;
    } catch (const std::exception& e) {
        return hotDataDir + " msg:" + e.what();
    }
}

void ZozeRoot::updateProgress() {
    uikit::ProgressBar* bar = progressBar.get();
    if (!bar) return;
    // Starting from the bar's own value means that a step with nothing to measure, such as 7, or a
    // moment without a request leaves the bar where it stands.
    double value = bar->value();
    switch (nowStep) {
        case 2:
            // Steps 2 and 3 share the first tenth of the bar: a request at 0.5 gives floor(2.5) =
            // 2 in step 2 and 2 + 5 = 7 in step 3.
            if (manifestWWW) value = std::floor(manifestWWW->downloadProgress() * 5);
            break;
        case 3:
            if (versionWWWW) value = std::floor(versionWWWW->downloadProgress() * 5) + 5;
            break;
        case 8:
        case 9: {
            const std::shared_ptr<AssetBundleLoadData>& record = recordOf(nowStep);
            if (!record || !record->www) break;
            // Turns the request's fraction into bytes of the current file, so 1000 bytes at 0.25
            // count as 250. The record must have this before bandValue asks it for the loaded
            // fraction.
            record->countFetched(std::floor(record->nowFileSize * record->www->downloadProgress()));
            value = bandValue(nowStep, *record);
            break;
        }
        default:
            break;
    }
    showProgress(value);
}

void ZozeRoot::showProgress(double value) {
    if (uikit::ProgressBar* bar = progressBar.get()) {
        bar->setMax(100);
        bar->setValue(value);
        // Read back so that the text shows the value the bar really holds, should the bar have
        // limited it. The cast then drops any fraction.
        value = bar->value();
    }
    if (uikit::TextField* text = txtProgress.get())
        text->setText(std::to_string(static_cast<int>(value)) + "%");
}

// The text is only compared with the one of the frame before, so its format is free as long as
// progress changes it. Step 1 has nothing to show and yields an empty string, which leaves its
// time-out to count from the start of the attempt or the last touch.
std::string ZozeRoot::signOfLife() const {
    switch (nowStep) {
        case 2:
        case 3: {
            const std::shared_ptr<engine::WebRequest>& request = nowStep == 2 ? manifestWWW : versionWWWW;
            return request ? std::to_string(request->downloadProgress()) : std::string();
        }
        case 7:
            // Every file the install gets through, written or refused.
            return installPackage ? std::to_string(installPackage->filesInstalled()) + " " +
                                        std::to_string(installPackage->failure().size())
                                  : std::string();
        case 8:
        case 9: {
            const std::shared_ptr<AssetBundleLoadData>& record = recordOf(nowStep);
            if (!record) return {};
            // A missing request is written as -1, which no real progress equals, so the start and
            // the end of a request each count as a change.
            return record->nowLoadFile + " " + std::to_string(record->loadBytes) + " " +
                   std::to_string(record->www ? record->www->downloadProgress() : -1.0f);
        }
        default:
            return {};
    }
}

// Judges the running step once per frame. It does nothing without an attempt, which covers an open
// failure box, and nothing while the update window waits for the player.
void ZozeRoot::watchStep() {
    const std::shared_ptr<Attempt> attempt = attempt_;
    if (!attempt || attempt->step != nowStep || attempt->waitingOnPlayer || !watched(attempt->step)) return;
    const double now = engine::Time::unscaledTime();
    std::string seen = signOfLife();
    if (seen != attempt->seen) {
        attempt->seen = std::move(seen);
        attempt->lastSign = now;
        return;
    }
    const int limit = stepTimeoutSeconds();
    // With a limit of 60 and the last sign at second 12, the step is abandoned in the first frame
    // at or after second 72. A limit of zero or less turns this off.
    if (limit > 0 && now - attempt->lastSign >= limit) abandonStep();
}

void ZozeRoot::abandonStep() {
    const std::shared_ptr<Attempt> attempt = attempt_;
    // Dropped before the requests and bundles are released, so that a callback set off by the
    // release finds its attempt outdated. The local copy keeps the data needed for the log and the
    // box.
    attempt_.reset();
    Debug::LogError("Hot Update Setp:" + std::to_string(attempt->step) + " gave no sign of life for " +
                    std::to_string(stepTimeoutSeconds()) + " s: abandoned");
    bool usageEvent = false;
    switch (attempt->step) {
        case 2:
            // Resetting only gives up this object's pointer, and HotUpdateManager was handed the
            // same request, so the transfer has to be ended explicitly first.
            if (manifestWWW) manifestWWW->Dispose();
            manifestWWW.reset();
            usageEvent = true;
            break;
        case 3:
            if (versionWWWW) versionWWWW->Dispose();
            versionWWWW.reset();
            usageEvent = true;
            break;
        case 7:
            // Zero means that no routine number was stored.
            if (attempt->routine) StopCoroutine(attempt->routine);
            break;
        case 8:
        case 9: {
            // Its fetches go with its bundles; none stays registered as pending.
            if (AssetBundleManager* manager = AssetBundleManager::Instance())
                manager->releaseGroup(groupOf(attempt->step));
            std::shared_ptr<AssetBundleLoadData>& record = recordOf(attempt->step);
            if (record) {
                // The box names the bundle that was being fetched.
                if (!record->nowLoadFile.empty()) attempt->what = record->nowLoadFile;
                record->loadBytes = 0;
            }
            usageEvent = true;
            break;
        }
        default:
            break;
    }
    failStep(kLoadFail + attempt->what + "msg:" + kTimeOut, usageEvent);
}

bool ZozeRoot::embeddedCopyHas(const std::string& group, std::string& why) const {
    // The listing, not the version file: the embedded version file lists every bundle of the host,
    // also those the app does not carry. Read by the install's own rule, so a group counts as
    // carried exactly when the install would copy it.
    const std::optional<std::vector<std::string>> files = InstallZipPackage::listedFiles(why);
    if (!files) return false;
    // The slash keeps groups with a common beginning apart: "slot3_wildafrica/x" matches,
    // "slot3_wildafrica2/x" does not. The search below accepts the prefix only at position 0.
    const std::string prefix = group + "/";
    if (std::any_of(files->begin(), files->end(),
                    [&](const std::string& f) { return f.rfind(prefix, 0) == 0; }))
        return true;
    why = "the app carries no bundle of it";
    return false;
}

// Runs once the steps are through. The application core comes up first, by way of BootCore where
// that service is present and otherwise through AppReg; the data, clock and interface set-up
// follow, and the lobby scene is loaded last.
void ZozeRoot::BootRun() {
    AssetBundleLoader::WRITE_INIT_FILE_TO_HOTUPDATE = false;
    Debug::Log("the BootRun");
    // The toolkit draws with no stage camera of its own: the font is its only setting here.
    uikit::Config::defaultFont = "Droid Sans Fallback";

    if (BootCore* core = services::get<BootCore>())
        core->registerRoot();
    else if (MVC::AppReg* reg = MVC::AppReg::Instance())
        reg->init();
    LocalDB::LocalDBMgr::InstallLocalXMLData();
    if (TimeUtil* clock = TimeUtil::Instance()) clock->StartTick();
    Common::Tip::TipNumberManager::Initialize();
    CommonUIPackage::InstallPackage();

    showProgress(100);

    // Downloaded only when the app carries it; a mark without the files would skip its download.
    std::string why;
    if (embeddedCopyHas(kSlotPackage, why))
        GameDownLocalData::SaveDownFlag(kSlotPackage, 1);
    else
        Debug::LogWarning(kSlotPackage + " is not marked as downloaded: " + why);

    // Must come before LoadScene, which can only load a scene that has been registered.
    if (BootCore* core = services::get<BootCore>()) core->registerScenes();
    if (!engine::Engine::LoadScene(GameSceneManager::HALL_SCENE))
        Debug::LogError("the scene " + GameSceneManager::HALL_SCENE + " is not registered");
    // Also set when LoadScene refused the scene: it tells that the boot run has ended, not that
    // the lobby is showing.
    booted_ = true;
}
