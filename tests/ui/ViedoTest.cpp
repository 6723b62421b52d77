/*
 * Tests movie playback from the package folder to the mesh on a graph, using mp4 files of which
 * only the header is written and engine frames stepped by hand. A test puts files under the
 * hot-update path, gives the package or a single path to the manager, and takes the cached player
 * out by its key. The display tests then hand that player to a display on the holder graph and
 * watch the mesh, the player's state and its events. Files have to be written before the manager
 * is called.
 */
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "core/PathUtil.h"
#include "engine/Camera.h"
#include "script/Hotfix.h"
#include "script/State.h"
#include "ui/AppViedoManager.h"
#include "ui/AppViedoPlayer.h"
#include "uikit/Graph.h"
#include "uikit/Loader.h"
#include "video/AudioOutput.h"
#include "video/Mp4Info.h"

namespace {

namespace fs = std::filesystem;
using video::MediaPlayer;

class ViedoTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        mgr = AppViedoManager::instance();
        mgr->OnPackageEvent->Add([this](const AppViedoEvent& e) {
            events.push_back(e);
            EXPECT_FALSE(e.packageInfo->installState);
        });
    }
    std::string folder(const std::string& pkg) {
        std::string f = PathUtil::GetHotUpdatePath() + PathUtil::VIEDO_DIRECTORY + pkg;
        fs::create_directories(f);
        return f;
    }
    // w is the width of the packed frame, so a left-right movie shows at half of it. The write is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    std::string movie(const std::string& pkg, const std::string& name, double ms = 1000, int w = 608,
                      int h = 384) {
        std::string path = folder(pkg) + "/" + name;
        EXPECT_TRUE(video::Mp4Info::writeHeaderOnly(path, {ms, w, h}));
        return path;
    }
    void frames(int n) { engine::Engine::runFrames(n); }

    AppViedoManager* mgr = nullptr;
    std::vector<AppViedoEvent> events;
};

TEST_F(ViedoTest, APackageWithoutAutoOpenGivesOnePlayerPerMovieAndTellsItOnce) {
    movie("hall", "mv_freespin.mp4");
    movie("hall", "mv_jackpot_1.mp4");
    std::ofstream(folder("hall") + "/readme.txt") << "not a movie";
    movie("hall", "SHOUT.MP4");  // the extension must match exactly
    mgr->AddPackageViedo({"hall", "no_such_package"}, false);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, AppViedoEvent::EventType::OPEN_PACKAGE);
    // The count takes in folder entries of any kind: two movies, the text file and SHOUT.MP4 make
    // 4, while the cache gets only 2 players.
    EXPECT_EQ(events[0].packageInfo->mp4Count, 4);
    std::set<std::string> keys;
    for (auto& [k, p] : mgr->mediaCache)
        keys.insert(k);
    EXPECT_EQ(keys, (std::set<std::string>{"mv_freespin.mp4", "mv_jackpot_1.mp4"}));
    MediaPlayer* p = mgr->GetVieodComponent("mv_freespin.mp4");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->enabled());
    EXPECT_FALSE(p->VideoOpened());  // a display opens it
    EXPECT_EQ(p->videoPath, folder("hall") + "/mv_freespin.mp4");
    EXPECT_TRUE(logged("send OpenPackage event"));

    mgr->AddPackageViedo({"hall"}, false);  // the same files again: the cached players
    EXPECT_EQ(mgr->GetVieodComponent("mv_freespin.mp4"), p);
    EXPECT_EQ(mgr->mediaCache.size(), 2u);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ViedoTest, AnEmptyOrMissingPackageEndsAtOnce) {
    folder("empty");
    // No frame is run in this test: with nothing to open, the event arrives inside the call, even
    // with auto-open on.
    mgr->AddPackageViedo({"empty"}, true);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].packageInfo->mp4Count, 0);
    std::ofstream(folder("texts") + "/a.txt") << "x";
    mgr->AddPackageViedo({"texts"}, true);  // entries, but nothing to open
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ViedoTest, AutoOpenOpensTheMoviesOneByOneAndAnUnreadableOneDoesNotHoldItUp) {
    movie("game", "a.mp4");
    movie("game", "b.mp4");
    std::ofstream(folder("game") + "/c.mp4") << "broken";
    mgr->AddPackageViedo({"game"}, true);
    // Opening is spread over frames: after the call only the first player exists, and the next one
    // is created once the one before has reported success or failure.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(mgr->mediaCache.size(), 1u);
    // Stops at the frame that brings the event, so the checks below see the players as the package
    // end leaves them. The limit of ten turns a stuck chain into a failed ASSERT.
    for (int i = 0; i < 10 && events.empty(); ++i)
        frames(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(mgr->mediaCache.size(), 3u);
    int ready = 0;
    for (auto& [k, p] : mgr->mediaCache) {
        ready += p->isMetaDataReady;
        EXPECT_FALSE(p->IsPlaying()) << k;  // stopped and switched off at the end
        EXPECT_FALSE(p->enabled()) << k;
    }
    // a.mp4 and b.mp4 have a readable header. The text in c.mp4 gives an error, yet its player
    // stays in the cache, hence 3 players and 2 ready.
    EXPECT_EQ(ready, 2);
    EXPECT_TRUE(logged("viedoError eventType:Error,code:LoadFailed"));
}

TEST_F(ViedoTest, StopCloseAndDisposeReachEveryPlayer) {
    MediaPlayer* a = mgr->AppViedoComponent(movie("g", "a.mp4"), true, "a");
    MediaPlayer* b = mgr->AppViedoComponent(movie("g", "b.mp4"), true, "b");
    // The key decides: "a" is cached already, so the existing player comes back and the path is
    // not used.
    EXPECT_EQ(mgr->AppViedoComponent("ignored", true, "a"), a);
    frames(4);
    EXPECT_TRUE(a->IsPlaying());
    mgr->stopAll();
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FLOAT_EQ(a->GetCurrentTimeMs(), 0);
    mgr->closeAllViedo();
    EXPECT_FALSE(b->VideoOpened());
    // A failed open still caches its player under the key, so the lookup gives a player and not
    // null; the failure shows in the log.
    MediaPlayer* x = mgr->AppViedoComponent("/nowhere/x.mp4", true, "x");
    EXPECT_EQ(mgr->GetVieodComponent("x"), x);
    EXPECT_TRUE(logged("Load Viedo Failed : /nowhere/x.mp4"));
    mgr->Dispose();
    EXPECT_TRUE(mgr->mediaCache.empty());
    EXPECT_EQ(mgr->GetVieodComponent("a"), nullptr);
}

TEST_F(ViedoTest, ScriptsReplaceTheManagersMethodsAndSeeThePackageNamesAsAList) {
    script::State& lua = script::State::shared();
    // Lua lists count from 1, so names[1] is "hall". The replacement writes a global that C++
    // reads back, which shows that both arguments reach the script.
    ASSERT_TRUE(lua.run(R"(
        hotfix('AppViedoManager', 'AddPackageViedo', function(self, names, autoOpen)
            seen = names[1] .. '+' .. names[2] .. ':' .. tostring(autoOpen)
        end))",
                        "=fix"));
    mgr->AddPackageViedo({"hall", "slot3_wildafrica"}, false);
    EXPECT_EQ(lua.globals().get<std::string>("seen"), "hall+slot3_wildafrica:false");
    EXPECT_TRUE(events.empty());  // the body did not run
    script::clearHotfixes();
    mgr->AddPackageViedo({"hall"}, false);
    EXPECT_EQ(events.size(), 1u);
}

class ViedoPlayerTest : public ViedoTest {
protected:
    void SetUp() override {
        ViedoTest::SetUp();
        holder = uikit::create<uikit::Graph>();
        root->addChild(holder);
    }
    AppViedoPlayer* display() {
        AppViedoPlayer* d = AppViedoPlayer::getViedoPlayer(holder);
        EXPECT_NE(d, nullptr);
        EXPECT_EQ(holder->nativeObject(), d->gameObject());
        return d;
    }
    bool meshShown(AppViedoPlayer* d) { return d->meshRenderer->enabled; }
    uikit::Graph* holder = nullptr;
    // What the displays' extra listeners heard (kept past the test body: the players
    // are closed, and tell it, when the engine resets).
    std::vector<std::string> seen;
};

TEST_F(ViedoPlayerTest, TheMeshWaitsForTheFirstFrameAndTheMovieRunsToItsEnd) {
    // The packed frame holds two halves side by side, so 1216 / 2 = 608 is the width shown, while
    // the height stays 700.
    movie("hall", "mv_freespin.mp4", 500, 1216, 700);
    mgr->AddPackageViedo({"hall"}, false);
    MediaPlayer* p = mgr->GetVieodComponent("mv_freespin.mp4");
    AppViedoPlayer* d = display();
    d->eventAcc = [this](MediaPlayer*, video::MediaPlayerEventType t, video::ErrorCode) {
        seen.emplace_back(video::eventTypeName(t));
    };
    d->Play(p, false, false, video::AlphaPacking::LeftRight, true);
    EXPECT_TRUE(p->enabled());
    EXPECT_FALSE(meshShown(d));
    frames(1);  // opened: meta data, ready, started
    EXPECT_FALSE(meshShown(d));
    frames(1);  // first frame
    EXPECT_TRUE(meshShown(d));
    EXPECT_EQ(d->mediaMesh->Player(), p);
    EXPECT_EQ(p->alphaPacking, video::AlphaPacking::LeftRight);
    EXPECT_FLOAT_EQ(d->ViedoWidth, 608);  // half the packed frame
    EXPECT_FLOAT_EQ(d->ViedoHeight, 700);
    EXPECT_TRUE(p->IsPlaying());
    // 0.55 s on top of the frames above passes the 500 ms end. The movie does not loop, so the
    // finish event must come once and be the last one heard.
    seconds(0.55);
    EXPECT_TRUE(p->IsFinished());
    EXPECT_EQ(seen.back(), "FinishedPlaying");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "FinishedPlaying"), 1);
}

TEST_F(ViedoPlayerTest, PlayingTheShownPlayerRestartsItAndNoneClearsTheDisplay) {
    MediaPlayer* p = mgr->AppViedoComponent(movie("g", "loop.mp4", 2000), false, "loop.mp4");
    AppViedoPlayer* d = display();
    d->Play(p, true, true, video::AlphaPacking::LeftRight, false);
    frames(3);
    // Three frames and half a second come to about 550 ms. The bound of 400 leaves room for the
    // frames spent on opening, and the length of 2000 ms keeps the loop from wrapping.
    seconds(0.5);
    EXPECT_GT(p->GetCurrentTimeMs(), 400);
    EXPECT_TRUE(p->IsLooping());
    ASSERT_NE(d->GetComponent<video::AudioOutput>(), nullptr);
    EXPECT_EQ(d->GetComponent<video::AudioOutput>()->Player(), p);
    d->Play(p, true, false, video::AlphaPacking::LeftRight, false);
    EXPECT_FLOAT_EQ(p->GetCurrentTimeMs(), 0);  // from the beginning
    frames(2);
    EXPECT_TRUE(p->IsPlaying());

    d->Play(nullptr, false, false, video::AlphaPacking::LeftRight, false);
    EXPECT_EQ(d->mediaPlayer(), nullptr);
    EXPECT_FALSE(p->VideoOpened());
    EXPECT_FALSE(meshShown(d));
    EXPECT_EQ(d->mediaMesh->Player(), nullptr);
}

TEST_F(ViedoPlayerTest, SwitchingPlayersStopsTheOldOne) {
    // 5000 ms is far beyond the few frames run here, so a player found not playing was stopped by
    // the switch and did not reach its own end.
    MediaPlayer* a = mgr->AppViedoComponent(movie("g", "a.mp4", 5000), false, "a");
    MediaPlayer* b = mgr->AppViedoComponent(movie("g", "b.mp4", 5000), false, "b");
    AppViedoPlayer* d = display();
    d->Play(a, false, false, video::AlphaPacking::LeftRight, false);
    frames(5);
    d->Play(b, false, false, video::AlphaPacking::LeftRight, false);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FLOAT_EQ(a->GetCurrentTimeMs(), 0);
    EXPECT_FALSE(meshShown(d));  // b has no frame yet
    frames(2);
    EXPECT_TRUE(meshShown(d));
    EXPECT_EQ(d->mediaMesh->Player(), b);
}

TEST_F(ViedoPlayerTest, VisibilityHidesAtOnceAndShowsOnlyWithAFrame) {
    MediaPlayer* p = mgr->AppViedoComponent(movie("g", "a.mp4", 5000), false, "a");
    AppViedoPlayer* d = display();
    d->Play(p, false, false, video::AlphaPacking::LeftRight, false);
    // Asking for visibility before a frame has arrived does not show an empty mesh; the request
    // takes effect with the first frame.
    d->setVisible(true);
    EXPECT_FALSE(meshShown(d));
    frames(2);
    EXPECT_TRUE(meshShown(d));
    d->setVisible(false);
    EXPECT_FALSE(meshShown(d));
    d->setVisible(true);
    EXPECT_TRUE(meshShown(d));
}

TEST_F(ViedoPlayerTest, AMovieThatCannotOpenShowsTheStillImage) {
    MediaPlayer* p = mgr->AppViedoComponent((dir / "gone.mp4").string(), false, "gone");
    AppViedoPlayer* d = display();
    auto* still = uikit::create<uikit::Loader>();
    // Hidden first, so that being visible afterwards is Play's doing. The loader has to be
    // assigned before Play, because the failed open is dealt with during that call.
    still->setVisible(false);
    d->iconImgage = still;
    d->Play(p, false, false, video::AlphaPacking::LeftRight, false);
    EXPECT_TRUE(still->visible());
    EXPECT_FALSE(meshShown(d));
    frames(3);
    EXPECT_FALSE(meshShown(d));
}

TEST_F(ViedoPlayerTest, SizesAreWorldUnitsOfTheSceneCameraUnlessTheStageCameraIsThere) {
    auto* camGo = engine::GameObject::New("Main Camera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->isMainCamera = true;
    // The view is 2 x 3.84 = 7.68 units high for 768 design pixels, or 0.01 unit a pixel, so a
    // height of 700 gives 7.
    cam->orthographicSize = 3.84f;
    AppViedoPlayer* d = display();
    d->SetSize(1200, 700);
    EXPECT_NEAR(d->transform()->localScale().x, 12, 1e-4);  // 1200 x 2 x 3.84 / 768
    EXPECT_NEAR(d->transform()->localScale().y, 7, 1e-4);

    // With this camera in the scene the size is set unscaled, although the main camera is still
    // there.
    engine::GameObject::New("Stage Camera")->AddComponent<engine::Camera>();
    AppViedoPlayer* staged = display();
    staged->SetSize(1200, 700);
    EXPECT_EQ(staged->transform()->localScale(), engine::Vector3(1200, 700, 1));
    staged->transform()->setLocalPosition({1, 1, 1});
    staged->SetSize(1200, 700);
    EXPECT_EQ(staged->transform()->localScale(), engine::Vector3(1200, 700, 1));
    EXPECT_FLOAT_EQ(staged->ViedoWidth, 1200);
}

TEST_F(ViedoPlayerTest, CloseAndStopDetachTheListeners) {
    MediaPlayer* p = mgr->AppViedoComponent(movie("g", "a.mp4", 5000), false, "a");
    AppViedoPlayer* d = display();
    d->eventAcc = [this](MediaPlayer*, video::MediaPlayerEventType t, video::ErrorCode) {
        seen.emplace_back(video::eventTypeName(t));
    };
    d->Play(p, false, false, video::AlphaPacking::LeftRight, false);
    // Counted while the display is attached: Stop has to take off the two listeners that Play
    // added with eventAcc set, and leave the rest on the player.
    size_t withDisplay = p->Events.count();
    d->Stop();
    EXPECT_EQ(p->Events.count(), withDisplay - 2);
    EXPECT_FALSE(p->IsPlaying());
    d->Play(p, false, false, video::AlphaPacking::LeftRight, false);
    frames(3);
    d->CloseVideo();
    EXPECT_FALSE(p->VideoOpened());
    EXPECT_EQ(d->mediaPlayer(), nullptr);
    // Taken after the close, so events sent by the closing itself are allowed; growth in the next
    // frames would mean that a listener is still attached.
    size_t before = seen.size();
    frames(3);
    EXPECT_EQ(seen.size(), before);
}

}  // namespace
