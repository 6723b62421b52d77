/*
 * Plays the sample scenes from outside, as a user would: it loads a scene, feeds pointer input or
 * clicks, steps the engine and reads the components' state. The fixture gives each test a fresh
 * engine, its own directory, a fixed screen size and a fixed random seed. Its log sink collects
 * errors and counts the blade's ray hits, which the tests check after stepping. Input is set
 * before a step, because the scripts react to it during the frame.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/PathUtil.h"
#include "engine/Application.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/LineRenderer.h"
#include "engine/MouseInput.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Rigidbody.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "samples/FruitControl.h"
#include "samples/MouseControl.h"
#include "samples/SampleScenes.h"
#include "samples/SlotMain.h"
#include "samples/Spawner.h"
#include "samples/TestCode2.h"
#include "samples/UIScore.h"
#include "samples/UIStart.h"
#include "ui/AppViedoManager.h"
#include "uikit/Root.h"
#include "video/Mp4Info.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::MouseInput;
using engine::Vector3;

class SampleScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::reset();
        // Process id and test name together make the directory unique, so parallel runs don't
        // share preferences or files.
        dir = std::filesystem::temp_directory_path() /
              ("samples_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        engine::Application::setPaths(dir.string());
        engine::PlayerPrefs::setFilePath((dir / "prefs.json").string());
        engine::Application::setDebugBuild(true);
        engine::Debug::setSink([this](engine::LogType t, std::string_view line) {
            if (t == engine::LogType::Error) errors.emplace_back(line);
            // rfind with position 0 matches only at the start of the line, so this counts lines
            // that begin with the ray hit message.
            if (line.rfind("hit obj is : ", 0) == 0) ++rayHits;
        });
        // The swipe coordinates and the prize wheel's expected height of 768 depend on this size.
        engine::Screen::SetResolution(1366, 768);
        engine::Random::InitState(20240601);
        SampleScenes::registerScenes();
    }
    void TearDown() override {
        // The engine goes down first, while the sink and the directory it may still use exist.
        Engine::reset();
        engine::Debug::setSink({});
        std::filesystem::remove_all(dir);
    }

    template <class T>
    static T* find() {
        return Engine::FindObjectOfType<T>();
    }
    // A fruit held still at a world point (the catcher never sees it).
    GameObject* placedFruit(const engine::Prefab& p, Vector3 at) {
        GameObject* go = engine::Instantiate(p);
        go->transform()->setPosition(at);
        go->GetComponent<engine::Rigidbody>()->isKinematic = true;
        return go;
    }
    // Gives the pointer position over a world point. It needs a main camera, so a scene has to be
    // loaded first.
    static Vector3 screenOf(Vector3 world) { return engine::Camera::main()->WorldToScreenPoint(world); }

    std::filesystem::path dir;
    std::vector<std::string> errors;
    int rayHits = 0;
};

// A long soak run through start, play and end screens. It asks for at least one started game, some
// fruit and some ray hits, but sets no score, since that depends on how the swipes fall.
TEST_F(SampleScenesTest, TheFruitGameRunsHundredsOfFramesOfPlayWithoutFault) {
    ASSERT_TRUE(Engine::LoadScene(SampleScenes::START));
    int games = 0, maxFruits = 0, bestScore = 0;
    // Swipes across the screen, pressed for 40 frames out of every 60; a game that
    // ends goes back through the end and start screens into the next one.
    for (int frame = 0; frame < 1500; ++frame) {
        const std::string& scene = Engine::activeSceneName();
        // Buttons are tried once in ten frames, at 5, 15, 25 and so on, which leaves a new scene
        // some frames to settle.
        if (scene == "start" && frame % 10 == 5) {
            // Only a click that the button accepts counts as a started game.
            if (UIStart* start = find<UIStart>(); start && start->btnPlay && start->btnPlay->Click()) ++games;
        } else if (scene == "over" && frame % 10 == 5) {
            GameObject::Find("btnOver")->GetComponent<engine::UI::Button>()->Click();
        }
        int phase = frame % 60;
        // Over the 40 pressed frames x runs from 100 towards 1266, leaving 100 pixels at each side
        // of the 1366 wide screen; at phase 20 it is 683. The sine moves y between -100 and 500,
        // so successive swipes cross at different heights.
        float x = 100 + 1166.0f * static_cast<float>(phase) / 40;
        float y = 200 + 300 * std::sin(static_cast<float>(frame) * 0.05f);
        if (phase == 0) MouseInput::press(0, {x, y, 0});
        if (phase < 40) MouseInput::moveTo({x, y, 0});
        if (phase == 40) MouseInput::release(0);
        Engine::step();
        maxFruits = std::max(maxFruits, static_cast<int>(Engine::FindObjectsOfType<FruitControl>().size()));
        // There is no score object in some scenes, so the best score is taken while one exists.
        if (UIScore::instance) bestScore = std::max(bestScore, UIScore::instance->score);
    }
    std::cout << "[ fruit game ] " << games << " games, ray hits " << rayHits << ", best score " << bestScore
              << ", most fruits at once " << maxFruits << "\n";
    EXPECT_GE(games, 1);
    EXPECT_GT(maxFruits, 0);
    EXPECT_GT(rayHits, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SampleScenesTest, AFruitMetByManyTrailPointsScoresOnce) {
    Engine::LoadScene(SampleScenes::PLAY);
    Spawner* spawner = find<Spawner>();
    // With the spawner stopped, the placed fruit is the only one that can be cut or change the
    // score.
    spawner->isPlaying = false;
    GameObject* apple = placedFruit(spawner->fruits[0], {0, 0, -3});
    // The reference turns false once the object is destroyed, so it can be tested after the cut,
    // when the raw pointer must not be used.
    engine::Ref<GameObject> alive(apple);
    MouseInput::press(0, screenOf({0, 0, 0}));
    Engine::step();  // all 30 trail points sit on the apple
    EXPECT_FALSE(alive);
    EXPECT_EQ(UIScore::instance->score, 10);
    EXPECT_EQ(UIScore::instance->txtScore->text, "10");
    // The button is still held on the same spot, so these frames would add to the score if the cut
    // could count again.
    Engine::runFrames(3);
    EXPECT_EQ(UIScore::instance->score, 10);
    // Two halves, a splash and a flat splash, each gone after 2 s.
    EXPECT_GE(Engine::allObjects().size(), 4u);
    size_t withPieces = Engine::allObjects().size();
    // Just past the two seconds that the pieces live.
    Engine::advance(2.1);
    // Less than the old count minus 3 means that at least four objects went: from 10, 6 or fewer
    // must remain.
    EXPECT_LT(Engine::allObjects().size(), withPieces - 3);
}

TEST_F(SampleScenesTest, CuttingABombBelowTwentyPointsEndsTheGame) {
    Engine::LoadScene(SampleScenes::PLAY);
    Spawner* spawner = find<Spawner>();
    spawner->isPlaying = false;
    // 15 is under the limit of 20, so the bomb ends the game instead of letting it go on.
    UIScore::instance->score = 15;
    placedFruit(spawner->Bomb, {2, 1, -1});
    MouseInput::press(0, screenOf({2, 1, 0}));
    Engine::step();
    EXPECT_EQ(Engine::activeSceneName(), "over");
    // The play scene's objects went with it, so the spawner pointer from above must not be used
    // from here on.
    EXPECT_EQ(find<Spawner>(), nullptr);
    EXPECT_TRUE(errors.empty());

    // The end screen leads back to the start.
    auto* over = GameObject::Find("btnOver");
    ASSERT_NE(over, nullptr);
    // The end scene was loaded during the last step; one more frame lets it start up before its
    // button is clicked.
    Engine::step();
    over->GetComponent<engine::UI::Button>()->Click();
    EXPECT_EQ(Engine::activeSceneName(), "start");
}

// The trail holds 30 points, with the oldest at index 0 and the newest at index 29, while posCount
// tells how many positions the stroke has taken.
TEST_F(SampleScenesTest, ReleasingClearsTheTrailAndANewPressStartsAtThePointer) {
    Engine::LoadScene(SampleScenes::PLAY);
    find<Spawner>()->isPlaying = false;
    MouseControl* blade = find<MouseControl>();
    MouseInput::press(0, screenOf({-3, 2, 0}));
    Engine::step();
    MouseInput::moveTo(screenOf({1, -1, 0}));
    Engine::step();
    // Two frames gave two positions, so the old end still lies at the press, x = -3, and the new
    // end at the pointer, x = 1.
    EXPECT_NEAR(blade->mPositions[0].x, -3, 1e-4);
    EXPECT_NEAR(blade->mPositions[29].x, 1, 1e-4);
    EXPECT_EQ(blade->posCount, 2);
    MouseInput::release(0);
    Engine::step();
    // Letting go puts each drawn point back to the zero vector.
    for (const Vector3& p : blade->mLineRenderer->positions())
        EXPECT_EQ(p, Vector3());
    MouseInput::press(0, screenOf({4, 3, 0}));
    Engine::step();
    // The count starts again at 1, and the whole line sits on the new press at (4, 3). A leftover
    // point would draw a streak from the old stroke or from the origin.
    EXPECT_EQ(blade->posCount, 1);
    for (const Vector3& p : blade->mLineRenderer->positions()) {
        EXPECT_NEAR(p.x, 4, 1e-4);
        EXPECT_NEAR(p.y, 3, 1e-4);
    }
}

TEST_F(SampleScenesTest, TheStartScreensSoundButtonPausesAndResumesTheMusic) {
    Engine::LoadScene(SampleScenes::START);
    // Gives the scene time to start its music before the state is read.
    Engine::runFrames(2);
    UIStart* start = find<UIStart>();
    ASSERT_TRUE(start->bgSound->isPlaying());
    start->btnSound->Click();
    EXPECT_FALSE(start->bgSound->isPlaying());
    EXPECT_EQ(start->imgSound->sprite->name, "sound_off");
    start->btnSound->Click();
    EXPECT_TRUE(start->bgSound->isPlaying());
    EXPECT_EQ(start->imgSound->sprite->name, "sound_on");
    // Watches the source without keeping it alive, so it can be checked after the scene change has
    // destroyed its owner.
    engine::Ref<engine::AudioSource> music(start->bgSound.get());
    Engine::LoadScene(SampleScenes::OVER);
    EXPECT_EQ(find<UIStart>(), nullptr);
    EXPECT_FALSE(music);  // the music went with its scene
}

TEST_F(SampleScenesTest, ThePrizeWheelTurnsThroughItsThreeStagesAndSettlesAtZero) {
    Engine::LoadScene(SampleScenes::PRIZE_WHEEL);
    Engine::step();
    SlotMain* wheel = find<SlotMain>();
    ASSERT_NE(wheel, nullptr);
    ASSERT_TRUE(wheel->mainView);
    uikit::Root* root = uikit::Root::inst();
    EXPECT_FLOAT_EQ(root->height(), 768);
    EXPECT_FLOAT_EQ(wheel->mainView->width(), root->width());
    uikit::Object* pan = wheel->wheel();
    ASSERT_NE(pan, nullptr);
    // The name "n1" is used at two levels: the holder in the main view, and the button inside it.
    auto* holder = wheel->mainView->getChild<uikit::Component>("n1");
    ASSERT_TRUE(root->click(holder->getChild("n1")));
    // At 2.95 s the in-quart curve gives 720 * (2.95 / 3)^4, about 673, so the wheel is past 600
    // but not yet at 720.
    Engine::advance(2.95);  // in-quart up to 720 in 3 s
    EXPECT_GT(pan->rotation(), 600);
    EXPECT_LE(pan->rotation(), 720);
    // Now at 12.95 s, 9.95 s into the second stage: 3590 - 2870 * 0.005^2, about 3589.9.
    Engine::advance(10.0);  // out-quad on to 3590 by 13 s
    EXPECT_GT(pan->rotation(), 3580);
    EXPECT_LE(pan->rotation(), 3590);
    // At 17.85 s, shortly before the last stage ends.
    Engine::advance(4.9);  // and to 3600 by 18 s
    EXPECT_GT(pan->rotation(), 3590);
    EXPECT_LE(pan->rotation(), 3600);
    // Past 18 s the angle is set back to 0. Since 3600 is ten full turns, the wheel looks the
    // same, and the next spin can start from zero.
    Engine::advance(0.2);
    EXPECT_FLOAT_EQ(pan->rotation(), 0);
    // Idle frames after the spin, to show that no leftover tween or callback logs an error.
    Engine::runFrames(300);
    EXPECT_TRUE(errors.empty());
    Engine::LoadScene(SampleScenes::START);  // the view leaves the root with its scene
    EXPECT_EQ(root->numChildren(), 0);
}

TEST_F(SampleScenesTest, TheVideoTestPlaysItsMovieLooping) {
    std::string folder = PathUtil::GetHotUpdatePath() + PathUtil::VIEDO_DIRECTORY;
    // Folder and movie have to be there before the scene loads, since the player looks for the
    // file when it starts.
    std::filesystem::create_directories(folder);
    // A header is enough, as the test needs the movie's facts and no picture. The 2432 is the
    // packed width, and half of it is the 1216 expected below.
    ASSERT_TRUE(video::Mp4Info::writeHeaderOnly(folder + "big_wnd.mp4", {1500, 2432, 1400}));
    Engine::LoadScene(SampleScenes::VIDEO_TEST);
    Engine::runFrames(300);
    TestCode2* test = find<TestCode2>();
    ASSERT_NE(test, nullptr);
    ASSERT_NE(test->viedoPlayer, nullptr);
    video::MediaPlayer* p = test->viedoPlayer->mediaPlayer();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_TRUE(p->IsLooping());
    EXPECT_GE(p->loopCount(), 2);
    EXPECT_TRUE(test->viedoPlayer->meshRenderer->enabled);
    EXPECT_FLOAT_EQ(test->viedoPlayer->ViedoWidth, 1216);  // auto-size: half the packed width
    EXPECT_TRUE(errors.empty()) << errors.front();

    // Finishing (here: stopping the loop) moves on to the address nobody set: nothing plays, nothing breaks.
    p->SetLooping(false);
    // Enough frames for the running pass to reach its end, now that it no longer starts over.
    Engine::runFrames(120);
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_FLOAT_EQ(test->viedoPlayer->ViedoWidth, 304);
}

}  // namespace
