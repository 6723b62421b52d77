/*
 * Drives the package download queue and its controllers against a test host and checks what
 * reaches the player: flags, listeners, notifications, logged events, files on disk and requests
 * made. The fixture builds small bundle chains with configuration rows, and most tests then start
 * a load, let the half-second delay pass, pump until the fetch ends and let a second delay pass
 * for the completion. A background download goes through the queue, which runs one controller and
 * keeps the others waiting, while a direct Loader() call bypasses it and keeps the bundles open.
 * Controllers, queue and facade are process-wide, so they are reset around each test. The last
 * tests cover movie files, the controller cache and the unlock lookup.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BundleHostFixture.h"
#include "assets/AssetBundleManager.h"
#include "assets/GameDownLoaderControler.h"
#include "assets/GameDownLocalData.h"
#include "assets/GameDownQueue.h"
#include "assets/GameSceneManager.h"
#include "assets/WriteOutRecord.h"
#include "config/GameConfigTempProxy.h"
#include "core/AppAlert.h"
#include "core/AppReg.h"
#include "core/MvcFacade.h"
#include "engine/AssetBundle.h"
#include "engine/Engine.h"
#include "player/UserProxy.h"

namespace fs = std::filesystem;
using bundlehost::pumpFrames;
using bundlehost::pumpUntil;
using Names = std::vector<std::string>;

namespace {

// Each name serves as the bundle folder, the main bundle's file name, the scene group and the
// PackageName of a configuration row, so a change here moves all four together.
const std::string kAlpha = "slot3_alpha";
const std::string kBeta = "slot3_beta";
const std::string kGamma = "slot3_gamma";
const std::string kMovie = "slot3_movie";
const std::string kBadMovie = "slot3_badmovie";
const std::string kIconState = "UPDATE_HALL_CAMEICON_STATE";

// What the listeners of one controller heard.
struct Heard {
    // Holds the bundle name, such as slot3_alpha/slot3_alpha.ab, after a real load, but the bare
    // package name when the group was already held and no load record exists.
    Names completes;
    // Bundle name first, message second.
    std::vector<std::pair<std::string, std::string>> errors;
    Names sceneErrors;

    // The three listeners capture this object's address and are not removed again, so a Heard must
    // stay in place for as long as the controller can still call it.
    void listenTo(GameDownLoaderControler* c) {
        c->OnComplete->Add(LoadComplete([this](const std::string& b) { completes.push_back(b); }));
        c->OnError->BundleLoaderErrorAdd(
            LoadError([this](const std::string& b, const std::string& m) { errors.emplace_back(b, m); }));
        c->OnError->LoaderSceneErrorAdd(LoadSceneError([this](const std::shared_ptr<AssetBundleLoadData>& d) {
            sceneErrors.push_back(d ? d->bundleName : "(no record)");
        }));
    }
    bool nothing() const { return completes.empty() && errors.empty() && sceneErrors.empty(); }
};

// Machine packages on the host, each a chain <pkg>.ab -> base.ab -> art.ab (art carries some bulk so
// that a slowed host spreads its fetch over several frames), with their configuration rows.
class GameDownQueueTest : public bundlehost::BundleHostTest {
protected:
    // The order matters: leftovers of an earlier test go first, packages are added before
    // publish(), and loadHotUpdate() then reads what was published.
    void SetUp() override {
        BundleHostTest::SetUp();
        mvc::Facade::Instance().clear();
        GameDownLocalData::reset();
        GameSceneManager::currentScene = GameSceneManager::HALL_SCENE;
        // Entering a machine switches the engine to this scene, so it has to be registered even
        // though it does nothing.
        engine::Engine::registerScene(GameSceneManager::EMPTY_SCENE, [] {});
        addPackage(kAlpha);
        addPackage(kBeta);
        addPackage(kGamma);
        addPackage(kMovie, {{"intro.mp4", "INTRO-MOVIE"}, {"logo.mp4", "LOGO"}});
        // The second movie is called "..", which as a path would lead out of the package's movie
        // folder. The first is harmless, so a test can see that it is not written either.
        addPackage(kBadMovie, {{"ok.mp4", "fine"}, {"..", "ESCAPED"}});
        publish();
        loadHotUpdate();
        games = MVC::AppReg::Instance()->RegisterProxy<LocalDB::GameConfigTempProxy>();
        games->replaceRows(
            {row(101, kAlpha), row(102, kBeta), row(103, kGamma), row(104, kMovie), row(105, kBadMovie)});
        // The fixture itself is the observer's key, and TearDown removes it by the same pair of
        // name and pointer.
        mvc::Facade::Instance().view().RegisterObserver(kIconState, this,
                                                        [this](const mvc::Notification&) { ++iconStates; });
    }

    // Hooks capture locals of the test body by reference, and those are gone by now, so the hooks
    // are removed before anything else is torn down.
    void TearDown() override {
        for (engine::Engine::HookId id : hooks)
            engine::Engine::removeFrameHook(id);
        GameDownLocalData::reset();
        mvc::Facade::Instance().view().RemoveObserver(kIconState, this);
        mvc::Facade::Instance().clear();
        BundleHostTest::TearDown();
    }

    // The scene group is named after the package unless `group` names another.
    void addPackage(const std::string& name, std::vector<std::pair<std::string, std::string>> movies = {},
                    std::optional<std::string> group = std::nullopt) {
        // Only the scene key follows the group. The bundle paths keep the name, so
        // addPackage("odd0", ..., ".") still stores odd0/art.ab but lists it under the scene ".".
        const std::string scene = group.value_or(name);
        const std::string art = name + "/art.ab", base = name + "/base.ab", own = name + "/" + name + ".ab";
        addBundle({art, {}, [](auto& w) { w.addText("art", std::string(48 * 1024, 'a')); }});
        addBundle({base, {art}, [](auto& w) { w.addText("base", "b"); }});
        // The main bundle depends on base.ab, which pulls in art.ab. With movies it also depends
        // on viedo.ab, so loading the main bundle brings in the whole group.
        std::vector<std::string> deps{base};
        // Movies go into their bundle as the content builder puts them: as video assets.
        if (!movies.empty()) {
            const std::string viedo = name + "/viedo.ab";
            // The movies are captured by value, so the builder does not depend on the lifetime of
            // the parameter.
            addBundle({viedo, {}, [movies](auto& w) {
                           for (const auto& [file, bytes] : movies)
                               w.addVideo(file, bytes);
                       }});
            addScene(scene, "viedo", viedo);
            deps.push_back(viedo);
        }
        addBundle({own, deps, [](auto& w) { w.addText("main", "m"); }});
        addScene(scene, "art", art);
        addScene(scene, "base", base);
        // The main bundle is listed under the group's own name, which is why the failure test asks
        // the manager about the folders art, base and the package name.
        addScene(scene, scene, own);
    }

    // The level and VIP needs default to 0. Only the unlock test sets them.
    static std::shared_ptr<const LocalDB::GameConfigTempData> row(int id, std::string package,
                                                                  int needLevel = 0, int needVip = 0) {
        auto r = std::make_shared<LocalDB::GameConfigTempData>();
        r->GameID = id;
        r->PackageName = std::move(package);
        r->NeedLevel = needLevel;
        r->NeedVipLevel = needVip;
        return r;
    }

    // A tap on a lobby entry: a background download through the queue.
    static GameDownLoaderControler* tap(const std::string& package) {
        // The cache returns the same controller for a package each time, so a second tap acts on
        // the one that is already waiting or running.
        GameDownLoaderControler* c = GameDownLocalData::GetDownByName(package);
        // The mode has to be set before Loader(), because it decides whether the bundles stay open
        // afterwards. It sticks to the controller until changed, so a later entry must clear it.
        c->IsDownLoaderMode = true;
        // Queued before Loader() is called, so that Loader() on a controller that has to wait
        // starts nothing: it stays not loading with isWaitFlag set.
        GameDownQueue::instance().AddToQueue(c);
        c->Loader();
        return c;
    }
    // Past the controller's half-second delays (the group load, the completion send).
    static void passDelay() { engine::Engine::advance(0.6); }
    // Ends on success and on failure alike, so callers check IsComplete() or the listeners next.
    // On success the completion has not been sent yet at this point.
    static bool fetchEnds(const GameDownLoaderControler* c) {
        return pumpUntil([&] { return !c->IsLoading(); });
    }

    // The groups whose bundles the host was asked for, in order, a run of one group counted once.
    Names groupsFetched() {
        Names groups;
        for (const auto& r : server->requests()) {
            if (!r.path.ends_with(".ab")) continue;
            // 24 is the length of "StreamingAssets/Android/", so this keeps what follows it:
            // .../StreamingAssets/Android/slot3_alpha/base.ab becomes slot3_alpha/base.ab, and the
            // group is slot3_alpha.
            const std::string inRoot = r.path.substr(r.path.find("StreamingAssets/Android/") + 24);
            const std::string group = inRoot.substr(0, inRoot.find('/'));
            // Only neighbours are merged: requests for alpha, alpha, beta, alpha give alpha, beta,
            // alpha. Two downloads running side by side would therefore show up as repeated names.
            if (groups.empty() || groups.back() != group) groups.push_back(group);
        }
        return groups;
    }
    size_t bundleRequests() {
        size_t n = 0;
        for (const auto& r : server->requests())
            n += r.path.ends_with(".ab");
        return n;
    }
    // Must match the path the host serves, asset version included, or a fault set on it would hit
    // no file.
    std::string hostPath(const std::string& bundleName) {
        return "/Android/" + AppConst::assetVer + "/StreamingAssets/Android/" + bundleName;
    }
    // The pair is (downloaded, downloading): (0, 1) while a load runs, (1, 0) once it succeeded,
    // (0, 0) after a failure or after a stopped first load.
    static std::pair<int, int> flags(const std::string& package) {
        return {GameDownLocalData::GetDownFlag(package), GameDownLocalData::GameDowningFlag(package)};
    }
    // Event 1108 is logged with another label than the rest: events(1108, 101) looks for "usage
    // event 1108: downloadsuccess=101", events(1113, 101) for "usage event 1113: GameId=101".
    int events(int code, int gameId) {
        return countLogged("usage event " + std::to_string(code) + ": " +
                           (code == 1108 ? "downloadsuccess=" : "GameId=") + std::to_string(gameId));
    }
    // A missing file reads as an empty string, so comparing with the expected bytes also proves
    // that the file exists.
    static std::string contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static fs::path movieRoot() { return fs::path(PathUtil::GetHotUpdatePath()) / "ViedoAssets"; }
    // Looks at the package's main bundle only, not at art.ab or base.ab.
    static bool groupOpen(const std::string& package) {
        return engine::AssetBundle::GetLoaded(package + "/" + package + ".ab") != nullptr;
    }

    LocalDB::GameConfigTempProxy* games = nullptr;
    int iconStates = 0;
    // Ids of frame hooks a test has added. They are kept here so that TearDown removes them even
    // when an assertion ends the test early.
    std::vector<engine::Engine::HookId> hooks;
};

}  // namespace

// Three packages are tapped at once while the first is throttled. The host's request order proves
// that they ran one after another, and a frame hook samples the progress of the active one.
TEST_F(GameDownQueueTest, RunsOneDownloadAtATimeInOrderAndReportsProgress) {
    // The first package's files come slowly, so its progress shows over many frames.
    for (const char* file : {"/art.ab", "/base.ab"})
        server->setFault(hostPath(kAlpha + file), {.bytesPerSecond = 400 * 1024});
    std::vector<std::pair<std::string, double>> progress;  // package, loadBytes / totalBytes
    hooks.push_back(engine::Engine::addFrameHook(
        engine::FramePhase::BeforeUpdate,
        [&] {
            for (GameDownLoaderControler* c : GameDownQueue::instance().queueList) {
                c->OnUpdateProgress();
                // There is no load record before the group load begins, and a total of 0 would
                // make the share meaningless, so both are checked before dividing.
                if (c->loadInfo && c->loadInfo->totalBytes > 0)
                    progress.emplace_back(c->GameScene(), c->loadInfo->loadBytes / c->loadInfo->totalBytes);
            }
        },
        100));

    Heard heard[3];
    GameDownLoaderControler* alpha = tap(kAlpha);
    // Listening after the tap misses nothing, since no engine time passes between the two calls.
    heard[0].listenTo(alpha);
    GameDownLoaderControler* beta = tap(kBeta);
    heard[1].listenTo(beta);
    GameDownLoaderControler* gamma = tap(kGamma);
    heard[2].listenTo(gamma);
    // Tapped again, waiting or active, nothing is queued twice.
    tap(kBeta);
    tap(kAlpha);
    auto& queue = GameDownQueue::instance();
    // The first tap goes straight to the active list and the later ones wait in tap order. The
    // repeated taps of beta and alpha changed neither list.
    EXPECT_EQ(queue.queueList, (std::vector<GameDownLoaderControler*>{alpha}));
    EXPECT_EQ(queue.awaitList, (std::vector<GameDownLoaderControler*>{beta, gamma}));
    EXPECT_TRUE(alpha->IsLoading());
    EXPECT_FALSE(beta->IsLoading() || gamma->IsLoading());
    EXPECT_TRUE(beta->isWaitFlag && gamma->isWaitFlag);
    EXPECT_EQ(flags(kAlpha), std::make_pair(0, 1));

    passDelay();
    ASSERT_TRUE(fetchEnds(alpha));
    EXPECT_EQ(groupsFetched(), Names{kAlpha});  // the others wait for it
    EXPECT_TRUE(alpha->IsComplete());
    EXPECT_EQ(flags(kAlpha), std::make_pair(1, 0));
    // The main bundle is closed again although the flags already say downloaded: the files are on
    // disk, not in memory.
    EXPECT_FALSE(groupOpen(kAlpha));          // download only: nothing of it stays in memory
    EXPECT_TRUE(heard[0].completes.empty());  // sent half a second later
    passDelay();
    EXPECT_EQ(heard[0].completes, Names{kAlpha + "/" + kAlpha + ".ab"});
    // Sending a completion is also what starts the next controller, so each round begins with it
    // active. The first delay covers its group load, the second its completion and the hand-over.
    for (GameDownLoaderControler* next : {beta, gamma}) {
        EXPECT_FALSE(next->isWaitFlag);
        EXPECT_EQ(queue.queueList, (std::vector<GameDownLoaderControler*>{next}));
        passDelay();
        ASSERT_TRUE(fetchEnds(next));
        passDelay();
    }
    EXPECT_EQ(groupsFetched(), (Names{kAlpha, kBeta, kGamma}));
    EXPECT_TRUE(queue.queueList.empty() && queue.awaitList.empty());
    for (int i = 0; i < 3; ++i) {
        const std::string package = std::vector<std::string>{kAlpha, kBeta, kGamma}[i];
        EXPECT_EQ(heard[i].completes, Names{package + "/" + package + ".ab"}) << package;
        EXPECT_TRUE(heard[i].errors.empty() && heard[i].sceneErrors.empty()) << package;
        EXPECT_EQ(flags(package), std::make_pair(1, 0)) << package;
    }
    // Start and end of each load.
    EXPECT_EQ(iconStates, 6);

    // The slowed package showed its progress: rising, partial on the way, never past the whole.
    std::vector<double> alphaProgress;
    for (const auto& [package, share] : progress)
        if (package == kAlpha) alphaProgress.push_back(share);
    ASSERT_FALSE(alphaProgress.empty());
    int partial = 0;
    for (size_t i = 0; i < alphaProgress.size(); ++i) {
        // The small margin allows for rounding in the division of doubles.
        EXPECT_LE(alphaProgress[i], 1.0 + 1e-9);
        if (i > 0) {
            EXPECT_GE(alphaProgress[i], alphaProgress[i - 1]);
        }
        // Counts samples strictly between 5% and 95%. One is enough to show that progress does not
        // jump from nothing to the whole.
        partial += alphaProgress[i] > 0.05 && alphaProgress[i] < 0.95;
    }
    EXPECT_GT(partial, 0);
}

// Takes one package through three loads: a first download, a load while the manager still holds
// the group, and a load from disk after release. Only the first may be reported.
TEST_F(GameDownQueueTest, AFirstDownloadIsReportedOnceAndAHeldPackageCompletesWithoutAFetch) {
    // The first load enters the machine: the engine drops the lobby scene, the group stays loaded.
    Heard heard;
    GameDownLoaderControler* alpha = GameDownLocalData::GetDownByName(kAlpha);
    heard.listenTo(alpha);
    // Called without tap(), so the controller is neither queued nor in download mode.
    alpha->Loader();
    EXPECT_EQ(engine::Engine::activeSceneName(), GameSceneManager::EMPTY_SCENE);
    EXPECT_EQ(flags(kAlpha), std::make_pair(0, 1));
    passDelay();
    ASSERT_TRUE(fetchEnds(alpha));
    passDelay();
    ASSERT_EQ(heard.completes.size(), 1u);
    EXPECT_TRUE(groupOpen(kAlpha));
    EXPECT_EQ(flags(kAlpha), std::make_pair(1, 0));
    EXPECT_EQ(events(1113, 101), 1);
    EXPECT_EQ(events(1108, 101), 1);

    // Held by the bundle manager: completes without a fetch, and is marked even when it was not;
    // nothing was downloaded, so nothing is reported.
    GameDownLocalData::SaveDownFlag(kAlpha, 0);
    // The flags are set to the wrong values (0, 1) on purpose, so that (1, 0) below can only come
    // from Loader().
    GameDownLocalData::SaveDowningFlag(kAlpha, 1);
    const size_t fetches = bundleRequests();
    const int sent = iconStates;
    alpha->Loader();
    // Checked without pumping a frame: with the group held, Loader() settles the flags and the
    // state before it returns. Only the completion still takes the half second.
    EXPECT_EQ(flags(kAlpha), std::make_pair(1, 0));
    EXPECT_FALSE(alpha->IsLoading());
    EXPECT_TRUE(alpha->IsComplete());
    // One notification instead of the two of a load that fetches.
    EXPECT_EQ(iconStates, sent + 1);
    passDelay();
    ASSERT_EQ(heard.completes.size(), 2u);
    EXPECT_EQ(heard.completes.back(), kAlpha);  // no load record: named after the package
    EXPECT_EQ(bundleRequests(), fetches);
    EXPECT_EQ(events(1108, 101), 1);

    // Released and downloaded again in the background: loaded from the copies on disk, not reported.
    AssetBundleManager::Instance()->DisposeAndUnLoadAll(kAlpha);
    tap(kAlpha);
    passDelay();
    ASSERT_TRUE(fetchEnds(alpha));
    passDelay();
    EXPECT_EQ(heard.completes.size(), 3u);
    // With the group released the manager cannot answer from memory, so an unchanged request count
    // means that the stored copies were used.
    EXPECT_EQ(bundleRequests(), fetches);
    EXPECT_EQ(events(1113, 101), 1);
    EXPECT_EQ(events(1108, 101), 1);
}

// How a fetch of the first package fails.
struct Fault {
    // Becomes the last part of the test's name, so it must be unique and hold only characters that
    // googletest accepts there.
    const char* name;
    const char* file;  // in the package's folder
    bool drop;         // taken off the host (404), else served with the fault
    // Used only when drop is false.
    testserver::FileFault fault;
};

class GameDownFailureTest : public GameDownQueueTest, public testing::WithParamInterface<Fault> {};

// Breaks one file of alpha's chain while beta waits, then checks the clean-up, the hand-over to
// beta and a second attempt at alpha. The same expectations hold whichever link of the chain
// fails.
TEST_P(GameDownFailureTest, ClearsTheFlagsTellsBothErrorListsAndStartsTheNextOne) {
    const Fault& f = GetParam();
    const std::string bundle = kAlpha + "/" + f.file;
    if (f.drop)
        dropFromHost(bundle);
    else
        server->setFault(hostPath(bundle), f.fault);

    Heard heard, next;
    GameDownLoaderControler* alpha = tap(kAlpha);
    heard.listenTo(alpha);
    GameDownLoaderControler* beta = tap(kBeta);
    next.listenTo(beta);
    passDelay();
    ASSERT_TRUE(fetchEnds(alpha));

    EXPECT_FALSE(alpha->IsComplete());
    EXPECT_EQ(flags(kAlpha), std::make_pair(0, 0));
    // The scene error names the package's main bundle whichever file failed: a missing
    // slot3_alpha/art.ab is still reported as slot3_alpha/slot3_alpha.ab.
    EXPECT_EQ(heard.sceneErrors, Names{kAlpha + "/" + kAlpha + ".ab"});
    ASSERT_EQ(heard.errors.size(), 1u);
    // Only the presence of a message is checked, so the faults may word it differently.
    EXPECT_FALSE(heard.errors[0].second.empty());
    EXPECT_TRUE(heard.completes.empty());
    EXPECT_EQ(events(1114, 101), 1);
    EXPECT_EQ(alpha->loadInfo, nullptr);
    // The whole group is released, so the next tap loads it anew.
    for (const std::string& folder : {std::string("art"), std::string("base"), kAlpha})
        EXPECT_FALSE(AssetBundleManager::Instance()->IsLoading(kAlpha, folder)) << folder;
    // Counted before beta's half-second wait has run, so the total is still 2 although beta
    // already counts as loading.
    EXPECT_EQ(iconStates, 2);

    // The next one started at once and completes.
    EXPECT_EQ(GameDownQueue::instance().queueList, (std::vector<GameDownLoaderControler*>{beta}));
    // No passDelay() lies between alpha's failure and this check: a failure hands the queue on
    // directly, whereas a success does so only with its delayed completion.
    EXPECT_TRUE(beta->IsLoading());
    passDelay();
    ASSERT_TRUE(fetchEnds(beta));
    passDelay();
    EXPECT_EQ(next.completes.size(), 1u);
    EXPECT_TRUE(heard.completes.empty());

    // With the host mended the failed package loads on a new tap.
    server->clearFaults();
    // Clearing the faults does not bring back a file that was taken off the host, so that case
    // needs its own step.
    if (f.drop) restoreOnHost(bundle);
    tap(kAlpha);
    passDelay();
    ASSERT_TRUE(fetchEnds(alpha));
    passDelay();
    EXPECT_EQ(heard.completes.size(), 1u);
    EXPECT_EQ(flags(kAlpha), std::make_pair(1, 0));
    // Still the one report from the failure. The successful retry adds none.
    EXPECT_EQ(events(1114, 101), 1);
}

// The faults are spread over the chain: art.ab at its end, base.ab in the middle and the main
// bundle at its head.
INSTANTIATE_TEST_SUITE_P(
    GameDownFaults, GameDownFailureTest,
    testing::Values(Fault{"MissingDependency", "art.ab", true, {}},
                    Fault{"ServerErrorOnItsOwnBundle", "slot3_alpha.ab", false, {.status = 500}},
                    Fault{"CutTransfer", "base.ab", false, {.truncateAfter = 10}},
                    Fault{"CorruptBytes", "art.ab", false, {.corruptAt = 200}}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// Disposing of the queue does not stop a load. It empties both lists and clears the waiting flags,
// so alpha runs to its end but no longer has a successor to start.
TEST_F(GameDownQueueTest, DisposeForgetsTheQueueAndClearsTheWaitingFlags) {
    Heard heard;
    GameDownLoaderControler* alpha = tap(kAlpha);
    heard.listenTo(alpha);
    GameDownLoaderControler* beta = tap(kBeta);
    ASSERT_TRUE(beta->isWaitFlag);

    GameDownQueue::instance().Dispose();
    EXPECT_TRUE(GameDownQueue::instance().queueList.empty());
    EXPECT_TRUE(GameDownQueue::instance().awaitList.empty());
    EXPECT_FALSE(beta->isWaitFlag);

    // The running load still ends and tells its own listeners; it starts nothing.
    passDelay();
    ASSERT_TRUE(fetchEnds(alpha));
    passDelay();
    EXPECT_EQ(heard.completes.size(), 1u);
    EXPECT_FALSE(beta->IsLoading());
    // Beta's files were not requested, so it was not started behind the queue's back either.
    EXPECT_EQ(groupsFetched(), Names{kAlpha});

    // The one that was waiting loads when asked again.
    tap(kBeta);
    // With both lists empty, beta becomes active on the tap itself instead of waiting.
    EXPECT_TRUE(beta->IsLoading());
    passDelay();
    ASSERT_TRUE(fetchEnds(beta));
    EXPECT_EQ(flags(kBeta), std::make_pair(1, 0));
}

// Stops a load at two points, before any request and in the middle of one, and expects silence
// both times: no completion, no error and no failure event. A load after that must still work.
TEST_F(GameDownQueueTest, StopLoadEndsARunningLoadAndNothingIsSentForIt) {
    Heard heard;
    GameDownLoaderControler* alpha = tap(kAlpha);
    heard.listenTo(alpha);
    GameDownLoaderControler* beta = tap(kBeta);

    // Stopped in its half-second wait, as a logout does (the queue disposed with it): nothing is
    // fetched, and the one waiting does not start.
    alpha->StopLoad();
    EXPECT_FALSE(alpha->IsLoading());
    EXPECT_EQ(flags(kAlpha), std::make_pair(0, 0));
    EXPECT_TRUE(GameDownQueue::instance().queueList.empty());
    // This has to come before the next frame: after a stop the queue starts the first waiting
    // controller on the following frame, and disposing first is what keeps beta from loading.
    GameDownQueue::instance().Dispose();
    EXPECT_FALSE(beta->isWaitFlag);
    passDelay();
    // The extra frames give a fetch that was wrongly left scheduled the chance to show itself.
    pumpFrames(20);
    EXPECT_EQ(bundleRequests(), 0u);
    EXPECT_TRUE(heard.nothing());
    EXPECT_FALSE(beta->IsLoading());

    // Stopped while a fetch hangs on the host: the fetch is released with the group.
    server->setFault(hostPath(kAlpha + "/base.ab"), {.stall = true, .stallAfter = 16});
    tap(kAlpha);
    passDelay();
    // Waits until art.ab is done and base.ab is the current file. That one stalls after 16 bytes,
    // so the stop is sure to hit a running request.
    ASSERT_TRUE(
        pumpUntil([&] { return alpha->loadInfo && alpha->loadInfo->nowLoadFile == kAlpha + "/base.ab"; }));
    // Kept in a pointer of its own, because StopLoad() drops the load record and the request could
    // not be examined through it afterwards.
    const std::shared_ptr<engine::WebRequest> hanging = alpha->loadInfo->www;
    ASSERT_NE(hanging, nullptr);
    const int sent = iconStates;
    alpha->StopLoad();
    EXPECT_FALSE(alpha->IsLoading());
    EXPECT_EQ(alpha->loadInfo, nullptr);
    EXPECT_EQ(flags(kAlpha), std::make_pair(0, 0));
    EXPECT_TRUE(GameDownQueue::instance().queueList.empty());
    EXPECT_FALSE(AssetBundleManager::Instance()->IsLoading(kAlpha, "base"));
    passDelay();
    pumpFrames(50);
    EXPECT_TRUE(hanging->isDone());
    EXPECT_TRUE(heard.nothing());
    // A stop sends no icon notification, unlike a load that ends by itself.
    EXPECT_EQ(iconStates, sent);
    EXPECT_EQ(events(1114, 101), 0);

    // It can be loaded again.
    server->clearFaults();
    tap(kAlpha);
    passDelay();
    ASSERT_TRUE(fetchEnds(alpha));
    passDelay();
    EXPECT_EQ(heard.completes.size(), 1u);
    EXPECT_TRUE(heard.errors.empty());
}

// The downloaded flag drops to 0 while a reload runs, so a stop has to put the old 1 back. Without
// that the next load would count as a first download and be reported as events 1113 and 1108.
TEST_F(GameDownQueueTest, AStoppedLoadOfAPackageDownloadedBeforeLeavesItMarkedDownloaded) {
    GameDownLocalData::SaveDownFlag(kAlpha, 1);
    GameDownLoaderControler* alpha = tap(kAlpha);
    EXPECT_EQ(flags(kAlpha), std::make_pair(0, 1));
    alpha->StopLoad();
    EXPECT_EQ(flags(kAlpha), std::make_pair(1, 0));

    // So the next load is a reload, not a first download.
    tap(kAlpha);
    passDelay();
    ASSERT_TRUE(fetchEnds(alpha));
    EXPECT_TRUE(alpha->IsComplete());
    EXPECT_EQ(events(1113, 101), 0);
    EXPECT_EQ(events(1108, 101), 0);
}

// After a stop the active list is empty until the next frame. The test covers both ways out of
// that gap: the queue promotes the first waiting controller itself, or a tap on a waiting one
// promotes it earlier.
TEST_F(GameDownQueueTest, StoppingTheActiveDownloadLetsTheWaitingOnesGoOn) {
    auto& queue = GameDownQueue::instance();
    using List = std::vector<GameDownLoaderControler*>;
    GameDownLoaderControler* alpha = tap(kAlpha);
    GameDownLoaderControler* beta = tap(kBeta);
    GameDownLoaderControler* gamma = tap(kGamma);

    // A machine switch given up: the first one waiting starts on the next frame.
    alpha->StopLoad();
    pumpFrames(1);
    EXPECT_EQ(queue.queueList, List{beta});
    EXPECT_EQ(queue.awaitList, List{gamma});
    EXPECT_TRUE(beta->IsLoading());
    EXPECT_FALSE(beta->isWaitFlag);

    // Stopped again, and the one waiting tapped before its turn: it is the active one and loads.
    beta->StopLoad();
    // Gamma is still in the waiting list here. The tap must move it to the active list rather than
    // leave it waiting behind an empty slot.
    tap(kGamma);
    EXPECT_TRUE(gamma->IsLoading());
    EXPECT_FALSE(gamma->isWaitFlag);
    EXPECT_EQ(queue.queueList, List{gamma});
    EXPECT_TRUE(queue.awaitList.empty());
    tap(kAlpha);
    // Gives the pending hand-over from beta's stop its frame. The slot is already taken by gamma,
    // so alpha must stay in the waiting list.
    pumpFrames(1);
    EXPECT_EQ(queue.queueList, List{gamma});
    EXPECT_EQ(queue.awaitList, List{alpha});

    // The queue goes on after it as ever.
    passDelay();
    ASSERT_TRUE(fetchEnds(gamma));
    passDelay();
    EXPECT_TRUE(alpha->IsLoading());
    passDelay();
    ASSERT_TRUE(fetchEnds(alpha));
    passDelay();
    EXPECT_TRUE(queue.queueList.empty() && queue.awaitList.empty());
    // Beta is absent, and alpha appears only for its second tap: both were stopped within the
    // half-second wait, before any request went out.
    EXPECT_EQ(groupsFetched(), (Names{kGamma, kAlpha}));
    EXPECT_EQ(flags(kGamma), std::make_pair(1, 0));
    EXPECT_EQ(flags(kAlpha), std::make_pair(1, 0));
}

// A download that has finished but not yet announced itself is turned into an entry. The pending
// completion must be dropped, and a single one is sent once the bundles are really open.
TEST_F(GameDownQueueTest, EnteringAMachineBeforeItsDownloadsCompletionIsSentWaitsForTheNewLoad) {
    Heard heard;
    GameDownLoaderControler* alpha = tap(kAlpha);
    heard.listenTo(alpha);
    GameDownLoaderControler* beta = tap(kBeta);
    passDelay();
    ASSERT_TRUE(fetchEnds(alpha));
    ASSERT_TRUE(alpha->IsComplete());
    ASSERT_FALSE(groupOpen(kAlpha));

    // The player enters it within the half second before the download's completion is sent: that
    // completion would enter a machine whose bundles are not loaded.
    alpha->IsDownLoaderMode = false;
    // The files are on disk, but the download closed its bundles, so this starts a real load and
    // IsComplete() turns false again.
    alpha->Loader();
    EXPECT_TRUE(alpha->IsLoading());
    EXPECT_FALSE(alpha->IsComplete());
    // Runs past the moment at which the download's own completion was due.
    passDelay();
    EXPECT_TRUE(heard.completes.empty());
    EXPECT_TRUE(beta->isWaitFlag);  // nor does the queue move on

    ASSERT_TRUE(fetchEnds(alpha));
    EXPECT_TRUE(groupOpen(kAlpha));
    passDelay();
    // Exactly one entry: the completion of the download was replaced, not added to.
    EXPECT_EQ(heard.completes, Names{kAlpha + "/" + kAlpha + ".ab"});
    EXPECT_TRUE(beta->IsLoading());
}

TEST_F(GameDownQueueTest, ControllersForgottenMidLoadAreCalledNoMore) {
    // One waits for its group load, one is fetching (its host hangs), one writes out its movies.
    server->setFault(hostPath(kAlpha + "/art.ab"), {.stall = true, .stallAfter = 16});
    GameDownLoaderControler* alpha = tap(kAlpha);
    GameDownLoaderControler* movie = GameDownLocalData::GetDownByName(kMovie);
    // Not queued, so it can run beside alpha, which occupies the queue's active slot with its
    // hanging fetch.
    movie->Loader();
    passDelay();
    const std::string movieBundle = kMovie + "/" + kMovie + ".ab";
    ASSERT_TRUE(pumpUntil([&] {
        // The record names the last bundle of the group but has no request any more: fetching is
        // over, and the load goes on with the movies.
        return movie->loadInfo && movie->loadInfo->nowLoadFile == movieBundle && !movie->loadInfo->www;
    }));
    ASSERT_TRUE(alpha->IsLoading() && movie->IsLoading());
    // Started last and given no time, so it is still inside its half-second wait when everything
    // is reset.
    GameDownLocalData::GetDownByName(kBeta)->Loader();
    const int sent = iconStates;

    // The cache that hands out the controllers is empty after this, so alpha and movie must not be
    // used below.
    GameDownLocalData::reset();
    EXPECT_TRUE(GameDownLocalData::cacheDict().empty());
    EXPECT_TRUE(GameDownQueue::instance().queueList.empty());
    passDelay();
    // Long enough for a leftover timer, fetch or file write to act on a forgotten controller. An
    // unchanged notification count and a missing movie folder show that none did.
    pumpFrames(200);
    passDelay();
    EXPECT_EQ(iconStates, sent);
    EXPECT_FALSE(fs::exists(fs::path(PathUtil::GetHotUpdatePath()) / "ViedoAssets" / kMovie));
}

// Three entries in turn: one that writes its movies, one with a file name that leaves the folder,
// and one whose movie bundle cannot be opened and waits for the player's answer.
TEST_F(GameDownQueueTest, EnteringAMachineWritesItsMovieFilesInsideTheirFolderOnly) {
    const fs::path movies = fs::path(PathUtil::GetHotUpdatePath()) / "ViedoAssets";
    Heard heard;
    GameDownLoaderControler* movie = GameDownLocalData::GetDownByName(kMovie);
    heard.listenTo(movie);
    movie->Loader();
    passDelay();
    ASSERT_TRUE(fetchEnds(movie));
    passDelay();
    ASSERT_EQ(heard.completes, Names{kMovie + "/" + kMovie + ".ab"})
        << (heard.errors.empty() ? "" : heard.errors[0].second);
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(movies / kMovie / "intro.mp4"), "INTRO-MOVIE");
    EXPECT_EQ(read(movies / kMovie / "logo.mp4"), "LOGO");
    // The .part folder beside the target must be gone after a success, and further down after a
    // refusal too.
    EXPECT_FALSE(fs::exists(movies / (kMovie + ".part")));
    EXPECT_EQ(engine::AssetBundle::GetLoaded(kMovie + "/viedo.ab"), nullptr);  // unloaded once written

    // A movie named to leave its folder fails the load and writes nothing.
    Heard bad;
    GameDownLoaderControler* badMovie = GameDownLocalData::GetDownByName(kBadMovie);
    bad.listenTo(badMovie);
    badMovie->Loader();
    passDelay();
    ASSERT_TRUE(fetchEnds(badMovie));
    EXPECT_TRUE(bad.completes.empty());
    ASSERT_EQ(bad.errors.size(), 1u);
    // The listener error names the movie bundle itself.
    EXPECT_EQ(bad.errors[0].first, kBadMovie + "/viedo.ab");
    EXPECT_NE(bad.errors[0].second.find("refused"), std::string::npos) << bad.errors[0].second;
    EXPECT_EQ(bad.sceneErrors.size(), 1u);
    EXPECT_EQ(flags(kBadMovie), std::make_pair(0, 0));
    EXPECT_FALSE(fs::exists(movies / kBadMovie));
    EXPECT_FALSE(fs::exists(movies / (kBadMovie + ".part")));
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            // Compares whole files. The bundle that carries these bytes is longer than them, so
            // only a movie that was really written out could match, wherever it landed.
            EXPECT_NE(read(entry.path()), "ESCAPED") << entry.path();
        }
    }

    // A movie bundle that does not open (one of its name is open already) is the box; its OK in the
    // lobby fails the load.
    fs::remove_all(movies / kMovie);
    // Without the release the manager would still hold the group and complete at once, and the
    // movie step would not be reached.
    AssetBundleManager::Instance()->DisposeAndUnLoadAll(kMovie);
    GameDownLocalData::SaveDownFlag(kMovie, 0);
    // Takes the bundle's name, so that opening the stored copy under the same name fails.
    engine::AssetBundle::Create(kMovie + "/viedo.ab");
    AppAlert::Callback ok;
    // Instead of showing a box, the presenter records its text and keeps the OK callback, which
    // lets the test decide when the player answers.
    AppAlert::setPresenter({[&](const std::string& text, AppAlert::Callback onOk, AppAlert::Callback) {
                                alerts.push_back(text);
                                ok = std::move(onOk);
                            },
                            {}});
    movie->Loader();
    passDelay();
    // Also stops when the load ends without a box, so that the mistake shows in the next assertion
    // and not as a timeout.
    ASSERT_TRUE(pumpUntil([&] { return static_cast<bool>(ok) || !movie->IsLoading(); }));
    ASSERT_EQ(alerts, Names{"failed to load the video file: " + kMovie + "/viedo.ab"});
    EXPECT_TRUE(movie->IsLoading());  // until the box is answered
    ok();
    // Checked without a frame in between: the answer itself ends the load.
    EXPECT_FALSE(movie->IsLoading());
    EXPECT_EQ(heard.errors,
              (std::vector<std::pair<std::string, std::string>>{{kMovie + "/viedo.ab", "read file fail"}}));
    // Still the one from the first entry of this machine.
    EXPECT_EQ(heard.completes.size(), 1u);
    EXPECT_EQ(flags(kMovie), std::make_pair(0, 0));
    EXPECT_FALSE(fs::exists(movies / kMovie));
}

// A background download only stores the new movie bundle and records that its files are owed. The
// next entry writes them out and clears that record, even though nothing has to be fetched then.
TEST_F(GameDownQueueTest, MovieFilesDownloadedInTheBackgroundReplaceTheOldFolderWhenTheMachineIsEntered) {
    const fs::path folder = movieRoot() / kMovie;
    const std::string owedMark = "ViedoAssets/" + kMovie;
    Heard heard;
    GameDownLoaderControler* movie = GameDownLocalData::GetDownByName(kMovie);
    heard.listenTo(movie);
    auto enter = [&] {
        // A tap leaves the controller in download mode, so each entry resets it first.
        movie->IsDownLoaderMode = false;
        movie->Loader();
        passDelay();
        // An ASSERT inside a lambda leaves only the lambda, not the test, which is why the results
        // are checked again after each call.
        ASSERT_TRUE(fetchEnds(movie));
        passDelay();
        ASSERT_FALSE(movie->IsLoading());
    };
    enter();
    ASSERT_EQ(contents(folder / "intro.mp4"), "INTRO-MOVIE");
    EXPECT_FALSE(WriteOutRecord::owed(owedMark));

    // A new build of the movies, fetched by a download only: stored, owed, nothing written yet.
    const std::string viedo = kMovie + "/viedo.ab";
    // The old entries leave both the version list and the manifest before the bundle is added
    // again, otherwise two builds would be listed under one name.
    std::erase_if(version.files, [&](const VersionFileInfo& f) { return f.bundleName == viedo; });
    std::erase_if(manifest, [&](const auto& e) { return e.bundle == viedo; });
    addBundle({viedo, {}, [](auto& w) {
                   w.addVideo("intro.mp4", "INTRO-2");
                   w.addVideo("credits.mp4", "CREDITS");
               }});
    publish();
    loadHotUpdate();
    AssetBundleManager::Instance()->DisposeAndUnLoadAll(kMovie);
    const size_t before = server->requests().size();
    tap(kMovie);
    passDelay();
    ASSERT_TRUE(fetchEnds(movie));
    passDelay();
    // Only the changed bundle is fetched. The other files of the group are unchanged and come from
    // disk.
    EXPECT_EQ(bundleFetchesSince(before), Names{viedo});
    EXPECT_TRUE(WriteOutRecord::owed(owedMark));
    EXPECT_EQ(contents(folder / "intro.mp4"), "INTRO-MOVIE");

    // Entered, the stored copy is read (not fetched) and its movies replace the old folder.
    const size_t fetched = server->requests().size();
    enter();
    EXPECT_EQ(bundleFetchesSince(fetched), Names{});
    EXPECT_EQ(contents(folder / "intro.mp4"), "INTRO-2");
    EXPECT_EQ(contents(folder / "credits.mp4"), "CREDITS");
    // Belonged to the old build only. Its absence shows that the folder is replaced as a whole and
    // not merged file by file.
    EXPECT_FALSE(fs::exists(folder / "logo.mp4"));
    EXPECT_FALSE(WriteOutRecord::owed(owedMark));
    // The first entry, the background download and the second entry.
    EXPECT_EQ(heard.completes.size(), 3u);
    EXPECT_TRUE(heard.errors.empty());
}

// Joined to the movie root, a group such as "." names the root itself, so replacing "its" folder
// would delete the movies of every package. The file kept under another package shows whether that
// happened.
TEST_F(GameDownQueueTest, APackageNamedAfterTheMovieFolderItselfIsRefusedAndWipesNoMovies) {
    const fs::path kept = movieRoot() / kMovie / "intro.mp4";
    writeFile(kept, "INTRO-MOVIE");
    const std::vector<std::string> groups{".", "", "./"};
    for (size_t i = 0; i < groups.size(); ++i)
        addPackage("odd" + std::to_string(i), {{"odd.mp4", "ODD"}}, groups[i]);
    publish();
    loadHotUpdate();

    for (const std::string& group : groups) {
        SCOPED_TRACE("group \"" + group + "\"");
        Heard heard;
        GameDownLoaderControler* odd = GameDownLocalData::GetDownByName(group);
        heard.listenTo(odd);
        odd->Loader();
        passDelay();
        ASSERT_TRUE(fetchEnds(odd));
        EXPECT_EQ(contents(kept), "INTRO-MOVIE");
        EXPECT_FALSE(fs::exists(movieRoot() / "odd.mp4"));
        // Built by joining strings, because the work folder for the root would lie beside it and
        // not inside it.
        EXPECT_FALSE(fs::exists(movieRoot().string() + ".part"));
        EXPECT_TRUE(heard.completes.empty());
        ASSERT_EQ(heard.errors.size(), 1u);
        // The name is built from the group and not from the stored path: the group "." reports
        // "./viedo.ab" although the bundle is odd0/viedo.ab.
        EXPECT_EQ(heard.errors[0].first, group + "/viedo.ab");
        EXPECT_NE(heard.errors[0].second.find("refused"), std::string::npos) << heard.errors[0].second;
    }
}

TEST_F(GameDownQueueTest, ControllersAreMadeOnlyByTheCacheOnePerPackage) {
    try {
        // The constructor refuses with a logic_error unless the cache is creating the controller.
        // CreateLock, checked below, must be back to false after the cache has made one.
        GameDownLoaderControler stray(kAlpha);
        FAIL() << "made outside the cache";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "do not new GameDownLoaderControler directly, call GameDownManager.GetDownByName()");
    }
    GameDownLoaderControler* alpha = GameDownLocalData::GetDownByName(kAlpha);
    EXPECT_EQ(GameDownLocalData::GetDownByName(kAlpha), alpha);
    EXPECT_EQ(GameDownLocalData::GetDownById(101), alpha);
    // An id without a configuration row gives no controller, whereas a name without one, like
    // "hall" below, still gets a controller whose configuration is null.
    EXPECT_EQ(GameDownLocalData::GetDownById(999), nullptr);
    EXPECT_FALSE(GameDownLocalData::CreateLock);
    EXPECT_EQ(alpha->GameConfigData()->GameID, 101);
    EXPECT_EQ(GameDownLocalData::GetDownByName("hall")->GameConfigData(), nullptr);
}

// A row qualifies when its level equals the player's exactly, its VIP need is met and its unlock
// flag is not set for this player. The first such row in table order wins, not the one with the
// highest need.
TEST_F(GameDownQueueTest, TheMachineJustUnlockedIsTheFirstUnseenRowOfTheLevelThePlayersVipReaches) {
    games->replaceRows({row(201, "m201", 10, 0), row(202, "m202", 10, 3), row(203, "m203", 10, 1),
                        row(204, "m204", 10, 0), row(205, "m205", 12, 0)});
    EXPECT_EQ(GameDownLocalData::GameUnlockKey(7), "__UNLOCK_KEY__7__000__");
    EXPECT_EQ(GameDownLocalData::GetUnlockGameDataTemp(), nullptr);  // no player yet

    UserProxy* user = MVC::AppReg::Instance()->RegisterProxy<UserProxy>();
    user->UserInfo = UserVO{.userId = "u1"};
    // The user id is part of the key, so a flag saved for u1 does not hide the row from u2.
    EXPECT_EQ(GameDownLocalData::GameUnlockKey(7), "__UNLOCK_KEY__7u1");
    GameDownLocalData::SaveUnlockFlag(201);
    EXPECT_EQ(GameDownLocalData::GetUnlockFlag(201), 1);

    struct Case {
        std::string userId;
        int level, vip;
        // Left empty when no row is expected.
        std::optional<int> answer;
    };
    for (const Case& c : std::vector<Case>{
             {"u1", 10, 0, 204},           // 201 seen, 202 and 203 need more VIP
             {"u1", 10, 1, 203},           // the first in table order that the VIP reaches
             {"u1", 10, 5, 202},           //
             {"u2", 10, 0, 201},           // another player has not seen 201
             {"u1", 12, 0, 205},           //
             {"u1", 11, 9, std::nullopt},  // no row names that level
             {"u1", 9, 9, std::nullopt},   // a level below is not "just reached"
         }) {
        // The player is changed in place, so the lookup has to read the current values on each
        // call.
        user->UserInfo->userId = c.userId;
        user->UserInfo->level = c.level;
        user->UserInfo->vip = c.vip;
        auto found = GameDownLocalData::GetUnlockGameDataTemp();
        SCOPED_TRACE(c.userId + " level " + std::to_string(c.level) + " vip " + std::to_string(c.vip));
        if (!c.answer) {
            // The streamed part is evaluated only when the check fails, and then the pointer is
            // not null.
            EXPECT_EQ(found, nullptr) << found->GameID;
            continue;
        }
        ASSERT_NE(found, nullptr) << *c.answer;
        EXPECT_EQ(found->GameID, *c.answer);
    }
}
