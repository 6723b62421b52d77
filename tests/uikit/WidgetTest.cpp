/*
 * Checks the toolkit's widgets and timers against exact numbers, with no real time passing. A test
 * builds objects from the test package or with create, puts them under the root where input or
 * playback needs it, then moves the clock through frames or seconds and reads the state back.
 * Expected values rest on 60 frames to the second, so 30 frames are 0.5 s. The small types at the
 * top record what the toolkit calls on them. The settings test at the end runs without the fixture
 * and resets the engine itself.
 */
#include <string>
#include <vector>

#include "UikitFixture.h"
#include "uikit/Button.h"
#include "uikit/ComboBox.h"
#include "uikit/Config.h"
#include "uikit/Graph.h"
#include "uikit/Group.h"
#include "uikit/InputField.h"
#include "uikit/Loader.h"
#include "uikit/LongPressGesture.h"
#include "uikit/MovieClip.h"
#include "uikit/ObjectFactory.h"
#include "uikit/ProgressBar.h"
#include "uikit/RichTextField.h"
#include "uikit/Timers.h"

using namespace uikit;

namespace {

class WidgetTest : public UikitTest {};

struct Ticker {
    std::vector<long> at;
    std::vector<int> params;
    void tick() { at.push_back(static_cast<long>(engine::Time::frameCount())); }
    void withParam(const std::any& p) { params.push_back(std::any_cast<int>(p)); }
};

// A toolkit object with a timer method, for showing that disposal stops its timer. The count is
// static so that it can still be read once the object is disposed.
struct Blinker : Graph {
    static inline int blinks = 0;
    void blink() { ++blinks; }
};

// Serves as the application's own image source: an address starting with http gets a texture,
// another one is reported as failed. The answer comes inside loadExternal itself, so a test can
// check the result straight after setURL without running a frame.
struct UrlLoader : Loader {
    static inline int freed = 0;
    void loadExternal() override {
        if (url().starts_with("http")) {
            auto t = std::make_shared<Texture>();
            t->name = url();
            t->width = 300;
            t->height = 150;
            onExternalLoadSuccess(t);
        } else {
            onExternalLoadFailed();
        }
    }
    void freeExternal(std::shared_ptr<Texture>) override { ++freed; }
};

}  // namespace

TEST_F(WidgetTest, TimersRepeatACountAndAreToldApartExactly) {
    Ticker a, b;
    Timers::add(0.5f, 3, {&a, &Ticker::tick});
    Timers::add(0.5f, 0, {&b, &Ticker::tick});  // the same method of another object
    EXPECT_EQ(Timers::count(), 2);
    frames(100);
    // 0.5 s is 30 frames, so the three calls fall on 30, 60 and 90. The inner parentheses keep the
    // macro from splitting the list at its commas.
    EXPECT_EQ(a.at, (std::vector<long>{30, 60, 90}));
    EXPECT_FALSE(Timers::exists({&a, &Ticker::tick}));
    EXPECT_TRUE(Timers::exists({&b, &Ticker::tick}));
    Timers::remove({&b, &Ticker::tick});
    EXPECT_EQ(Timers::count(), 0);

    // Adding it again updates and restarts it.
    Timers::add(1, 0, {&a, &Ticker::tick});
    frames(30);
    // Added at frame 130, before the 1 s timer was due at 160. The new delay counts from here:
    // 0.25 s is 15 frames, giving 145 and 160, and the count of 2 then ends it.
    Timers::add(0.25f, 2, {&a, &Ticker::tick});
    frames(40);
    EXPECT_EQ(a.at, (std::vector<long>{30, 60, 90, 145, 160}));

    // Once on the next frame, with its parameter; a lambda is removed by its own value.
    Timers::callLater({&a, &Ticker::withParam}, 7);
    int every = 0;
    Timers::Callback each = [&] { ++every; };
    Timers::addUpdate(each);
    frames(3);
    EXPECT_EQ(a.params, (std::vector<int>{7}));
    EXPECT_EQ(every, 3);
    Timers::remove([&] { ++every; });  // another lambda: not this timer
    frames(1);
    EXPECT_EQ(every, 4);
    Timers::remove(each);
    frames(1);
    EXPECT_EQ(every, 4);

    // A timer that removes another during the same frame stops it at once.
    Timers::Callback victim = [&] { ++every; };
    // Added first, so it runs before the victim, which is due in the same frame and must still be
    // skipped. That keeps the total at 4.
    Timers::addUpdate([&] { Timers::remove(victim); });
    Timers::addUpdate(victim);
    frames(2);
    EXPECT_EQ(every, 4);

    // A timer of an object that is disposed stops with it.
    auto* blinker = create<Blinker>();
    Blinker::blinks = 0;
    // The remover added above is still registered, so the count is compared with this baseline and
    // not with zero.
    const int before = Timers::count();
    Timers::add(0.1f, 0, {blinker, &Blinker::blink});
    seconds(0.2);
    EXPECT_EQ(Blinker::blinks, 2);
    blinker->dispose();
    seconds(1);
    EXPECT_EQ(Blinker::blinks, 2);
    EXPECT_EQ(Timers::count(), before);

    engine::Engine::reset();  // drops every timer
    EXPECT_EQ(Timers::count(), 0);
}

TEST_F(WidgetTest, ALongPressBeginsAfterItsTriggerAndTakesTheClick) {
    auto* spin = dynamic_cast<Button*>(pkg->createObject("Button1"));
    root->addChild(spin);
    int clicks = 0;
    spin->onClick.add([&] { ++clicks; });
    LongPressGesture press(spin);
    press.trigger = 0.5f;
    press.once = true;
    int began = 0, ended = 0;
    press.onBegin.add([&] { ++began; });
    press.onEnd.add([&] { ++ended; });

    root->click(spin);  // a tap
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(began, 0);

    ASSERT_TRUE(root->press(spin));
    EXPECT_TRUE(spin->isDown());
    seconds(0.45);
    EXPECT_EQ(began, 0);
    seconds(0.1);
    EXPECT_EQ(began, 1);
    seconds(1);
    EXPECT_EQ(began, 1);  // once
    root->release();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(clicks, 1);  // the long press ate the click
    EXPECT_FALSE(spin->isDown());

    press.once = false;
    press.interval = 0.2f;
    int actions = 0;
    press.onAction.add([&] { ++actions; });
    root->longPress(spin, 1.0f);
    EXPECT_EQ(began, 2);
    // The press triggers at 0.5 s and acts every 0.2 s after that. The next action would come at
    // 1.1 s, past the release at 1.0 s.
    EXPECT_EQ(actions, 2);  // at 0.7 and 0.9 s

    press.dispose();
    root->longPress(spin, 1.0f);
    EXPECT_EQ(began, 2);
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetTest, AProgressBarShowsItsValueAndTweensIt) {
    auto* bar = dynamic_cast<ProgressBar*>(pkg->createObject("ProgressBar1"));
    root->addChild(bar);
    Object* fill = bar->getChild("bar");
    auto* title = bar->getChild<TextField>("title");
    EXPECT_EQ(bar->max(), 200);
    EXPECT_EQ(title->text(), "50/200");
    EXPECT_FLOAT_EQ(fill->width(), 70);

    bar->tweenValue(150, 1.0f);
    EXPECT_EQ(bar->value(), 150);
    // value() takes the target at once, while displayedValue() follows the tween and feeds the
    // title. Halfway from 50 to 150 it stands at 100.
    EXPECT_EQ(bar->displayedValue(), 50);
    seconds(0.5);
    EXPECT_NEAR(bar->displayedValue(), 100, 1e-3);
    EXPECT_EQ(title->text(), "100/200");
    seconds(0.5);
    EXPECT_FALSE(bar->isTweening());
    // The full length is 280: 50 of 200 gave 70, and 150 of 200 gives 210.
    EXPECT_FLOAT_EQ(fill->width(), 210);

    bar->setTitleType(ProgressTitleType::Percent);
    EXPECT_EQ(title->text(), "75%");
    bar->tweenValue(0, 1.0f);
    seconds(0.25);
    // The tween toward 0 is still running here. If it went on, the second that follows would carry
    // the shown value down to 0.
    bar->setValue(200);  // ends the tween where the value is set
    seconds(1);
    EXPECT_EQ(bar->displayedValue(), 200);
    EXPECT_EQ(title->text(), "100%");
    bar->setWidth(400);  // the bar's full length grows with the bar
    EXPECT_FLOAT_EQ(fill->width(), 380);
    bar->setValue(-5);
    EXPECT_FLOAT_EQ(fill->width(), 0);
}

TEST_F(WidgetTest, AMovieClipPlaysWithTheClockWhileOnStage) {
    auto* lobby = dynamic_cast<Component*>(pkg->createObject("Lobby"));
    auto* coin = lobby->getChild<MovieClip>("coin");  // 4 frames of 0.1 s
    ASSERT_EQ(coin->frameCount(), 4);
    seconds(0.3);
    EXPECT_EQ(coin->frame(), 0);  // off stage it waits
    root->addChild(lobby);
    // Six frames are 0.1 s, one picture of the clip. Another 18 make four pictures in all, which
    // brings it back to 0. The 0.3 s spent off stage are not caught up.
    frames(6);
    EXPECT_EQ(coin->frame(), 1);
    frames(18);
    EXPECT_EQ(coin->frame(), 0);  // looped

    int ends = 0;
    coin->onPlayEnd.add([&] { ++ends; });
    coin->setPlaySettings(0, 2, 2, 3);  // 0..2 twice, then rest on 3
    // Two rounds of three pictures last 2 * 3 * 0.1 = 0.6 s, so the end is still ahead at 0.55 s
    // and has been reported once by 0.65 s.
    seconds(0.55);
    EXPECT_EQ(ends, 0);
    seconds(0.1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(coin->frame(), 3);
    EXPECT_FALSE(coin->playing());
    seconds(1);
    EXPECT_EQ(coin->frame(), 3);
    coin->setPlaying(true);
    frames(6);
    EXPECT_EQ(coin->frame(), 0);
}

TEST_F(WidgetTest, LoadersShowItemsAndExternalImagesThroughTheirExtension) {
    // Must come before createObject: the extension decides the type of the loaders built after it,
    // and the cast to UrlLoader below depends on that.
    ObjectFactory::setLoaderExtension<UrlLoader>();
    UrlLoader::freed = 0;
    auto* panel = dynamic_cast<Component*>(pkg->createObject("Panel"));
    root->addChild(panel);
    auto* icon = dynamic_cast<UrlLoader*>(panel->getChildByPath("inner.icon"));
    ASSERT_NE(icon, nullptr);  // every loader built from now on
    EXPECT_EQ(icon->texture()->name, "ui://c0mm0n01i1");

    icon->setURL("https://cdn.example/banner.png");
    ASSERT_NE(icon->texture(), nullptr);
    EXPECT_EQ(icon->texture()->width, 300);
    // The 300 x 150 image is scaled by a third to fit the loader's width of 100, giving 100 x 50.
    // The 50 left over in height are split evenly, 25 above.
    EXPECT_FLOAT_EQ(icon->contentWidth(), 100);
    EXPECT_FLOAT_EQ(icon->contentHeight(), 50);
    EXPECT_FLOAT_EQ(icon->contentY(), 25);
    icon->setFill(FillType::None);
    icon->setAlign(AlignType::Right);
    // Unscaled, the image keeps its width of 300, so aligning it to the right edge puts its left
    // at 100 - 300 = -200.
    EXPECT_FLOAT_EQ(icon->contentX(), -200);

    icon->setURL("ui://Common/coin");  // a movie clip as content, playing on stage
    // The external image is given back once when it is replaced. The package image shown before it
    // did not come from loadExternal and is not counted.
    EXPECT_EQ(UrlLoader::freed, 1);
    ASSERT_NE(icon->movieClip(), nullptr);
    EXPECT_EQ(icon->texture(), nullptr);
    frames(6);
    EXPECT_EQ(icon->frame(), 1);
    icon->setURL("local.png");
    EXPECT_TRUE(icon->loadFailed());
    EXPECT_EQ(icon->movieClip(), nullptr);
    icon->setURL("ui://Common/missing");
    EXPECT_TRUE(icon->loadFailed());
}

TEST_F(WidgetTest, TextIsMeasuredExactly) {
    auto* t = create<TextField>();
    t->setFontSize(20);
    t->setAutoSize(AutoSizeType::Both);
    t->setText("abc");
    EXPECT_EQ(t->width(), 30);
    EXPECT_EQ(t->height(), 20);
    t->setText("ab\r\ncd\u4e2d");  // two lines; a wide character counts the full size
    // The second line is the wider one: 10 + 10 + 20 = 40. The height is two lines of 20 with 3
    // between them, and \r\n counts as one break.
    EXPECT_EQ(t->width(), 40);
    EXPECT_EQ(t->height(), 43);

    auto* rich = create<RichTextField>();
    rich->setText("<b>Hi</b> [color=#ff0000]there[/color]<br/>[x] &amp; y");
    EXPECT_EQ(rich->parsedText(), "Hi there\n[x] & y");

    auto* input = create<InputField>();
    input->setMaxLength(4);
    int changes = 0;
    input->onChanged.add([&] { ++changes; });
    input->typeText("1234567");
    EXPECT_EQ(input->text(), "1234");
    // The text is 1234 before and after, so no second change is reported.
    input->typeText("1234");
    EXPECT_EQ(changes, 1);
    input->setText("code");  // from code: no event
    EXPECT_EQ(changes, 1);
}

TEST_F(WidgetTest, AComboBoxPicksFromItsDropDown) {
    auto* combo = create<ComboBox>();
    combo->setSize(150, 30);
    combo->setXY(100, 100);
    combo->setItems({"one", "two", "three"});
    combo->setValues({"1", "2", "3"});
    root->addChild(combo);
    EXPECT_EQ(combo->text(), "one");
    int changed = 0;
    combo->onChanged.add([&] { ++changed; });

    root->click(combo);
    ASSERT_TRUE(combo->isDropdownShown());
    // The list opens right under the box, at 100 + 30, and its three rows of 30 make the height of
    // 90.
    EXPECT_EQ(combo->dropdown()->y(), 130);
    EXPECT_EQ(combo->dropdown()->height(), 90);
    auto* list = combo->dropdown()->getChild<Component>("list");
    root->click(list->getChildAt(1));
    EXPECT_FALSE(combo->isDropdownShown());
    EXPECT_EQ(combo->text(), "two");
    EXPECT_EQ(combo->value(), "2");
    EXPECT_EQ(changed, 1);
    root->click(combo);
    root->clickAt(1000, 700);  // outside: closed, nothing chosen
    EXPECT_FALSE(combo->isDropdownShown());
    EXPECT_EQ(changed, 1);
}

TEST_F(WidgetTest, AGroupHidesAndMovesItsMembers) {
    auto* c = create<Component>();
    auto* g = create<Group>();
    auto* a = create<Graph>();
    auto* b = create<Graph>();
    a->drawRect(10, 10, 0, {}, {});
    b->drawRect(10, 10, 0, {}, {});
    b->setXY(20, 30);
    for (Object* o : {static_cast<Object*>(g), static_cast<Object*>(a), static_cast<Object*>(b)})
        c->addChild(o);
    a->setGroup(g);
    b->setGroup(g);
    g->updateBounds();
    // The bounds join a at 0,0 and b at 20,30, both 10 x 10, so they reach 30 x 40.
    EXPECT_EQ(g->width(), 30);
    EXPECT_EQ(g->height(), 40);
    g->setXY(5, 5);
    EXPECT_EQ(b->x(), 25);
    EXPECT_EQ(b->y(), 35);
    g->setVisible(false);
    // Hiding the group leaves the member's own flag alone. internalVisible() takes the group into
    // account, and a click cannot reach a member hidden this way.
    EXPECT_FALSE(a->internalVisible());
    EXPECT_TRUE(a->visible());
    root->addChild(c);
    EXPECT_FALSE(root->click(a));
}

// Set with no toolkit object made: the settings still end with the run.
TEST(ConfigTest, ARunsSettingsAreBackToTheirDefaultsInTheNext) {
    engine::Engine::reset();
    Config::buttonSound = "ui://Common/mp3_button_click";
    Config::buttonSoundVolumeScale = 0.5f;
    Config::globalModalWaiting = "ui://Common/Waiting";
    Config::windowModalWaiting = "ui://Common/Waiting";
    Config::modalLayerColor = Color{1, 0, 0, 1};
    Config::defaultFont = "Bold";
    Config::defaultScrollStep = 40;
    Config::defaultPageAlignRatio = 0.5f;
    Config::defaultComboBoxVisibleItemCount = 3;
    // The reset under test. The values set above all differ from the defaults, so a setting that
    // was missed would show below.
    engine::Engine::reset();
    EXPECT_EQ(Config::buttonSound, "");
    EXPECT_EQ(Config::buttonSoundVolumeScale, 1);
    EXPECT_EQ(Config::globalModalWaiting, "");
    EXPECT_EQ(Config::windowModalWaiting, "");
    EXPECT_EQ(Config::modalLayerColor, (Color{0.13f, 0.13f, 0.13f, 0.4f}));
    EXPECT_EQ(Config::defaultFont, "");
    EXPECT_EQ(Config::defaultScrollStep, 25);
    EXPECT_EQ(Config::defaultPageAlignRatio, 0.3f);
    EXPECT_EQ(Config::defaultComboBoxVisibleItemCount, 10);
    engine::Engine::reset();
}
