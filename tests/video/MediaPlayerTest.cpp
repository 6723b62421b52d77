/*
 * Checks the movie player's file reading, event order, timing and script access with files that
 * hold just a header. Each test gets its own temporary folder and moves time by hand in steps of
 * 0.1 s. A listener writes every event down with the step it came in, so order and timing are
 * compared together. Opening a file hands it over at once, but its information and any load error
 * arrive with a later step.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "script/State.h"
#include "video/MediaPlayer.h"
#include "video/Mp4Info.h"

using namespace video;
namespace fs = std::filesystem;

namespace {

class MediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("video_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The engine is reset first, so the players are gone before their files are deleted.
        engine::Engine::reset();
        fs::remove_all(dir);
    }

    std::string movie(const std::string& name, double ms, int w = 608, int h = 384) {
        std::string path = (dir / name).string();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(Mp4Info::writeHeaderOnly(path, {ms, w, h}));
        return path;
    }

    // A player whose events are written down as "Type@frame".
    MediaPlayer* player() {
        auto* p = engine::GameObject::New("player")->AddComponent<MediaPlayer>();
        p->Events.add([this](MediaPlayer*, MediaPlayerEventType t, ErrorCode c) {
            std::string e(eventTypeName(t));
            if (c != ErrorCode::None) e += ":" + std::string(errorCodeName(c));
            log.push_back(e + "@" + std::to_string(frame));
        });
        return p;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Counted up before the engine runs, so events raised during the first step are
            // written as @1.
            ++frame;
            engine::Engine::step(0.1f);
        }
    }

    fs::path dir;
    std::vector<std::string> log;
    int frame = 0;
};

TEST_F(MediaPlayerTest, HeadersGiveLengthAndSizeAndDamagedFilesAreRefused) {
    auto info = Mp4Info::read(movie("a.mp4", 2500, 1216, 700));
    ASSERT_TRUE(info);
    EXPECT_DOUBLE_EQ(info->durationMs, 2500);
    EXPECT_EQ(info->width, 1216);
    EXPECT_EQ(info->height, 700);

    std::string good = Mp4Info::headerOnlyBytes({1000, 10, 10});
    std::string huge = good;
    huge[3] = '\x7f';  // first box claims more than the file
    std::string zeroScale = good;
    size_t mvhd = zeroScale.find("mvhd");
    // Skips the 4 letters of the box name and 12 bytes of version, flags and two times, to reach
    // the time scale. The length is divided by that scale, so zero must be refused. The zeros are
    // built by count because a literal would end at its first null.
    zeroScale.replace(mvhd + 4 + 12, 4, std::string(4, '\0'));
    for (const std::string& bad :
         {std::string(), std::string("not a movie at all"), good.substr(0, good.size() - 30), huge, zeroScale,
          std::string(7, '\xff')}) {
        std::string why;
        EXPECT_FALSE(Mp4Info::parse(bad, &why));
        EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(Mp4Info::read((dir / "none.mp4").string()));
}

TEST_F(MediaPlayerTest, OpenWithAutoPlayTellsReadinessThenFirstFrameThenTheEnd) {
    auto* p = player();
    ASSERT_TRUE(p->OpenVideoFromFile(FileLocation::AbsolutePathOrURL, movie("mv.mp4", 500), true));
    EXPECT_TRUE(p->VideoOpened());
    EXPECT_FALSE(p->HasInfo());
    step();
    EXPECT_EQ(p->GetVideoWidth(), 608);
    EXPECT_FLOAT_EQ(p->GetDurationMs(), 500);
    EXPECT_TRUE(p->IsPlaying());
    step();
    EXPECT_TRUE(p->HasFrame());
    step(4);
    EXPECT_TRUE(p->IsPlaying());
    // Step 1 starts the movie and step 2 shows the first frame at 0 ms. Each later step adds 100
    // ms, so step 6 stands at 400 and step 7 reaches the end at 500.
    EXPECT_NEAR(p->GetCurrentTimeMs(), 400, 1e-3);
    step();
    EXPECT_TRUE(p->IsFinished());
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_EQ(log, (std::vector<std::string>{"MetaDataReady@1", "ReadyToPlay@1", "Started@1",
                                             "FirstFrameReady@2", "FinishedPlaying@7"}));

    // Playing a finished movie starts it over; no second first frame.
    log.clear();
    p->Play();
    step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"Started@8"}));
    EXPECT_NEAR(p->GetCurrentTimeMs(), 100, 1e-3);
}

TEST_F(MediaPlayerTest, LoopingMoviesWrapWithoutFinishing) {
    auto* p = player();
    p->SetLooping(true);
    p->OpenVideoFromFile(FileLocation::AbsolutePathOrURL, movie("loop.mp4", 300), true);
    step(2 + 7);
    EXPECT_TRUE(p->IsPlaying());
    // Two steps bring the movie to its first frame at 0 ms. Seven more make 700 ms, which is two
    // rounds of 300 and 100 into the third.
    EXPECT_EQ(p->loopCount(), 2);
    EXPECT_NEAR(p->GetCurrentTimeMs(), 100, 1e-3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "FinishedPlaying@9"), 0);
}

TEST_F(MediaPlayerTest, PreloadWaitsForPlayAndRewindPausedHoldsTheStart) {
    auto* p = player();
    p->OpenVideoFromFile(FileLocation::AbsolutePathOrURL, movie("pre.mp4", 1000), false);
    step(3);
    EXPECT_TRUE(p->CanPlay());
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_EQ(log, (std::vector<std::string>{"MetaDataReady@1", "ReadyToPlay@1"}));
    p->Play();
    step(3);  // started, first frame, 100 ms
    p->Rewind(true);
    p->Stop();
    EXPECT_FLOAT_EQ(p->GetCurrentTimeMs(), 0);
    step(2);
    EXPECT_FLOAT_EQ(p->GetCurrentTimeMs(), 0);
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(MediaPlayerTest, MissingFilesFailAtOnceAndUnreadableOnesReportAnError) {
    auto* p = player();
    EXPECT_FALSE(p->OpenVideoFromFile(FileLocation::AbsolutePathOrURL, (dir / "missing.mp4").string(), true));
    EXPECT_FALSE(p->OpenVideoFromFile(FileLocation::AbsolutePathOrURL, "", true));
    EXPECT_FALSE(p->VideoOpened());

    std::string junk = (dir / "junk.mp4").string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the player opens the file.
    std::ofstream(junk) << "definitely not a movie";
    ASSERT_TRUE(p->OpenVideoFromFile(FileLocation::AbsolutePathOrURL, junk, true));
    step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"Error:LoadFailed@1"}));
    EXPECT_FALSE(p->VideoOpened());
}

TEST_F(MediaPlayerTest, DisabledPlayersStandStillAndListenersMayCloseThePlayer) {
    auto* p = player();
    p->OpenVideoFromFile(FileLocation::AbsolutePathOrURL, movie("a.mp4", 1000), true);
    p->setEnabled(false);
    step(3);
    EXPECT_TRUE(log.empty());
    p->setEnabled(true);

    MediaPlayer::EventHandler closer = [](MediaPlayer* mp, MediaPlayerEventType t, ErrorCode) {
        if (t == MediaPlayerEventType::MetaDataReady) mp->CloseVideo();
    };
    // Added after the logging listener, so MetaDataReady is written down before this one closes
    // the player. ReadyToPlay, which normally follows in the same step, must then not be raised.
    p->Events.add(closer);
    step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"MetaDataReady@4", "Closing@4"}));
    EXPECT_FALSE(p->VideoOpened());
    EXPECT_TRUE(p->Events.remove(closer));
    EXPECT_FALSE(p->Events.remove(closer));
}

}  // namespace

namespace {

TEST_F(MediaPlayerTest, ScriptsDriveAPlayer) {
    auto* p = player();
    script::State& lua = script::State::shared();
    lua.globals().set("mp", p);
    ASSERT_TRUE(
        lua.run("assert(mp.enabled and not mp:VideoOpened()) mp.looping = true "
                "assert(mp:OpenVideoFromFile('" +
                    movie("s.mp4", 300) + "', true))",
                "=video"));
    step(2);
    EXPECT_TRUE(p->IsLooping());
    ASSERT_TRUE(lua.run("assert(mp:IsPlaying() and mp:GetVideoWidth() == 608) mp:Pause()", "=video"));
    EXPECT_TRUE(p->IsPaused());
    // Destroys the player, so p must not be used from here on. The script still holds mp, and
    // calling it has to fail as a script error.
    engine::Engine::reset();
    EXPECT_FALSE(lua.run("return mp:IsPlaying()", "=video")) << "a destroyed player reads as destroyed";
    // The script state is shared by the whole program, so the global is cleared for later tests.
    ASSERT_TRUE(lua.run("mp = nil", "=video"));
}

}  // namespace
