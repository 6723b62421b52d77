/*
 * Drives the message boxes as a player would: open one, let its opening animation finish, click a
 * child by name, then judge by the recorded callbacks, the boxes left on the root and a reference
 * that reads empty once its box is disposed. The coin stream and the alert service are swapped for
 * scripted or absent ones, to show that a box still ends and its caller still gets an answer.
 * Later tests reach the same boxes from the core, the network layer, the table loader and Lua.
 */
#include <string>
#include <vector>

#include "UIFixture.h"
#include "config/LocalDBMgr.h"
#include "config/UserTempProxy.h"
#include "core/AppAlert.h"
#include "core/Exit.h"
#include "core/ScopedService.h"
#include "engine/Input.h"
#include "net/NetAbsractMediator.h"
#include "script/State.h"
#include "ui/Alert.h"
#include "ui/CoinEffect.h"
#include "ui/EffectUtil.h"
#include "uikit/Controller.h"
#include "uikit/TextField.h"

// A coin stream a test scripts.
struct ScriptedStream : CoinEffect {
    // Must be set before a click can reach play, since calling an empty std::function throws.
    std::function<float(uikit::Object*, uikit::Object*, tween::Callback)> fn;
    float play(uikit::Object* start, uikit::Object* target, tween::Callback onComplete) override {
        // The script receives the end callback as its own, so it may run it at once, keep it for
        // later or drop it. The result is the announced length in seconds.
        return fn(start, target, std::move(onComplete));
    }
};

class AlertTest : public UIFixture {
protected:
    static uikit::Object* child(Alert* box, const char* name) { return box->contentPane()->getChild(name); }
    // A child that is null or no text field gives a marker text, so a comparison fails readably
    // instead of crashing.
    static std::string textOf(Alert* box, const char* name) {
        auto* field = dynamic_cast<uikit::TextField*>(child(box, name));
        return field ? field->text() : "<none>";
    }
    // Past the opening animation.
    static void settle() { advance(0.35); }
    // Keeps the order of the root's children, which the tests rely on as opening order, oldest
    // first. The pointers are plain: after a box is disposed, ask for a new list.
    static std::vector<Alert*> boxesOnRoot() {
        std::vector<Alert*> out;
        for (uikit::Object* o : root()->children())
            if (auto* a = dynamic_cast<Alert*>(o)) out.push_back(a);
        return out;
    }

    std::vector<std::string> calls;
    // The name is copied into the callback, but calls is reached through this, so a recorded
    // callback must not run after the fixture is gone.
    Alert::Callback record(std::string name) {
        return [this, name] { calls.push_back(name); };
    }
    // No coin stream unless a test installs one.
    services::ScopedService<CoinEffect> stream{nullptr};
};

TEST_F(AlertTest, OkBoxAnswersOnceThenGoes) {
    Alert* box = Alert::show("<b>Hello</b>\rworld", record("complete"), record("close"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parent(), root());
    EXPECT_TRUE(box->modal());
    EXPECT_FLOAT_EQ(box->scaleX(), 0.1f) << "opens with the window animation";
    EXPECT_EQ(textOf(box, "txt_mess"), "<b>Hello</b>\rworld");
    EXPECT_EQ(box->contentPane()->getController("c1")->selectedIndex(), 0);
    settle();
    // Taken before the click because box dangles once the box is disposed, while ref can still be
    // asked.
    uikit::Ref<Alert> ref(box);
    ASSERT_TRUE(click(child(box, "btn_ok")));
    EXPECT_EQ(calls, std::vector<std::string>{"complete"});
    EXPECT_FALSE(ref) << "taken off at once and disposed";
    EXPECT_FALSE(root()->hasModalWindow());
}

TEST_F(AlertTest, OkBoxCloseButtonAnimatesOutAndDisablesOk) {
    Alert* box = Alert::show("bye", record("complete"), record("close"));
    settle();
    uikit::Ref<Alert> ref(box);
    uikit::Object* ok = child(box, "btn_ok");
    ASSERT_TRUE(click(child(box, "closeButton")));
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
    // Short enough to end inside the closing animation, so the box still exists and its buttons
    // can be pressed again.
    advance(0.1);
    EXPECT_EQ(box->parent(), root()) << "the closing animation plays";
    click(ok);  // during the closing animation
    click(child(box, "closeButton"));
    // Now 0.4 s after the press, the animation is over. The list still holds one entry, so neither
    // late click was answered.
    advance(0.3);
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
    EXPECT_FALSE(ref) << "closed boxes are disposed after their animation";
}

TEST_F(AlertTest, YesNoBoxRoutesItsButtons) {
    // press names the child to click first, and withClose decides whether an onClose callback is
    // handed over at all.
    struct Case {
        const char* press;
        bool withClose;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"btn_yes", true, {"yes"}},     {"btn_no", true, {"no"}}, {"closeButton", true, {"close"}},
        {"closeButton", false, {"no"}},  // without onClose, onNo serves the close button
        {"btn_no", false, {"no"}},
    };
    for (const Case& c : cases) {
        // The list is shared by all rounds of the loop, so each round has to start with it empty.
        calls.clear();
        Alert* box =
            Alert::show2("sure?", record("yes"), record("no"), c.withClose ? record("close") : nullptr);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->contentPane()->getController("c1")->selectedIndex(), 1);
        EXPECT_FALSE(child(box, "btn_ok")->internalVisible()) << "the two-button layout";
        settle();
        // The loop below asks ref before each further click: an answer may dispose the box at
        // once, and looking up a child would then read a dead object.
        uikit::Ref<Alert> ref(box);
        ASSERT_TRUE(click(child(box, c.press))) << c.press;
        // The other answers are dead from that press on.
        for (const char* other : {"btn_yes", "btn_no", "closeButton"})
            if (ref) click(child(box, other));
        advance(0.4);
        EXPECT_EQ(calls, c.expected) << c.press << (c.withClose ? " with" : " without") << " onClose";
        EXPECT_FALSE(ref);
    }
}

TEST_F(AlertTest, SorryBoxWithOnlyOkAnimatesOutAndCallsItOnce) {
    Alert* box = Alert::show3("sorry", record("ok"));
    ASSERT_NE(box, nullptr);
    // This box is built from another item of the package, whose button is spelled btn_OK. The
    // btn_ok of the other boxes would not find it.
    EXPECT_EQ(box->contentPane()->packageItem()->name, "SorryAlert");
    EXPECT_EQ(textOf(box, "txt_mess"), "sorry");
    settle();
    uikit::Ref<Alert> ref(box);
    ASSERT_TRUE(click(child(box, "btn_OK")));
    EXPECT_EQ(calls, std::vector<std::string>{"ok"});
    // Unlike the plain OK box, this one is still on the root right after its answer, so a second
    // press has to be ignored until the animation ends.
    EXPECT_EQ(box->parent(), root());
    click(child(box, "btn_OK"));
    advance(0.4);
    EXPECT_EQ(calls, std::vector<std::string>{"ok"});
    EXPECT_FALSE(ref);

    calls.clear();
    // Given both callbacks, the button runs only the second one; the first, which served it above,
    // stays silent.
    Alert* both = Alert::show3("sorry", record("ok"), record("close"));
    settle();
    click(child(both, "btn_OK"));
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
}

TEST_F(AlertTest, BoxesStackAndAnswerIndependently) {
    Alert* first = Alert::show("first", record("first"));
    Alert* second = Alert::show("second", record("second"));
    settle();
    EXPECT_EQ(boxesOnRoot(), (std::vector<Alert*>{first, second}));
    EXPECT_EQ(root()->getTopWindow(), second);
    ASSERT_TRUE(click(child(second, "btn_ok")));
    EXPECT_EQ(boxesOnRoot(), std::vector<Alert*>{first});
    // The first box is modal as well, so the root must keep reporting a modal window after the
    // second has gone.
    EXPECT_TRUE(root()->hasModalWindow());
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    ASSERT_TRUE(click(child(first, "btn_ok")));
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
}

TEST_F(AlertTest, RewardBoxShowsAmountsAndGoesAfterTheCoinStream) {
    Alert* box = Alert::reward("You won", 1000000, 50);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box, "tf_point"), "1,000,000");
    EXPECT_EQ(textOf(box, "tf_jade"), "50");
    EXPECT_EQ(textOf(box, "tf_mess"), "You won");
    EXPECT_FALSE(child(box, "cb_share")->visible());
    Alert* zero = Alert::reward("none", 0, 0);
    EXPECT_EQ(textOf(zero, "tf_point"), "0");
    EXPECT_EQ(textOf(zero, "tf_jade"), "0");
    // The extra boxes open above the first one and are disposed here, so that the later click on
    // its collect button is not covered.
    zero->dispose();
    // Beyond what a double holds exactly: written digit for digit.
    Alert* huge = Alert::reward("big", (std::int64_t{1} << 53) + 1, INT64_MAX);
    // 2^53 + 1 has no double of its own. A detour through one would round it to an even number
    // ending in 2.
    EXPECT_EQ(textOf(huge, "tf_point"), "9,007,199,254,740,993");
    EXPECT_EQ(textOf(huge, "tf_jade"), "9,223,372,036,854,775,807");
    huge->dispose();

    uikit::Object* from = nullptr;
    Alert::Callback finish;
    ScriptedStream scripted;
    scripted.fn = [&](uikit::Object* start, uikit::Object* target, Alert::Callback done) {
        from = start;
        EXPECT_EQ(target, nullptr) << "the default target";
        // Keeping the callback lets the test choose when the stream ends, apart from the length it
        // announces.
        finish = std::move(done);
        return 2.6f;
    };
    // Handed over by address, so scripted has to live for as long as a click may start the stream.
    services::set<CoinEffect>(&scripted);
    settle();
    uikit::Ref<Alert> ref(box);
    uikit::Object* collect = child(box, "btn_collect");
    ASSERT_TRUE(click(collect));
    EXPECT_EQ(from, collect);
    click(collect);  // a second press starts nothing
    advance(1.0);
    EXPECT_TRUE(ref) << "stays until the stream ends";
    // Only 1.0 s of the announced 2.6 s has passed, so it is the report that removes the box here,
    // not the length.
    finish();
    EXPECT_FALSE(ref);
}

TEST_F(AlertTest, RewardBoxNeverHangsOnAMissingOrSilentEffect) {
    // The effects layer's stream with no top bar to fly to ends at once, and so does the box.
    services::set<CoinEffect>(&EffectUtil::coinByLineEffect());
    Alert* lobbyless = Alert::reward("m", 1, 1);
    settle();
    uikit::Ref<Alert> lobbylessRef(lobbyless);
    ASSERT_TRUE(click(child(lobbyless, "btn_collect")));
    EXPECT_FALSE(lobbylessRef);

    // No coin stream at all: the box goes at once.
    services::set<CoinEffect>(nullptr);
    Alert* plain = Alert::reward("m", 1, 1);
    settle();
    uikit::Ref<Alert> plainRef(plain);
    ASSERT_TRUE(click(child(plain, "btn_collect")));
    EXPECT_FALSE(plainRef);

    // A stream that runs already answers 0 and ends the new one at once.
    ScriptedStream scripted;
    scripted.fn = [](uikit::Object*, uikit::Object*, Alert::Callback done) {
        // The end is reported inside play, before the caller has the returned length. The box must
        // cope with being finished while its own call to the stream is still running.
        done();
        return 0.0f;
    };
    services::set<CoinEffect>(&scripted);
    Alert* busy = Alert::reward("m", 1, 1);
    settle();
    uikit::Ref<Alert> busyRef(busy);
    ASSERT_TRUE(click(child(busy, "btn_collect")));
    EXPECT_FALSE(busyRef);

    // A stream that never reports its end: the box goes a little after the announced length.
    scripted.fn = [](uikit::Object*, uikit::Object*, Alert::Callback) { return 2.6f; };
    // The installed stream is the same object as before; only its script was exchanged, so it
    // needs no new installation.
    Alert* silent = Alert::reward("m", 1, 1);
    settle();
    uikit::Ref<Alert> silentRef(silent);
    ASSERT_TRUE(click(child(silent, "btn_collect")));
    // The two checks bracket the fallback: still there at 3.0 s and gone by 4.0 s, so the margin
    // added to 2.6 s lies between 0.4 and 1.4 s.
    advance(3.0);
    EXPECT_TRUE(silentRef);
    advance(1.0);
    EXPECT_FALSE(silentRef);
    // Asked last, this covers all four boxes of the test: one left behind would keep the root
    // modal.
    EXPECT_FALSE(root()->hasModalWindow());
}

TEST_F(AlertTest, MissingPackagesShowNothingAndBoxesWithoutButtonsStillClose) {
    uikit::Package::removePackage("Alert");
    EXPECT_EQ(Alert::show("lost"), nullptr);
    EXPECT_FALSE(root()->hasModalWindow());
    EXPECT_TRUE(logged(errors, "no item 'Alert' in package 'Alert'"));

    // A packaging error that leaves a box without its buttons must not trap the player.
    ASSERT_NE(uikit::Package::addPackageFromBytes(R"(<package id="bare" name="Alert">
        <component id="a0" name="Alert" width="300" height="200"><text name="txt_mess" width="300" height="50"/></component>
      </package>)",
                                                  "bare Alert"),
              nullptr);
    Alert* box = Alert::show2("stuck?", record("yes"), record("no"));
    ASSERT_NE(box, nullptr);
    settle();
    uikit::Ref<Alert> ref(box);
    // With no button to press, a click on the pane itself closes the box. No onClose was given, so
    // onNo answers, as it does for the close button.
    ASSERT_TRUE(click(box->contentPane()));
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls, std::vector<std::string>{"no"});
}

// The message boxes the core, the network layer and the table loader ask for: one of each.
class LowerLayerBoxes : public AlertTest {
protected:
    // The order is fixed: core, network, table loader. The tests below find texts and boxes by
    // these positions. Only the core box carries a callback, so a single "ok" is the most that can
    // be recorded.
    void askFromEachLayer() {
        AppAlert::show("core box", record("ok"));
        MessageVO failed;
        failed.phase = 3;
        failed.errorCode = 7;
        NetAbsractMediator("AlertTestMediator").NetHandleNotification(&failed, 2000001);
        // The XML breaks off inside a tag, so the parse fails and the loader has an error to show.
        LocalDB::LocalDBMgr::LoadXMLContent<LocalDB::UserTempProxy>("<Root><broken");
    }
    // Made up of the action number and the error code passed in above; change them together.
    static constexpr const char* kNetText = "Message error action: 2000001 errorCode: 7";
};

TEST_F(LowerLayerBoxes, ReachTheOneInstalledService) {
    struct Recorder : AlertService {
        std::vector<std::string> texts;
        void show(const std::string& mess, Callback, Callback) override { texts.push_back(mess); }
        void reward(const std::string& mess, std::int64_t, std::int64_t) override { texts.push_back(mess); }
        Box show2(const std::string& mess, Callback, Callback, Callback) override {
            texts.push_back(mess);
            // An empty handle, as no box stands behind this answer.
            return {};
        }
    } recorder;
    // Declared after recorder and therefore destroyed before it, so the installation ends while
    // the recorder still exists.
    services::ScopedService<AlertService> installed(&recorder);
    askFromEachLayer();
    ASSERT_EQ(recorder.texts.size(), 3u);
    EXPECT_EQ(recorder.texts[0], "core box");
    EXPECT_EQ(recorder.texts[1], kNetText);
    EXPECT_NE(recorder.texts[2].find("at offset"), std::string::npos) << recorder.texts[2];
    EXPECT_TRUE(calls.empty()) << "the recorder answers nothing";
    // Nothing was built on the root, so the three layers go through the installed service and not
    // straight to the box class.
    EXPECT_TRUE(boxesOnRoot().empty());
}

TEST_F(LowerLayerBoxes, GoToTheErrorLogWithoutAService) {
    services::ScopedService<AlertService> none(nullptr);
    askFromEachLayer();
    EXPECT_EQ(calls, std::vector<std::string>{"ok"}) << "a box nobody sees counts as answered";
    EXPECT_TRUE(logged(errors, "core box"));
    EXPECT_TRUE(logged(errors, kNetText));
    EXPECT_TRUE(boxesOnRoot().empty());
}

TEST_F(LowerLayerBoxes, BecomeTheseBoxesWhenTheyAreTheService) {
    services::ScopedService<AlertService> installed(&Alert::service());
    askFromEachLayer();
    ASSERT_EQ(boxesOnRoot().size(), 3u);
    EXPECT_EQ(textOf(boxesOnRoot()[0], "txt_mess"), "core box");
    EXPECT_EQ(textOf(boxesOnRoot()[1], "txt_mess"), kNetText);
    // The boxes on top go first so that the click reaches the oldest. Working down from the
    // highest index also keeps the remaining positions valid, as the list is built anew on each
    // call.
    boxesOnRoot()[2]->dispose();
    boxesOnRoot()[1]->dispose();
    settle();
    ASSERT_TRUE(click(child(boxesOnRoot()[0], "btn_ok")));
    EXPECT_EQ(calls, std::vector<std::string>{"ok"});
    EXPECT_TRUE(boxesOnRoot().empty());

    AppAlert::reward("VEXA binding bonus", 100, 2);
    ASSERT_EQ(boxesOnRoot().size(), 1u);
    EXPECT_EQ(textOf(boxesOnRoot()[0], "tf_point"), "100");
    boxesOnRoot()[0]->dispose();

    // The core's back key asks through the same service; its handle reads none once the box goes.
    Exit* exit = Exit::Instance();
    frame();
    // The key is pressed between frames, and the question is expected on the root two frames
    // later.
    engine::Input::pressKey(engine::KeyCode::Escape);
    frame();
    frame();
    ASSERT_EQ(boxesOnRoot().size(), 1u);
    Alert* question = boxesOnRoot()[0];
    EXPECT_EQ(textOf(question, "txt_mess"), Exit::EXIT_QUESTION);
    EXPECT_FALSE(exit->_aleart.expired());
    settle();
    click(child(question, "btn_no"));
    // A single frame after the answer is enough for both the box and the handle to be gone; no
    // closing animation is waited for.
    frame();
    EXPECT_TRUE(exit->_aleart.expired());
    EXPECT_TRUE(boxesOnRoot().empty());
}

// The service is installed at boot, before the "Alert" package is loaded: a box asked for then
// cannot be built, and its caller must still go on.
TEST_F(LowerLayerBoxes, AnOkBoxThatCannotBeBuiltCountsAsAnswered) {
    services::ScopedService<AlertService> installed(&Alert::service());
    uikit::Package::removePackage("Alert");
    AppAlert::show("too early", record("ok"));
    // No frame runs before this check, so the answer has to come from within the show call itself.
    EXPECT_EQ(calls, std::vector<std::string>{"ok"});
    EXPECT_TRUE(boxesOnRoot().empty());
}

TEST_F(AlertTest, ScriptsCallTheBoxesWithLuaCallbacksAndReplaceThem) {
    // The state is shared, so globals set by one chunk can be read by a later chunk and from C++.
    script::State& lua = script::State::shared();
    ASSERT_TRUE(lua.run(R"(
        answers = {}
        local function answer(name) return function() answers[#answers + 1] = name end end
        okBox = Alert.show('from a script', answer('ok'), answer('close'))
        Alert.show2('yes or no', answer('yes'), answer('no'))
        Alert.reward('rewarded', 1500, 2)
        packages = Alert.kAlertPackage .. '+' .. Alert.kLoadingPackage)",
                        "=test"));
    std::vector<Alert*> boxes = boxesOnRoot();
    ASSERT_EQ(boxes.size(), 3u);
    // The script gets the very box that stands on the root, not a copy or a wrapper of its own.
    EXPECT_EQ(lua.globals().get<Alert*>("okBox"), boxes[0]);
    EXPECT_EQ(textOf(boxes[0], "txt_mess"), "from a script");
    EXPECT_EQ(textOf(boxes[1], "txt_mess"), "yes or no");
    EXPECT_EQ(textOf(boxes[2], "tf_point"), "1,500");
    EXPECT_EQ(lua.globals().get<std::string>("packages"), "Alert+loading");
    settle();
    boxes[2]->dispose();  // the newest is on top
    ASSERT_TRUE(click(child(boxes[1], "btn_no")));
    ASSERT_TRUE(click(child(boxes[0], "btn_ok")));
    // Joined in the order of the presses: the yes/no box was answered before the OK box, which
    // gives "no,ok".
    ASSERT_TRUE(lua.run("answered = table.concat(answers, ',')", "=test"));
    EXPECT_EQ(lua.globals().get<std::string>("answered"), "no,ok");

    // A callback that is no function is refused, naming the call.
    auto refused = lua.run("Alert.show3('sorry', 'not a function')", "=test");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("bad argument #2 to 'show3'"), std::string::npos) << refused.error();
    // The bad argument is caught before anything is built, so the failed call leaves no box
    // behind.
    EXPECT_TRUE(boxesOnRoot().empty());

    // A replacement of the static call gets the same arguments, without self.
    ASSERT_TRUE(
        lua.run("hotfix('Alert', 'show', function(mess, onComplete, onClose) seen = mess end)", "=fix"));
    // The replacement also serves calls made from C++. It returns nothing, which arrives here as a
    // null box.
    EXPECT_EQ(Alert::show("replaced"), nullptr);
    EXPECT_TRUE(boxesOnRoot().empty());
    // mess is the first parameter, so a self passed in front would have landed in seen in place of
    // the text.
    EXPECT_EQ(lua.globals().get<std::string>("seen"), "replaced");
}
