/*
 * Exercises loading, sharing, caching and releasing of asset bundles through the manager, against
 * a host whose files a test can drop and restore. The fixture publishes a small set of bundles and
 * scene entries; a test then brings in the version file and manifest, issues requests and pumps
 * frames until they settle. What happened is read from three places: the callbacks recorded per
 * request, the manager's own queries, and the log. The order of these steps matters: entries must
 * be published before the hot update is loaded, and checks made right after a request see it still
 * under way.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BundleHostFixture.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleRelation.h"
#include "engine/AssetBundle.h"

using bundlehost::pumpFrames;
using bundlehost::pumpUntil;
using engine::LogType;
using Errors = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;

namespace {

// What one load request was told: the file of each progress call and every error.
struct Calls {
    // Repeated calls for the same file collapse into one entry, so this reads as the order of
    // files and not as a count of calls.
    Names progress;
    // Nothing is collapsed here, so the size is the true number of error calls and a doubled
    // report shows up.
    Errors errors;
    // The record from the latest progress call; null until one has come, so tests read it after a
    // request that made progress.
    std::shared_ptr<AssetBundleLoadData> data;
    // The callback keeps a pointer to this object, so a Calls must stay in place and outlive the
    // request it was passed to.
    LoadProgress lp() {
        return [this](const std::shared_ptr<AssetBundleLoadData>& d) {
            data = d;
            if (progress.empty() || progress.back() != d->nowLoadFile) progress.push_back(d->nowLoadFile);
        };
    }
    LoadError le() {
        return [this](const std::string& name, const std::string& message) {
            errors.emplace_back(name, message);
        };
    }
};

// The group "hall": a chain hall -> mid -> base, two bundles a and b sharing c, and x needing y;
// the game groups see "game_common"'s folder gc.
class AssetBundleGroupTest : public bundlehost::BundleHostTest {
protected:
    // Publishes the content but loads none of it: each test chooses whether the version file, the
    // manifest or both arrive, and when. A test that adds entries of its own has to publish again.
    void SetUp() override {
        BundleHostTest::SetUp();
        addBundle({"hall/base.ab", {}, [](auto& w) { w.addText("base", "b"); }});
        addBundle({"hall/mid.ab", {"hall/base.ab"}, [](auto& w) { w.addText("mid", "m"); }});
        addBundle(
            {"hall/hall.ab", {"hall/mid.ab"}, [](auto& w) {
                 w.addText("greeting", "hello");
                 w.addAtlas("icons", 64, 32, "png", {{"coin", {0, 0, 32, 32}}, {"gem", {32, 0, 32, 32}}});
             }});
        addBundle({"hall/c.ab", {}, [](auto& w) { w.addText("c", "c"); }});
        addBundle({"hall/a.ab", {"hall/c.ab"}, [](auto& w) { w.addText("a", "a"); }});
        addBundle({"hall/b.ab", {"hall/c.ab"}, [](auto& w) { w.addText("b", "b"); }});
        addBundle({"hall/y.ab", {}, [](auto& w) { w.addText("y", "y"); }});
        addBundle({"hall/x.ab", {"hall/y.ab"}, [](auto& w) { w.addText("x", "x"); }});
        addBundle({"game_common/gc.ab", {}, [](auto& w) { w.addText("gc", "gc"); }});
        addBundle({"slots/reels.ab", {}, [](auto& w) { w.addText("reels", "r"); }});
        // Each folder is named after its bundle file, so tests can build "hall/mid.ab" from "mid".
        for (const char* folder : {"base", "mid", "hall", "a", "b", "c", "x", "y"})
            addScene("hall", folder, std::string("hall/") + folder + ".ab");
        addScene("slots", "reels", "slots/reels.ab");
        addScene("game_common", "gc", "game_common/gc.ab");
        publish();
    }

    static AssetBundleManager* mgr() { return AssetBundleManager::Instance(); }
    // Needs a group that already exists, so call it after a load has made one; the lookup gives
    // null for a group that was never built.
    static OneSceneAssetBundles& bundles(const std::string& scene = "hall") {
        return mgr()->GetAssetPakcage(scene)->oneSceneAssetBundles;
    }
    // Takes the folder first so that the scene can default to "hall"; the manager wants them the
    // other way round.
    static void load(const std::string& folder, Calls& calls, const std::string& scene = "hall",
                     bool gameCommon = false) {
        mgr()->LoadAssetBundle(scene, folder, calls.lp(), calls.le(), gameCommon);
    }
    // Pumps until the folder's bundle is finished or the request heard of an error.
    static bool finished(const std::string& folder, const Calls& calls, const std::string& scene = "hall") {
        // Stopping on an error as well keeps a failed load from being waited on further. The state
        // is read again afterwards, so a wait that ends without a finished bundle also gives
        // false. Pass a fresh Calls: an old error ends the wait at once.
        pumpUntil([&] { return mgr()->IsFinsh(scene, folder) || !calls.errors.empty(); });
        return mgr()->IsFinsh(scene, folder) && calls.errors.empty();
    }
    // The first line holding both parts (-1: none).
    int lineOf(const std::string& a, const std::string& b) {
        const auto all = logs();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].second.find(a) != std::string::npos && all[i].second.find(b) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    }
    // Lines holding both parts.
    int lines(const std::string& a, const std::string& b) {
        int n = 0;
        for (const auto& [type, line] : logs())
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) ++n;
        return n;
    }
    static const char* kWritten;
    static const char* kFromNetwork;
};

// Openings of the manager's log lines; paired with a bundle name in lines() or lineOf() they pick
// out one bundle's write or fetch.
const char* AssetBundleGroupTest::kWritten = "wrote the file: ";
const char* AssetBundleGroupTest::kFromNetwork = "fetching from the network: ";

}  // namespace

TEST_F(AssetBundleGroupTest, AChainLoadsInManifestOrderAndIsReleasedRecursively) {
    loadHotUpdate();
    Calls calls;
    load("hall", calls);
    // No frame has been pumped yet: the bundle is registered but not finished.
    EXPECT_TRUE(mgr()->IsLoading("hall", "hall"));
    EXPECT_FALSE(mgr()->IsFinsh("hall", "hall"));
    // The logged size and totalBytes cover the bundle together with its direct and indirect
    // dependencies, so all three files are summed.
    const size_t total =
        hostBytes["hall/hall.ab"].size() + hostBytes["hall/mid.ab"].size() + hostBytes["hall/base.ab"].size();
    EXPECT_TRUE(
        logged("loading the bundle: hall/hall.ab, platform: Android, size: " + std::to_string(total)));
    ASSERT_TRUE(finished("hall", calls)) << (calls.errors.empty() ? "" : calls.errors[0].second);

    // Dependencies first, in the manifest's order, one record for the whole load.
    EXPECT_EQ(calls.progress, (Names{"hall/base.ab", "hall/mid.ab", "hall/hall.ab"}));
    EXPECT_EQ(calls.data->totalBytes, static_cast<double>(total));
    OneSceneAssetBundles& g = bundles();
    // The entry for hall names just mid, yet base is listed too: relations hold indirect
    // dependencies. The same goes for references, so base is held by both hall and mid.
    EXPECT_EQ(g.relation("hall/hall.ab")->dependenceBundleList, (Names{"hall/base.ab", "hall/mid.ab"}));
    EXPECT_EQ(g.relation("hall/base.ab")->referenceBundleList, (Names{"hall/hall.ab", "hall/mid.ab"}));
    EXPECT_EQ(g.relation("hall/mid.ab")->referenceBundleList, (Names{"hall/hall.ab"}));

    // A folder loaded as a dependency counts as registered: a request for it is only warned of.
    Calls again;
    load("mid", again);
    pumpFrames(3);
    EXPECT_TRUE(logged("the bundle is already loaded: hall/mid.ab", LogType::Warning));
    EXPECT_TRUE(again.progress.empty() && again.errors.empty());
    EXPECT_TRUE(mgr()->IsFinsh("hall", "mid"));

    // Released while another bundle holds it: it stays.
    mgr()->Dispose("hall", "mid");
    EXPECT_NE(mgr()->GetAB("hall", "mid"), nullptr);

    // Releasing hall takes it off the lists of mid and base. That leaves mid without a holder, and
    // once mid is gone too, base has lost both of its references and can go.
    mgr()->Dispose("hall", "hall");
    for (const char* folder : {"hall", "mid", "base"}) {
        EXPECT_FALSE(mgr()->IsLoading("hall", folder)) << folder;
        // Asks the engine as well, since the manager forgetting a bundle would not prove that it
        // was unloaded.
        EXPECT_EQ(engine::AssetBundle::GetLoaded(std::string("hall/") + folder + ".ab"), nullptr) << folder;
    }
    mgr()->Dispose("hall", "hall");  // not registered: nothing happens

    // Asked for again, it loads again, from the local copies now.
    clearLogs();
    Calls later;
    load("hall", later);
    ASSERT_TRUE(finished("hall", later));
    // One read each for base, mid and hall; the log was cleared first so that the fetches of the
    // first load do not count.
    EXPECT_EQ(countLogged("reading the local file: "), 3);
    EXPECT_FALSE(logged(kFromNetwork));
}

TEST_F(AssetBundleGroupTest, ASharedDependencyIsFetchedOnceAndReleasedWithTheLastHolder) {
    loadHotUpdate();
    Calls a, b;
    // Both requests go out before any frame is pumped, so b meets c while it is still being
    // fetched.
    load("a", a);
    load("b", b);
    ASSERT_TRUE(finished("a", a));
    ASSERT_TRUE(finished("b", b));
    // Also guards the order check below: a missing line gives -1, which would pass as "earlier".
    EXPECT_EQ(lines(kWritten, "hall/c.ab"), 1);
    // b waited for the fetch a started.
    EXPECT_LT(lineOf(kWritten, "hall/c.ab"), lineOf(kFromNetwork, "hall/b.ab"));
    ASSERT_NE(bundles().relation("hall/c.ab"), nullptr);
    EXPECT_EQ(bundles().relation("hall/c.ab")->referenceBundleList, (Names{"hall/a.ab", "hall/b.ab"}));

    mgr()->Dispose("hall", "a");
    EXPECT_NE(mgr()->GetAB("hall", "c"), nullptr);
    mgr()->Dispose("hall", "b");
    EXPECT_FALSE(mgr()->IsLoading("hall", "c"));
    EXPECT_EQ(engine::AssetBundle::GetLoaded("hall/c.ab"), nullptr);
}

TEST_F(AssetBundleGroupTest, ReferenceListsHoldEachNameOnceAndTellWhenTheLastGoes) {
    // A relation on its own, with no bundle loaded, to check the list handling that release relies
    // on.
    AssetBundleRelation r("hall/a.ab", {}, {}, nullptr);
    for (const char* name : {"", "hall/c.ab", "hall/c.ab"})
        r.AddDependence(name);
    // The empty name and the second x are dropped, which leaves x and y in order of arrival.
    for (const char* name : {"hall/x.ab", "", "hall/y.ab", "hall/x.ab"})
        r.AddReference(name);
    EXPECT_EQ(r.GetAllDependences(), (Names{"hall/c.ab"}));
    EXPECT_EQ(r.GetAllReferences(), (Names{"hall/x.ab", "hall/y.ab"}));

    EXPECT_FALSE(r.RemoveReference("hall/none.ab"));
    EXPECT_FALSE(r.RemoveReference("hall/x.ab"));  // one left
    // True means that this very call removed the last reference, which is the signal to release;
    // an empty list alone does not give it, as the next call shows.
    EXPECT_TRUE(r.RemoveReference("hall/y.ab"));
    EXPECT_FALSE(r.RemoveReference("hall/y.ab"));  // empty already, and not listed
    r.RemoveDependence("hall/c.ab");
    EXPECT_TRUE(r.GetAllDependences().empty());
}

TEST_F(AssetBundleGroupTest, ARequestAfterAFailedFetchFetchesAgainAndCallsBack) {
    loadHotUpdate();
    dropFromHost("hall/base.ab");
    Calls failed;
    load("base", failed);
    ASSERT_TRUE(pumpUntil([&] { return !failed.errors.empty(); }));
    // Extra frames give a second, unwanted error call the chance to arrive before the count is
    // checked.
    pumpFrames(3);
    ASSERT_EQ(failed.errors.size(), 1u);
    EXPECT_EQ(failed.errors[0].first, "hall/base.ab");
    EXPECT_TRUE(failed.data->IsFault);
    // A failed bundle stays registered, so IsLoading alone does not tell a running fetch from a
    // failed one. The next request must start a new fetch here and not be turned away as a repeat.
    EXPECT_TRUE(mgr()->IsLoading("hall", "base"));
    EXPECT_FALSE(mgr()->IsFinsh("hall", "base"));

    restoreOnHost("hall/base.ab");
    Calls retry;
    load("base", retry);
    ASSERT_TRUE(finished("base", retry));
    EXPECT_FALSE(logged("the bundle is already loaded"));
    EXPECT_FALSE(retry.progress.empty());
    EXPECT_NE(mgr()->GetAB("hall", "base"), nullptr);
}

TEST_F(AssetBundleGroupTest, ALoadBeforeTheManifestFailsAtOnceAndLeavesNothingRegistered) {
    // With the version file alone the folder resolves to its bundle, so the error names
    // hall/hall.ab; the dependencies are what cannot be looked up.
    loadVersionFile();
    Calls early;
    load("hall", early);
    ASSERT_EQ(early.errors.size(), 1u);
    EXPECT_EQ(early.errors[0].first, "hall/hall.ab");
    EXPECT_NE(early.errors[0].second.find("manifest is not loaded"), std::string::npos);
    // Had the bundle stayed registered, the later request could be taken for a repeat.
    EXPECT_FALSE(mgr()->IsLoading("hall", "hall"));

    loadManifest();
    Calls later;
    load("hall", later);
    EXPECT_TRUE(finished("hall", later));
}

TEST_F(AssetBundleGroupTest, AFailedDependencyFailsTheRequestOnceWithoutFetchingIt) {
    loadHotUpdate();
    dropFromHost("hall/y.ab");
    Calls calls;
    load("x", calls);
    // Two errors are due: one for y's own fetch, then one for x, which names the dependency that
    // stopped it. The frames after that would reveal a third.
    ASSERT_TRUE(pumpUntil([&] { return calls.errors.size() >= 2; }));
    pumpFrames(5);
    ASSERT_EQ(calls.errors.size(), 2u);
    EXPECT_EQ(calls.errors[0].first, "hall/y.ab");
    EXPECT_EQ(calls.errors[1], (std::pair<std::string, std::string>{
                                   "hall/x.ab", "dependency hall/y.ab of hall/x.ab failed to load"}));
    EXPECT_EQ(calls.progress, (Names{"hall/y.ab"}));  // x itself was never fetched
    EXPECT_EQ(lines(kFromNetwork, "hall/x.ab"), 0);
    EXPECT_FALSE(mgr()->IsFinsh("hall", "x"));
    EXPECT_EQ(mgr()->GetAB("hall", "x"), nullptr);

    // Asked again once the dependency is there: both load.
    restoreOnHost("hall/y.ab");
    Calls retry;
    load("x", retry);
    ASSERT_TRUE(finished("x", retry));
    EXPECT_EQ(retry.progress, (Names{"hall/y.ab", "hall/x.ab"}));
    EXPECT_TRUE(mgr()->IsFinsh("hall", "y"));
}

TEST_F(AssetBundleGroupTest, ASharedDependencyThatFailsFailsEveryRequestWaitingOnIt) {
    loadHotUpdate();
    dropFromHost("hall/c.ab");
    Calls a, b;
    load("a", a);
    load("b", b);
    ASSERT_TRUE(pumpUntil([&] { return a.errors.size() >= 2 && !b.errors.empty(); }));
    pumpFrames(3);
    // The request for a started the fetch of c, so it hears of that failure and of its own; b
    // merely waited on c and hears just of its own.
    EXPECT_EQ(a.errors.size(), 2u);
    EXPECT_EQ(b.errors, (Errors{{"hall/b.ab", "dependency hall/c.ab of hall/b.ab failed to load"}}));
    EXPECT_EQ(lines(kFromNetwork, "hall/b.ab"), 0);
}

TEST_F(AssetBundleGroupTest, MissesAreCachedOnlyOnceTheBundleIsOpen) {
    loadHotUpdate();
    Calls calls;
    load("hall", calls);
    // This miss must not be remembered, or the same lookup after the load would still give null.
    EXPECT_EQ(mgr()->LoadAsset("hall", "hall", "greeting"), nullptr);  // still being fetched
    ASSERT_TRUE(finished("hall", calls));
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(mgr()->LoadAsset("hall", "hall", "greeting"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->bytes, "hello");

    // A miss of the open bundle is remembered, for the asset alone and with its sub-assets.
    for (int i = 0; i < 2; ++i) {
        // The second round must be answered from the remembered miss, so each message is logged
        // once. The two names differ so that each count belongs to one kind of lookup.
        EXPECT_EQ(mgr()->LoadAsset("hall", "hall", "nope"), nullptr);
        EXPECT_TRUE(mgr()->LoadAssetWithSubAssets("hall", "hall", "nope_sub").empty());
    }
    EXPECT_EQ(countLogged("the asset nope is not in the bundle"), 1);
    EXPECT_EQ(countLogged("the asset nope_sub is not in the bundle"), 1);
}

TEST_F(AssetBundleGroupTest, AGroupMadeBeforeTheVersionFileIsFilledOnceItArrives) {
    // The reverse of the case above: without the version file no folder maps to a bundle, so the
    // error carries the folder name, and the group exists but is empty.
    loadManifest();
    Calls early;
    load("hall", early);
    EXPECT_EQ(early.errors, (Errors{{"hall", "no bundle for the folder hall"}}));
    ASSERT_NE(mgr()->GetAssetPakcage("hall"), nullptr);
    EXPECT_TRUE(mgr()->GetAssetPakcage("hall")->folderBundleDict.empty());

    loadVersionFile();
    Calls later;
    load("hall", later);
    EXPECT_TRUE(finished("hall", later));
    EXPECT_EQ(mgr()->GetBundleName("hall", "mid"), "hall/mid.ab");
}

TEST_F(AssetBundleGroupTest, AFolderNamedTwiceFailsBuildingTheGroupAndSaysWhere) {
    addScene("dup", "ui", "hall/a.ab");
    addScene("dup", "ui", "hall/b.ab");
    addScene("game1", "gc", "hall/c.ab");
    // The entries just added came after the publish in SetUp.
    publish();
    loadHotUpdate();
    const struct {
        const char* scene;
        bool gameCommon;
        // Scene first, then folder, then the two clashing bundles; the error text must contain
        // them all. The first case clashes within one scene, the second between a scene's own
        // folder and one from "game_common".
        Names named;
    } cases[] = {
        {"dup", false, {"dup", "ui", "hall/a.ab", "hall/b.ab"}},
        {"game1", true, {"game1", "gc", "hall/c.ab", "game_common/gc.ab"}},
    };
    for (const auto& c : cases) {
        Calls calls;
        load(c.named[1], calls, c.scene, c.gameCommon);
        ASSERT_EQ(calls.errors.size(), 1u) << c.scene;
        EXPECT_EQ(calls.errors[0].first, c.named[1]);
        for (const std::string& part : c.named)
            EXPECT_NE(calls.errors[0].second.find(part), std::string::npos) << calls.errors[0].second;
        // No half-built group may stay behind.
        EXPECT_EQ(mgr()->GetAssetPakcage(c.scene), nullptr) << c.scene;
    }
}

TEST_F(AssetBundleGroupTest, GameCommonFoldersCountOnlyOnTheGroupsFirstRequest) {
    loadHotUpdate();
    Calls without, later;
    load("reels", without, "slots", false);  // the group is made without "game_common"
    ASSERT_TRUE(finished("reels", without, "slots"));
    load("gc", later, "slots", true);
    EXPECT_EQ(later.errors, (Errors{{"gc", "no bundle for the folder gc"}}));

    Calls game;
    // "game2" has no entries of its own, so gc can come just from "game_common", taken in because
    // this request makes the group.
    load("gc", game, "game2", true);
    EXPECT_TRUE(finished("gc", game, "game2"));
}

TEST_F(AssetBundleGroupTest, CachedAssetsStayUntilTheBundlesCacheIsUnloaded) {
    loadHotUpdate();
    Calls calls;
    load("hall", calls);
    ASSERT_TRUE(finished("hall", calls));
    std::shared_ptr<engine::Object> first = mgr()->LoadAsset("hall", "hall", "greeting");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mgr()->LoadAsset("hall", "hall", "greeting"), first);
    const std::weak_ptr<engine::Object> cached = first;
    // With the test's own pointer gone, the weak one shows whether the cache still keeps the
    // object alive.
    first.reset();

    // Sub-assets asked for after the asset alone: the cached entry, one object.
    auto atlas = mgr()->LoadAsset("hall", "hall", "icons");
    // The atlas was cached by the lookup before, so the answer is that single entry, without the
    // coin and gem sprites.
    EXPECT_EQ(mgr()->LoadAssetWithSubAssets("hall", "hall", "icons"), (std::vector{atlas}));

    // The cache answers even once the bundle is released, until it is unloaded.
    mgr()->Dispose("hall", "hall");
    EXPECT_EQ(mgr()->LoadAsset("hall", "hall", "greeting"), cached.lock());
    // Needed beside the comparison above, which two nulls would also pass.
    EXPECT_NE(cached.lock(), nullptr);
    mgr()->UnLoadAllAsset("hall", "hall");
    EXPECT_TRUE(cached.expired());
    EXPECT_EQ(mgr()->LoadAsset("hall", "hall", "greeting"), nullptr);
    EXPECT_TRUE(logged("the bundle hall/hall.ab is not loaded, cannot get the asset"));

    Calls again;
    load("hall", again);
    ASSERT_TRUE(finished("hall", again));
    // The lookup that failed while the bundle was released must not have been cached as a miss.
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(mgr()->LoadAsset("hall", "hall", "greeting"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->bytes, "hello");
}

TEST_F(AssetBundleGroupTest, TheManagerTellsItsFrameListenersOfUpdatesAndLateUpdates) {
    std::vector<MVC::AppRegEvent> heard;
    auto listener = [&](engine::Object* sender, const MVC::AppRegEventArgs& e) {
        EXPECT_EQ(sender, mgr());
        heard.push_back(e.Args());
    };
    mgr()->onUpdate->Add(MVC::AppRegListenerHandler(listener));
    mgr()->onLateUpdate->Add(MVC::AppRegListenerHandler(listener));
    // Exactly one frame, so one update followed by one late update is expected, both sent by the
    // manager.
    pumpFrames(1);
    EXPECT_EQ(heard, (std::vector{MVC::AppRegEvent::update, MVC::AppRegEvent::lateUpdate}));
}
