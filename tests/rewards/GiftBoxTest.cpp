/*
 * Runs the level-gift star and the opened gift box on the common UI package, moving engine time by
 * hand. The star is checked for the gift level it finds, its texts and its hint. The box must
 * pause the machine through the slot proxy, show the top bar's blocker, and hand everything back
 * once its closing has run. Recording versions of the top bar, the level bar and a notification
 * listener write that hand-back into one Recorder, so its order can be compared as a list.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CommonPackageFixture.h"
#include "TestFolder.h"
#include "config/GiftTempProxy.h"
#include "config/UserTempProxy.h"
#include "core/MvcMediator.h"
#include "core/PathUtil.h"
#include "core/ScriptHost.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "player/UserProxy.h"
#include "rewards/GiftBoxRewardUIComponent.h"
#include "rewards/GiftBoxUIComponent.h"
#include "rewards/RewardsItems.h"
#include "slots/engine/SlotBaseScene.h"
#include "slots/engine/SlotBaseSceneMediator.h"
#include "slots/engine/SlotBaseView.h"
#include "slots/engine/SlotProxy.h"
#include "uikit/Root.h"

namespace {

namespace fs = std::filesystem;
using Common::UI::TopBar::GiftBoxRewardUIComponent;
using Common::UI::TopBar::GiftBoxUIComponent;

// The common package with the rewards' classes bound, a player, twelve levels with gifts at 7 and
// 10, and the text table.
class GiftBoxTest : public CommonPackageFixture {
protected:
    void SetUp() override {
        CommonPackageFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from there, so it has to be asked for
        // before going on.
        if (HasFatalFailure()) return;
        dir = freshTestFolder("giftbox");
        // The paths are set before GetHotUpdatePath is read below, so that the text table is
        // written for this test's folder.
        engine::Application::setPaths(dir.string());
        const fs::path texts = fs::path(PathUtil::GetHotUpdatePath()) / "LuaScript" / "Language.lua";
        fs::create_directories(texts.parent_path());
        std::ofstream(texts) << R"(LANGUAGE = { LEVEL_BOX_TIP = "Reach level {0} to open the box" })";
        // Both the module cache and the global are emptied; otherwise a require would answer with
        // a table loaded by an earlier test.
        script::State::shared().run("package.loaded['Language'] = nil LANGUAGE = nil", "reset");
        uikit::Root::inst()->setScreenSize(1366, 768);

        MVC::AppReg* reg = MVC::AppReg::Instance();
        user = reg->RegisterProxy<UserProxy>();
        user->UserInfo = UserVO{};
        LocalDB::UserTempProxy::RowList rows;
        for (int i = 1; i <= 12; ++i) {
            auto row = std::make_shared<LocalDB::UserTempData>();
            row->UserLevelId = i;
            // The condition groups as (i == 7 || i == 10) ? i : 0, so a gift row carries its own
            // level as gift id and the other rows carry 0.
            row->giftid = i == 7 || i == 10 ? i : 0;
            rows.push_back(row);
        }
        reg->RegisterProxy<LocalDB::UserTempProxy>()->replaceRows(rows);
        // Holds the pasue flag, which the box tests read to see whether the machine is paused.
        slot = reg->RegisterProxy<SlotProxy>();

        RewardsItems::registerClasses();
        CommonUIPackage::InstallPackage();
    }
    void TearDown() override {
        // The item classes are bound statically, beyond the life of the fixture, so each one is
        // replaced by an empty creator.
        for (const char* item : {"BoxStar", "BoxReward"})
            CommonUIPackage::bindItemClass(item, {});
        if (MVC::AppReg* reg = MVC::AppReg::Instance()) {
            reg->RemoveMediator<SlotBaseSceneMediator>();
            // The listener points to a Recorder that is local to its test, so it must leave the
            // facade before another notification could reach it.
            reg->facade().RemoveMediator("GiftBoxListener");
        }
        CommonPackageFixture::TearDown();
        fs::remove_all(dir);
    }

    static void advance(double seconds) { engine::Engine::advance(seconds); }

    fs::path dir;
    UserProxy* user = nullptr;
    SlotProxy* slot = nullptr;
};

TEST_F(GiftBoxTest, TheStarShowsTheNextGiftLevelAndHintsOneOrTwoLevelsAhead) {
    auto* star = make<GiftBoxUIComponent>(CommonUIPackage::packageName, "BoxStar");
    ASSERT_NE(star, nullptr);
    ASSERT_NE(star->box_tip, nullptr);
    struct Case {
        std::int64_t level;
        std::int32_t giftLevel;  // 0: none ahead
        bool hint;
    };
    // Level 7 has a gift of its own, but only levels ahead count: the next is 10, three away, so
    // no hint. At 8 and 9 it is two and one away, and the hint plays. From 10 on nothing is ahead
    // and the star hides.
    const Case cases[] = {
        {6, 7, true}, {7, 10, false}, {8, 10, true}, {9, 10, true}, {10, 0, false}, {12, 0, false},
    };
    for (const Case& c : cases) {
        // One star serves all the cases, so a hint still playing from the case before would be
        // taken for this one's.
        star->box_tip->stop(true, false);
        user->UserInfo->level = c.level;
        star->UpdateData();
        star->ShopTip();
        EXPECT_EQ(star->gift_level, c.giftLevel) << "level " << c.level;
        EXPECT_EQ(star->visible(), c.giftLevel > 0) << "level " << c.level;
        EXPECT_EQ(star->box_tip->playing(), c.hint) << "level " << c.level;
        if (c.giftLevel > 0) {
            EXPECT_EQ(star->txtLevel->text(), std::to_string(c.giftLevel));
            EXPECT_EQ(star->txtNeedLevel->text(),
                      "Reach level " + std::to_string(c.giftLevel) + " to open the box");
        }
    }
}

// Built at any level, the star shows itself half a second later only when a gift level is ahead.
TEST_F(GiftBoxTest, TheStarsSetUpTimerShowsItOnlyWithAGiftAhead) {
    for (auto [level, shown] : {std::pair{6, true}, {10, false}}) {
        user->UserInfo->level = level;
        auto* star = make<GiftBoxUIComponent>(CommonUIPackage::packageName, "BoxStar");
        ASSERT_NE(star, nullptr);
        // Starts from the opposite of the expected state, so that only the timer can bring about
        // the right one.
        star->setVisible(!shown);
        // 0.4 s lies before the half second and 0.4 + 0.2 = 0.6 s after it, which brackets the
        // timer from both sides.
        advance(0.4);
        EXPECT_EQ(star->visible(), !shown) << "level " << level << ": not before the timer";
        advance(0.2);
        EXPECT_EQ(star->visible(), shown) << "level " << level;
        EXPECT_EQ(star->gift_level, shown ? 7 : 0) << "level " << level;
        // The next pass builds its own star, because the timer belongs to the set-up and runs from
        // there.
        star->dispose();
    }
}

// What a machine's top bar gives the opened box, written down in order with the machine's pause.
struct Recorder {
    std::vector<std::string> events;
    SlotProxy* slot = nullptr;
    // The pause is written into the entry itself: a call made too early would read "UnGameLock
    // paused" and not match "UnGameLock". The expected lists thus prove both the order and that
    // the pause had ended before each step. Without a slot the plain name is kept.
    void add(const std::string& what) { events.push_back(what + (slot && slot->pasue ? " paused" : "")); }
};

struct RecordingLevelBar : uikit::Component, SlotLevelBar {
    // Must be set before the box closes, since CreateOrUpdateExpBuf uses it unchecked.
    Recorder* out = nullptr;
    void UpdateData(bool) override {}
    LocalDB::UserTempProxy::RowPtr levelTempData() override { return nullptr; }
    void CreateOrUpdateExpBuf() override { out->add("CreateOrUpdateExpBuf"); }
};

struct RecordingTopBar : uikit::Component, SlotTopBar {
    Recorder* out = nullptr;
    uikit::Component* blocker = nullptr;
    RecordingLevelBar* level = nullptr;
    void UpdateGold(float) override {}
    void LevelUpHandler() override {}
    void setBoxStar(uikit::Component*) override {}
    uikit::Component* levelBar() override { return level; }
    void UnGameLock() override { out->add("UnGameLock"); }
    // Answers the blocker, the layer the test expects to be shown while the box is open.
    uikit::Object* modeLayout() override { return blocker; }
};

struct Listener : mvc::Mediator {
    explicit Listener(Recorder* out) : mvc::Mediator("GiftBoxListener"), out_(out) {}
    std::vector<std::string> ListNotificationInterests() override { return {"UPDATA_RESULT"}; }
    void HandleNotification(const mvc::Notification& n) override { out_->add(n.Name()); }
    Recorder* out_;
};

// A machine scene that does not start: only its view's top bar is used.
struct QuietScene : SlotBaseScene {
    void CSStart() override {}
};

TEST_F(GiftBoxTest, TheOpenedBoxPausesTheMachineThenHandsBackOnceClosed) {
    Recorder rec;
    rec.slot = slot;
    // Registered once for all the cases, which is why each case clears the events first.
    MVC::AppReg::Instance()->facade().RegisterMediator(std::make_shared<Listener>(&rec));
    auto gift = std::make_shared<LocalDB::GiftTempData>();
    gift->GiftId = 7;
    gift->Points = 50000;

    struct Case {
        const char* name;
        bool inMachine;
        LocalDB::GiftTempProxy::RowPtr gift;
        // The entries expected after closing, in order and without the paused mark.
        std::vector<std::string> closing;
    };
    const Case cases[] = {
        {"a gift in a machine", true, gift, {"UPDATA_RESULT", "CreateOrUpdateExpBuf", "UnGameLock"}},
        // Nothing to pay still ends the pause rather than holding the machine for good.
        {"no gift row", true, nullptr, {"UPDATA_RESULT", "CreateOrUpdateExpBuf", "UnGameLock"}},
        {"no machine", false, gift, {"UPDATA_RESULT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.events.clear();
        RecordingTopBar* bar = nullptr;
        QuietScene* scene = nullptr;
        // Without a machine there is no scene mediator, view or top bar, so closing leaves just
        // the notification.
        if (c.inMachine) {
            scene = engine::GameObject::New("machine")->AddComponent<QuietScene>();
            MVC::AppReg::Instance()->RegisterMediator<SlotBaseSceneMediator>(
                engine::Ref<SlotBaseScene>(scene));
            scene->view = std::make_unique<SlotBaseView>(scene);
            bar = uikit::create<RecordingTopBar>();
            bar->out = &rec;
            bar->blocker = uikit::create<uikit::Component>();
            // Hidden at first, so that its being visible later can only come from OpenBox.
            bar->blocker->setVisible(false);
            bar->addChild(bar->blocker);
            bar->level = uikit::create<RecordingLevelBar>();
            bar->level->out = &rec;
            bar->addChild(bar->level);
            uikit::Root::inst()->addChild(bar);
            scene->view->topBar = bar;
        }
        auto* box = make<GiftBoxRewardUIComponent>(CommonUIPackage::packageName, "BoxReward");
        ASSERT_NE(box, nullptr);
        box->setVisible(false);

        box->OpenBox(c.gift);
        EXPECT_TRUE(slot->pasue);
        EXPECT_TRUE(box->isOpen());
        EXPECT_TRUE(box->visible());
        EXPECT_EQ(box->width(), 500) << "the box keeps its own size";
        if (bar) {
            EXPECT_TRUE(bar->blocker->visible());
            // The full screen height given to the root in SetUp.
            EXPECT_EQ(bar->blocker->height(), 768);
        }
        EXPECT_TRUE(rec.events.empty()) << "closes with its transition, not inside OpenBox";
        if (!c.gift) {
            EXPECT_TRUE(logged(
                errors, "with nothing to pay it closes at once, so that the machine is not left paused"));
        }

        // Nothing clicks the box: it closes by itself, and one second is enough for that in all
        // three cases.
        advance(1);
        EXPECT_EQ(rec.events, c.closing);
        EXPECT_FALSE(slot->pasue);
        EXPECT_FALSE(box->isOpen());
        EXPECT_FALSE(box->visible());
        if (bar) {
            EXPECT_FALSE(bar->blocker->visible());
        }

        // Taken down from the user to the used: the box before the bar it hands back to, then the
        // view that points to the bar, then the mediator, so the next case starts without a
        // machine.
        box->dispose();
        if (bar) bar->dispose();
        if (scene) scene->view.reset();
        MVC::AppReg::Instance()->RemoveMediator<SlotBaseSceneMediator>();
    }
}

// A box taken away before it has closed does not leave the machine paused.
TEST_F(GiftBoxTest, ABoxDisposedWhileOpenEndsThePause) {
    auto* box = make<GiftBoxRewardUIComponent>(CommonUIPackage::packageName, "BoxReward");
    ASSERT_NE(box, nullptr);
    box->OpenBox(std::make_shared<LocalDB::GiftTempData>());
    ASSERT_TRUE(slot->pasue);
    // No time has passed since OpenBox, so the close has not run and dispose alone has to end the
    // pause.
    box->dispose();
    EXPECT_FALSE(slot->pasue);
    // Lets any step of the abandoned close come due, which must not bring the pause back.
    advance(1);
    EXPECT_FALSE(slot->pasue);
}

}  // namespace
