#include <filesystem>
#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "core/PathUtil.h"
#include "ui/AppViedoManager.h"
#include "ui/AppViedoPlayer.h"
#include "uikit/Graph.h"
#include "video/Mp4Info.h"

namespace {
namespace fs = std::filesystem;
using video::MediaPlayer;
constexpr auto LR = video::AlphaPacking::LeftRight;

class VideoReplay : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        mgr = AppViedoManager::instance();
        mgr->OnPackageEvent->Add([this](const AppViedoEvent&) { ++ends; });
        holder = uikit::create<uikit::Graph>();
        root->addChild(holder);
    }
    std::string folder(const std::string& pkg) {
        std::string f = PathUtil::GetHotUpdatePath() + PathUtil::VIEDO_DIRECTORY + pkg;
        fs::create_directories(f);
        return f;
    }
    std::string movie(const std::string& pkg, const std::string& name, double ms = 5000) {
        std::string path = folder(pkg) + "/" + name;
        EXPECT_TRUE(video::Mp4Info::writeHeaderOnly(path, {ms, 608, 384}));
        return path;
    }
    AppViedoManager* mgr = nullptr;
    uikit::Graph* holder = nullptr;
    int ends = 0;
};

// A display that cleared its player (Play with none) cannot show that player again:
// the first-frame flag outlives the close, so show() calls Play() on a closed movie.
TEST_F(VideoReplay, AClearedPlayerPlaysAgainInTheSameDisplay) {
    MediaPlayer* p = mgr->AppViedoComponent(movie("g", "a.mp4"), false, "a.mp4");
    AppViedoPlayer* d = AppViedoPlayer::getViedoPlayer(holder);
    d->Play(p, true, false, LR, false);
    engine::Engine::runFrames(3);
    ASSERT_TRUE(p->IsPlaying());
    d->Play(nullptr, false, false, LR, false);  // clear: the movie is closed
    ASSERT_FALSE(p->VideoOpened());
    d->Play(p, true, false, LR, false);
    engine::Engine::runFrames(3);
    EXPECT_TRUE(p->VideoOpened());
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_TRUE(d->meshRenderer->enabled);
}

// The same after the manager closed every movie: the mesh is shown, nothing plays.
TEST_F(VideoReplay, APlayerClosedByTheManagerPlaysAgain) {
    MediaPlayer* p = mgr->AppViedoComponent(movie("g", "a.mp4"), false, "a.mp4");
    AppViedoPlayer* d = AppViedoPlayer::getViedoPlayer(holder);
    d->Play(p, true, false, LR, false);
    engine::Engine::runFrames(3);
    mgr->closeAllViedo();
    AppViedoPlayer* d2 = AppViedoPlayer::getViedoPlayer(uikit::create<uikit::Graph>());
    d2->Play(p, true, false, LR, false);
    engine::Engine::runFrames(3);
    EXPECT_TRUE(p->VideoOpened());
    EXPECT_TRUE(p->IsPlaying());
}

// Auto-open mode: a movie whose key is cached already is neither opened nor
// reported, so the chain stops and OPEN_PACKAGE never comes.
TEST_F(VideoReplay, AutoOpenEndsAlsoWhenAMovieIsCachedAlready) {
    movie("hall", "mv_jackpot_1.mp4");
    movie("game", "mv_jackpot_1.mp4");  // the same file name in two packages
    movie("game", "mv_freespin.mp4");
    mgr->AddPackageViedo({"hall", "game"}, true);
    engine::Engine::runFrames(30);
    EXPECT_EQ(ends, 1);
}

TEST_F(VideoReplay, AutoOpenEndsWhenTheSamePackageIsOpenedAgain) {
    movie("game", "a.mp4");
    mgr->AddPackageViedo({"game"}, true);
    engine::Engine::runFrames(10);
    ASSERT_EQ(ends, 1);
    mgr->AddPackageViedo({"game"}, true);
    engine::Engine::runFrames(30);
    EXPECT_EQ(ends, 2);
}

// After the package end every player should be stopped; the last auto-opened one
// starts playing right after the end (its Started comes in the same frame).

}  // namespace
