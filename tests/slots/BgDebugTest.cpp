/*
 * Checks the machine background and the debug panel, both created from the shared game package
 * with its items bound to engine classes. The background tests place it in screens of chosen
 * widths and measure how picture and side fillers adapt. The readout test steps the engine with
 * known frame times. The remaining tests type into the panel on a running machine view, apply, and
 * compare the view and its reels with what was typed. In each fixture the package has to be
 * installed before an item is created.
 */
#include <functional>
#include <string>
#include <vector>

#include "ViewFixture.h"
#include "slots/engine/GameCommonUIPackage.h"
#include "slots/engine/SlotBgComp.h"
#include "slots/engine/SlotDebugPanel.h"
#include "uikit/Config.h"
#include "uikit/Graph.h"
#include "uikit/Image.h"
#include "uikit/InputField.h"

namespace {

// The shared package as machines get it, with its items bound to the engine's classes.
void installCommonPackage() {
    // ASSERT leaves only this helper, and SetUp carries on after it. If the package does not load,
    // the classes stay unbound and the tests stop at their own null checks.
    std::string error;
    ASSERT_NE(SlotFixture::addGameCommonPackage(&error), nullptr) << error;
    GameCommonUIPackage::InstallPackage();
}

template <class T>
T* common(const char* item) {
    // The cast gives null when the item is missing or not bound to T. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value, so callers must check the result
    // before using it.
    auto* made = dynamic_cast<T*>(uikit::Package::createObject(GameCommonUIPackage::packageName, item));
    EXPECT_NE(made, nullptr) << item;
    return made;
}

}  // namespace

// --- the background ---

class SlotBgCompTest : public SlotFixture {
protected:
    void SetUp() override {
        SlotFixture::SetUp();
        installCommonPackage();
    }
    // The background in a screen of that size, at x in it.
    SlotBgComp* inScreen(float width, float height, float x = 0) {
        // Each call makes a new screen and overwrites the member. Tests that loop dispose of the
        // old one first, so that screens do not pile up on the root.
        screen = uikit::create<uikit::Component>();
        screen->setSize(width, height);
        uikit::Root::inst()->addChild(screen);
        auto* bg = common<SlotBgComp>("Slot_BgMask");
        if (bg) {
            screen->addChild(bg);
            bg->setX(x);
        }
        return bg;
    }

    uikit::Component* screen = nullptr;
};

TEST_F(SlotBgCompTest, TouchingTheBackgroundMakesNoSound) {
    // Sets a default click sound on purpose. Without one, silence from the background would prove
    // nothing.
    uikit::Config::buttonSound = uikit::Package::getItemURL("game_common_ui", "mp3_button_autospin");
    SlotBgComp* bg = inScreen(1366, 768);
    ASSERT_NE(bg, nullptr);
    EXPECT_NE(bg->bg, nullptr);
    EXPECT_NE(bg->left, nullptr);
    EXPECT_NE(bg->right, nullptr);
    uikit::Root* root = uikit::Root::inst();
    // A plain button of the package plays the default click sound; the background does not.
    auto* button = common<uikit::Button>("Button");
    ASSERT_NE(button, nullptr);
    button->setXY(2000, 2000);
    root->addChild(button);
    root->click(button);
    // The plain button is the control: one sound shows that clicks are audible here. After the
    // background is clicked the count must still be 1, while its own click counter shows that the
    // click did arrive.
    ASSERT_EQ(root->playedSoundCount(), 1);
    int clicks = 0;
    bg->onClick.add([&clicks](uikit::EventContext&) { ++clicks; });
    root->click(bg);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(root->playedSoundCount(), 1);
}

TEST_F(SlotBgCompTest, ThePictureGrowsOnlyOnScreensWiderThanTheDesign) {
    struct Case {
        float screen;
        float scale;  // 1: left as it is
    };
    const std::vector<Case> cases = {
        {1280, 1},
        {1366, 1},
        {1367, 1},  // no wider than 1366 + 1
        {1367.5f, 1367.5f / 1366},
        {2049, 1.5f},
    };
    for (const Case& c : cases) {
        SlotBgComp* bg = inScreen(c.screen, 768);
        ASSERT_NE(bg, nullptr);
        // The factor is screen width over design width, used for both axes although the height
        // stays at 768. For example 2049 / 1366 = 1.5, while at 1367 the screen is not yet more
        // than one unit wider and the factor stays 1.
        bg->initScale(1366);
        uikit::Object* icon = bg->getChild("icon");
        ASSERT_NE(icon, nullptr);
        for (uikit::Object* part : {static_cast<uikit::Object*>(bg->bg), icon}) {
            EXPECT_FLOAT_EQ(part->scaleX(), c.scale) << part->name() << " on " << c.screen;
            EXPECT_FLOAT_EQ(part->scaleY(), c.scale) << part->name() << " on " << c.screen;
        }
        EXPECT_FLOAT_EQ(bg->scaleX(), 1);  // the component itself keeps its size
        screen->dispose();
    }
    // A design width a script got wrong leaves the background alone.
    for (float w : {0.0f, -1366.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // The screen is wide enough that a usable design width would scale the picture and show
        // the fillers. NaN is tried apart from 0 and the negative width because every ordering
        // comparison with it is false.
        SlotBgComp* bg = inScreen(2049, 768);
        ASSERT_NE(bg, nullptr);
        bg->initScale(w);
        bg->initColor(w, 1, 1, 1);
        EXPECT_FLOAT_EQ(bg->bg->scaleX(), 1) << w;
        EXPECT_FALSE(bg->left->visible()) << w;
        screen->dispose();
    }
}

TEST_F(SlotBgCompTest, FillersCoverBothMarginsToTheScreensEdges) {
    // No wider than the design + 1: the fillers stay as the item has them.
    for (float width : {1366.0f, 1367.0f}) {
        SlotBgComp* bg = inScreen(width, 768);
        ASSERT_NE(bg, nullptr);
        bg->initColor(1366, 0, 0, 0);
        for (uikit::Image* filler : {bg->left, bg->right}) {
            EXPECT_FALSE(filler->visible()) << width;
            EXPECT_FLOAT_EQ(filler->width(), 8) << width;
        }
        screen->dispose();
    }

    // A 1766 px screen has margins of 200; the design area sits at x 200 of it.
    SlotBgComp* bg = inScreen(1766, 800, 200);
    ASSERT_NE(bg, nullptr);
    bg->initColor(1366, 0.2f, 0.4f, 0.6f);
    // Each filler is 360 wide: the 200 margin plus 160 reaching in under the design area. With the
    // background at x 200 the left one starts at -200 in it and the right one at 1206, which is
    // 160 before the design's edge at 1366. The height is the screen's 800.
    for (uikit::Image* filler : {bg->left, bg->right}) {
        EXPECT_TRUE(filler->visible());
        EXPECT_FLOAT_EQ(filler->width(), 200 + 160);
        EXPECT_FLOAT_EQ(filler->height(), 800);
        EXPECT_EQ(filler->color(), (uikit::Color{0.2f, 0.4f, 0.6f, 1}));
        EXPECT_FALSE(filler->filter().has_value());
    }
    EXPECT_FLOAT_EQ(bg->x() + bg->left->x(), 0);
    EXPECT_FLOAT_EQ(bg->x() + bg->right->x() + bg->right->width(), 1766);

    // Puts a colour filter with brightness 1 on both fillers, which had none after initColor.
    bg->changwhite();
    for (uikit::Image* filler : {bg->left, bg->right})
        EXPECT_EQ(filler->filter(),
                  (uikit::ColorFilter{.brightness = 1, .contrast = 0, .saturation = 0, .hue = 0}));
}

// --- the debug panel's readout ---

class DebugReadoutTest : public SlotFixture {
protected:
    void SetUp() override {
        SlotFixture::SetUp();
        installCommonPackage();
    }
};

TEST_F(DebugReadoutTest, TheRateIsFramesOverRealTimeSinceTheLastReadout) {
    auto* panel = common<SlotDebugPanel>("SlotDebugPanel");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->fps, nullptr);
    // The panel is not given a view here; the readout has to work from the engine's frames alone.
    uikit::Root::inst()->addChild(panel);
    struct Case {
        std::vector<float> frames;
        std::string text;  // after the last frame
    };
    const std::vector<Case> cases = {
        {{1.0f / 60}, "FPS: 60.0\nTime:0.016666668"},
        {{0.004f, 0.004f}, "FPS: 60.0\nTime:0.016666668"},  // under 0.01 s: no readout yet
        {{0.004f}, "FPS: 250.0\nTime:0.004"},               // three frames in 0.012 s
        {{0.02f}, "FPS: 50.0\nTime:0.02"},
    };
    // The cases run on one panel and build on each other, so their order matters. The two frames
    // of 0.004 s add up to 0.008 s and change nothing; the third makes 0.012 s, and 3 / 0.012 =
    // 250. The time line shows the last frame only, not the sum.
    for (const Case& c : cases) {
        for (float dt : c.frames)
            engine::Engine::step(dt);
        EXPECT_EQ(panel->fps->text(), c.text);
    }
}

// --- the debug panel on a running machine ---

class DebugPanelTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the lines below would go on with a view that may not be there.
        if (HasFatalFailure()) return;
        installCommonPackage();
        panel = common<SlotDebugPanel>("SlotDebugPanel");
        ASSERT_NE(panel, nullptr);
        uikit::Root::inst()->addChild(panel);
        panel->init(view);
    }

    void type(uikit::TextField* field, const std::string& text) {
        // The panel declares its fields as plain text fields, but typing needs the input class.
        // Typed text replaces what the field showed: "0.25" over "0.1" is later read as 0.25.
        auto* input = dynamic_cast<uikit::InputField*>(field);
        ASSERT_NE(input, nullptr);
        input->typeText(text);
    }
    void apply() { uikit::Root::inst()->click(panel->submit); }

    SlotDebugPanel* panel = nullptr;
};

TEST_F(DebugPanelTest, ItShowsTheViewsTimingAndTheFirstReelsBounce) {
    // SetUp has already filled the panel, so init must run again after these changes for the
    // fields to show them.
    view->itemList[0]->easeback = tween::Ease::OutBack;
    view->itemList[0]->stopback = 14;
    panel->init(view);
    EXPECT_EQ(panel->scolldelay->text(), "0.1");
    EXPECT_EQ(panel->scollLoopItems->text(), "16");
    EXPECT_EQ(panel->stopDelayItems->text(), "2");
    EXPECT_EQ(panel->speed->text(), "2000");
    EXPECT_EQ(panel->easeback->text(), "OutBack");
    EXPECT_EQ(panel->stopback->text(), "14");
}

TEST_F(DebugPanelTest, AppliedSpeedLastsUntilTheReelsNextStart) {
    type(panel->scolldelay, "0.25");
    // Blanks around a number and a leading plus are accepted and read as 20 and 3.
    type(panel->scollLoopItems, " 20 ");
    type(panel->stopDelayItems, "+3");
    type(panel->speed, "3000");
    type(panel->stopback, "12");
    apply();
    EXPECT_TRUE(panel->refused().empty()) << panel->refused();
    EXPECT_EQ(panel->parent(), nullptr);  // it leaves once everything applied
    EXPECT_FLOAT_EQ(view->scolldelay, 0.25f);
    EXPECT_EQ(view->scollLoopItems, 20);
    EXPECT_EQ(view->stopDelayItems, 3);
    for (SlotBaseList* reel : view->itemList) {
        // Applying changes the current speed and leaves the default alone. The next start copies
        // the default back, so 3000 lasts only until then, whereas stopback has no such reset and
        // stays 12.
        EXPECT_EQ(reel->speed, 3000);
        EXPECT_EQ(reel->defaultSpeed, 2000);
        EXPECT_EQ(reel->stopback, 12);
    }

    server->script(testserver::spins::paidSpin(plainGrid()));
    spin(testserver::spins::kPaidSpin, 1);
    for (SlotBaseList* reel : view->itemList) {
        EXPECT_EQ(reel->speed, 2000);  // the start takes the default again
        EXPECT_EQ(reel->stopback, 12);
    }
    EXPECT_TRUE(settle());
}

TEST_F(DebugPanelTest, ATextThatIsNoValueOfItsFieldKeepsTheOldValue) {
    struct Field {
        const char* name;
        // A pointer to member, so one table can both type into a field and name it for the checks.
        uikit::TextField* SlotDebugPanel::*text;
        const char* good;
        double kept;     // the value before
        double applied;  // the value of `good`
        std::function<double(ViewFixture::View*)> value;
    };
    const std::vector<Field> fields = {
        {"scolldelay", &SlotDebugPanel::scolldelay, "0.3", 0.1f, 0.3f, [](View* v) { return v->scolldelay; }},
        {"scollLoopItems", &SlotDebugPanel::scollLoopItems, "20", 16, 20,
         [](View* v) { return v->scollLoopItems; }},
        {"stopDelayItems", &SlotDebugPanel::stopDelayItems, "3", 2, 3,
         [](View* v) { return v->stopDelayItems; }},
        {"speed", &SlotDebugPanel::speed, "3000", 2000, 3000,
         [](View* v) { return v->itemList.back()->speed; }},
        {"stopback", &SlotDebugPanel::stopback, "12", 8, 12,
         [](View* v) { return v->itemList.back()->stopback; }},
    };
    struct Case {
        const char* field;
        const char* text;
    };
    // The list covers text that is no number, values out of range and whole-number fields given
    // something else. "1e3" is refused for speed although it would equal 1000, and 99999999999
    // does not fit a 32-bit integer.
    const std::vector<Case> cases = {
        {"scolldelay", "abc"},    {"scolldelay", "-0.1"},   {"scolldelay", "nan"},
        {"scolldelay", "6"},      {"scollLoopItems", ""},   {"scollLoopItems", "1.5"},
        {"scollLoopItems", "-3"}, {"stopDelayItems", "2x"}, {"speed", "fast"},
        {"speed", "0"},           {"speed", "2500.5"},      {"speed", "1e3"},
        {"speed", "99999999999"}, {"stopback", "-1"},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.field) + " '" + c.text + "'";
        // Back to the machine's own timing, every field typed good but one.
        view->scolldelay = 0.1f;
        view->scollLoopItems = 16;
        view->stopDelayItems = 2;
        for (SlotBaseList* reel : view->itemList)
            reel->speed = 2000, reel->stopback = 8;
        uikit::Root::inst()->addChild(panel);
        // Comparing with a std::string compares the letters; two plain char pointers would only
        // compare addresses. The one bad field keeps its old value while the other four still
        // apply.
        for (const Field& f : fields)
            type(panel->*f.text, f.name == std::string(c.field) ? c.text : f.good);
        apply();

        for (const Field& f : fields) {
            const bool refused = f.name == std::string(c.field);
            EXPECT_FLOAT_EQ(f.value(view), refused ? f.kept : f.applied) << label << ": " << f.name;
        }
        // The table reads speed from the last reel and this loop compares the rest with the first,
        // so a reel that was skipped would show up.
        for (SlotBaseList* reel : view->itemList)
            EXPECT_EQ(reel->speed, view->itemList.front()->speed) << label;  // all reels or none
        EXPECT_EQ(panel->parent(), uikit::Root::inst()) << label << ": it stays to be corrected";
        const std::string message = std::string(c.field) + ": '" + c.text + "'";
        EXPECT_NE(panel->refused().find(message), std::string::npos) << label << ": " << panel->refused();
        // The refusal is also appended to the frame-rate readout, which is rewritten only as
        // frames pass. The text must still begin with "FPS: ".
        frame();
        frame();
        EXPECT_NE(panel->fps->text().find(message), std::string::npos) << label << ": " << panel->fps->text();
        EXPECT_EQ(panel->fps->text().rfind("FPS: ", 0), 0u) << label;
    }

    // Corrected, it applies and leaves.
    type(panel->stopback, "12");
    // The last case left only stopback wrong. The other fields still hold good values, so retyping
    // this one is enough for the panel to apply everything and leave.
    apply();
    EXPECT_TRUE(panel->refused().empty());
    EXPECT_EQ(view->itemList.front()->stopback, 12);
    EXPECT_EQ(panel->parent(), nullptr);
}
