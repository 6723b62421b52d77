/*
 * Drives the package's Alert and Lobby components through page changes, clicks and played
 * transitions, and checks what children, buttons and callbacks report. A controller holds one
 * selected page; children show or hide by it, and radio buttons both set it and follow it.
 * Transitions advance with the test's frame clock, so moments are reached by counting frames of
 * 1/60 s, and hooks are checked by the exact frame they ran in.
 */
#include <string>
#include <vector>

#include "UikitFixture.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"
#include "uikit/Transition.h"

using namespace uikit;

namespace {

class ControllerTransitionTest : public UikitTest {
protected:
    Component* alert = nullptr;
    void SetUp() override {
        UikitTest::SetUp();
        alert = dynamic_cast<Component*>(pkg->createObject("Alert"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use alert
        // without a null check.
        ASSERT_NE(alert, nullptr);
        root->addChild(alert);
    }
};

}  // namespace

TEST_F(ControllerTransitionTest, PagesShowTheirChildrenAndRejectPagesThatDoNotExist) {
    Controller* c1 = alert->getController("c1");
    Object* ok = alert->getChild("btn_ok");
    Object* yes = alert->getChild("btn_yes");
    int changes = 0;
    c1->onChanged.add([&](EventContext& e) {
        ++changes;
        EXPECT_EQ(e.sender, alert);
        EXPECT_EQ(e.dataAs<Controller*>(), c1);
    });
    // internalVisible() takes the controller's page into account, while visible() reads the
    // object's own flag.
    EXPECT_TRUE(ok->internalVisible());
    EXPECT_FALSE(yes->internalVisible());
    EXPECT_TRUE(yes->visible());  // its own flag is untouched

    c1->setSelectedIndex(1);
    EXPECT_FALSE(ok->internalVisible());
    EXPECT_TRUE(yes->internalVisible());
    EXPECT_EQ(c1->selectedPage(), "yesno");
    EXPECT_EQ(c1->previousIndex(), 0);
    EXPECT_EQ(changes, 1);
    c1->setSelectedIndex(1);  // the same page: no change
    EXPECT_EQ(changes, 1);

    c1->setSelectedIndex(-1);  // no page at all
    EXPECT_EQ(c1->selectedPage(), "");
    EXPECT_FALSE(ok->internalVisible());
    EXPECT_FALSE(yes->internalVisible());
    c1->setSelectedIndex(2);  // out of range: ignored
    c1->setSelectedIndex(-2);
    c1->setSelectedPage("missing");
    EXPECT_EQ(c1->selectedIndex(), -1);
    // Two changes so far, 0 to 1 and 1 to -1; the three rejected calls neither moved the index nor
    // raised the event.
    EXPECT_EQ(changes, 2);
    c1->setSelectedPage("ok");
    EXPECT_EQ(c1->selectedIndex(), 0);
    EXPECT_EQ(changes, 3);

    // A hidden child takes no clicks.
    c1->setSelectedIndex(0);
    EXPECT_FALSE(root->click(yes));
    EXPECT_TRUE(root->click(ok));
}

TEST_F(ControllerTransitionTest, RadioButtonsFollowTheirController) {
    auto* tabs = create<Component>();
    Controller* tab = tabs->addController("tab", {"a", "b", "c"});
    std::vector<Button*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* b = dynamic_cast<Button*>(pkg->createObject("CheckBox"));
        b->setMode(ButtonMode::Radio);
        b->setXY(i * 50.0f, 0);
        tabs->addChild(b);
        // Ties button i to page i: the button is selected while the controller is on that page,
        // and a click on it selects the page.
        b->setRelatedController(tab, i);
        buttons.push_back(b);
    }
    root->addChild(tabs);
    EXPECT_TRUE(buttons[0]->selected());
    int changed = 0;
    buttons[2]->onChanged.add([&] { ++changed; });

    ASSERT_TRUE(root->click(buttons[2]));
    EXPECT_EQ(tab->selectedIndex(), 2);
    EXPECT_TRUE(buttons[2]->selected());
    EXPECT_FALSE(buttons[0]->selected());
    EXPECT_EQ(buttons[2]->state(), "down");
    EXPECT_EQ(changed, 1);
    root->click(buttons[2]);  // a selected radio stays selected
    EXPECT_EQ(changed, 1);

    tab->setSelectedIndex(1);
    EXPECT_TRUE(buttons[1]->selected());
    EXPECT_FALSE(buttons[2]->selected());
    EXPECT_EQ(changed, 1);  // a change from code is no change by the player

    // A check box toggles.
    auto* check = dynamic_cast<Button*>(pkg->createObject("CheckBox"));
    root->addChild(check);
    root->click(check);
    EXPECT_TRUE(check->selected());
    root->click(check);
    EXPECT_FALSE(check->selected());

    // The controller goes with its component; the buttons let go of it.
    tabs->removeChild(buttons[0]);
    root->addChild(buttons[0]);
    // buttons[0] was moved to root first, because dispose takes along the children still inside
    // tabs.
    tabs->dispose();
    frames(1);
    EXPECT_EQ(buttons[0]->relatedController(), nullptr);
    root->click(buttons[0]);
}

TEST_F(ControllerTransitionTest, PlaysWithTheClockAndCallsHooksAtLabels) {
    Transition* show = alert->getTransition("show");
    Object* mess = alert->getChild("txt_mess");
    std::vector<std::string> log;
    ASSERT_TRUE(
        show->setHook("fade", [&] { log.push_back("fade@" + std::to_string(engine::Time::frameCount())); }));
    ASSERT_TRUE(show->setHook("event",
                              [&] { log.push_back("event@" + std::to_string(engine::Time::frameCount())); }));
    ASSERT_TRUE(show->setHook("moved",
                              [&] { log.push_back("moved@" + std::to_string(engine::Time::frameCount())); }));
    EXPECT_FALSE(show->setHook("nowhere", [] {}));
    int done = 0;

    show->play([&] { ++done; });
    // What sits at time 0 applies at once.
    EXPECT_TRUE(show->playing());
    EXPECT_EQ(alert->alpha(), 0);
    EXPECT_EQ(mess->y(), 0);
    // Logged inside play() itself, before a frame has passed, hence frame 0.
    EXPECT_EQ(log, (std::vector<std::string>{"fade@0"}));

    // 8 frames are 0.133 s, short of the label at 0.15 s, so the log still holds one entry.
    frames(8);
    EXPECT_EQ(log.size(), 1u);
    frames(1);  // 9 frames of 1/60 s: 0.15 s
    EXPECT_EQ(log.back(), "event@9");
    // Half of the 0.3 s has passed: alpha is halfway from 0 to 1 and y halfway from 0 to 20. The
    // tolerance leaves room for rounding in the summed frame times.
    EXPECT_NEAR(alert->alpha(), 0.5f, 1e-4);
    EXPECT_NEAR(mess->y(), 10, 1e-3);
    EXPECT_FALSE(root->lastPlayedSound());

    frames(9);  // 0.3 s
    EXPECT_EQ(log.back(), "moved@18");
    // The end is compared exactly: a finished tween has to land on its end value, not just near
    // it.
    EXPECT_EQ(alert->alpha(), 1);
    EXPECT_EQ(mess->y(), 20);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(show->playing());
    ASSERT_TRUE(root->lastPlayedSound());
    EXPECT_EQ(root->lastPlayedSound()->name, "mp3_win");
    EXPECT_FLOAT_EQ(root->lastPlayedSound()->volume, 0.5f);
    // Another half second shows that neither the callback nor a hook runs again after the end.
    frames(30);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(ControllerTransitionTest, PlaysTimesForeverWithDelayAndChangedValues) {
    Transition* show = alert->getTransition("show");
    int events = 0, done = 0;
    show->setHook("event", [&] { ++events; });

    // Two rounds of 18 frames without delay. The callback belongs to the whole play, not to a
    // round, so done is still 0 after the first 18 frames.
    show->play(2, 0, [&] { ++done; });
    frames(18);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(alert->alpha(), 0);  // the second round began where the first ended
    frames(18);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(events, 2);

    events = 0;
    show->play(Transition::kForever, 0, [&] { ++done; });
    seconds(3);
    EXPECT_TRUE(show->playing());
    // 3 s are 180 frames, ten rounds of 18, and the label is passed once in each round.
    EXPECT_EQ(events, 10);
    show->stop(true, false);  // to its end values, no callback
    EXPECT_FALSE(show->playing());
    EXPECT_EQ(alert->alpha(), 1);
    EXPECT_EQ(done, 1);

    // Changed values at labels: the tween "fade" starts at 0.5, "moved" ends at y 40.
    ASSERT_TRUE(show->setValue("fade", {0.5f}));
    ASSERT_TRUE(show->setValue("moved", {20, 40}));
    EXPECT_FALSE(show->setValue("nowhere", {1}));
    show->play(1, 0.5f, [&] { ++done; });
    // The 0.5 s delay is 30 frames. Through frame 29 alpha keeps the 1 that stop() left; on the
    // 30th the changed start value applies.
    frames(29);
    EXPECT_EQ(alert->alpha(), 1);  // still waiting
    frames(1);
    EXPECT_NEAR(alert->alpha(), 0.5f, 1e-4);
    frames(18);
    EXPECT_EQ(alert->getChild("txt_mess")->y(), 40);
    EXPECT_EQ(done, 2);

    // Stopped from its own hook: nothing after the hook runs.
    show->setHook("event", [&] { show->stop(false, true); });
    show->play([&] { ++done; });
    seconds(1);
    // The second argument of stop() asked for the callback, so done rises from 2 to 3 although the
    // end was not reached.
    EXPECT_EQ(done, 3);
    // The first argument left the values where they were: halfway from 0.5 to 1, so about 0.75.
    EXPECT_LT(alert->alpha(), 1);
}

TEST_F(ControllerTransitionTest, InstantItemsSetControllerPagesAndVisibility) {
    auto* lobby = dynamic_cast<Component*>(pkg->createObject("Lobby"));
    root->addChild(lobby);
    Transition* vip = lobby->getTransition("vipRoot");
    Controller* page = lobby->getController("page");
    Object* beside = lobby->getChild("beside");
    int refreshAt = -1;
    vip->setHook("refresh_list", [&] { refreshAt = static_cast<int>(engine::Time::frameCount()); });

    vip->play();
    EXPECT_FALSE(beside->visible());
    EXPECT_EQ(page->selectedIndex(), 0);
    frames(12);
    EXPECT_EQ(refreshAt, 12);
    frames(11);
    EXPECT_EQ(page->selectedIndex(), 0);
    // 12 + 11 + 1 = 24 frames, or 0.4 s: the page change, the return of beside and the end all
    // fall on this frame.
    frames(1);
    EXPECT_EQ(page->selectedIndex(), 1);
    EXPECT_TRUE(beside->visible());
    EXPECT_FALSE(vip->playing());

    // A transition whose owner is disposed stops without running anything more.
    vip->play();
    lobby->dispose();
    // 30 frames outlast the 24 of the transition, so whatever was still due would have come up by
    // now.
    frames(30);
}
