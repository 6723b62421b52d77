/*
 * Checks how windows, the modal layer, wait panes, pop-ups and button sounds behave under the
 * root. Windows write their steps into a log kept by the test class, so the order of callbacks can
 * be compared as a list. Tests then send clicks through the root and take a refused click as proof
 * that something lies on top. Hiding a window normally needs the clock to move by 0.3 s, while
 * hideImmediately takes effect at once.
 */
#include <string>
#include <vector>

#include "UikitFixture.h"
#include "uikit/Button.h"
#include "uikit/Config.h"
#include "uikit/Graph.h"
#include "uikit/Timers.h"
#include "uikit/Window.h"

using namespace uikit;

namespace {

// A window that writes down each step, with a closing animation of 0.3 s.
struct JournalWindow : Window {
    // Refers to the test's own vector, which must outlive the window. It does, because TearDown
    // resets the engine before the members of the test object are destroyed.
    std::vector<std::string>& log;
    std::string tag;
    JournalWindow(std::vector<std::string>& l, std::string t) : log(l), tag(std::move(t)) {}
    void onInit() override {
        log.push_back(tag + ".init");
        setContentPane(dynamic_cast<Component*>(Package::createObject("Common", "Alert")));
    }
    void onShown() override { log.push_back(tag + ".shown"); }
    void onHide() override { log.push_back(tag + ".hide"); }
    void doShowAnimation() override {
        log.push_back(tag + ".showAnimation");
        Window::doShowAnimation();
    }
    void doHideAnimation() override {
        log.push_back(tag + ".hideAnimation");
        // The base class is not called here: the hide is finished by this one-shot timer instead.
        // Until it fires the window still counts as showing. The timer belongs to the window, so
        // it stops if the window is disposed first.
        Timers::add(0.3f, 1, {this, &JournalWindow::hideImmediately});
    }
};

class WindowTest : public UikitTest {
protected:
    std::vector<std::string> log;
    JournalWindow* make(const std::string& tag, bool modal) {
        auto* w = create<JournalWindow>(log, tag);
        w->setModal(modal);
        return w;
    }
    Button* button(Window* w, const char* name) { return w->contentPane()->getChild<Button>(name); }
};

}  // namespace

TEST_F(WindowTest, RunsItsStepsInOrderAndHidesAfterItsAnimation) {
    JournalWindow* w = make("w", true);
    w->show();
    EXPECT_EQ(log, (std::vector<std::string>{"w.init", "w.showAnimation", "w.shown"}));
    EXPECT_TRUE(w->isShowing());
    EXPECT_EQ(w->width(), 600);  // the content pane's size
    w->centerOn(root);
    // Centred in a root of 1366 x 768: (1366 - 600) / 2 = 383, and (768 - 400) / 2 = 184 for a
    // height of 400.
    EXPECT_EQ(w->x(), 383);
    EXPECT_EQ(w->y(), 184);

    log.clear();
    w->show();  // showing already: brought to the front, nothing runs
    EXPECT_TRUE(log.empty());

    w->hide();
    EXPECT_EQ(log, (std::vector<std::string>{"w.hideAnimation"}));
    EXPECT_TRUE(w->isShowing());
    seconds(0.3);
    EXPECT_FALSE(w->isShowing());
    EXPECT_EQ(log.back(), "w.hide");

    // Shown again: no second init.
    log.clear();
    w->show();
    w->hideImmediately();
    EXPECT_EQ(log, (std::vector<std::string>{"w.showAnimation", "w.shown", "w.hide"}));

    // The close button of the content pane hides it (animated).
    w->show();
    ASSERT_EQ(w->closeButton(), w->contentPane()->getChild("closeButton"));
    EXPECT_TRUE(root->click(w->closeButton()));
    seconds(0.3);
    EXPECT_FALSE(w->isShowing());
    EXPECT_TRUE(w->inited());
    EXPECT_FALSE(w->isDisposed());
}

TEST_F(WindowTest, KeepsTheModalLayerUnderTheTopmostModalWindow) {
    auto* base = create<Component>();
    base->setSize(1366, 768);
    auto* behind = dynamic_cast<Button*>(pkg->createObject("Button1"));
    base->addChild(behind);
    root->addChild(base);

    JournalWindow* a = make("a", true);
    JournalWindow* b = make("b", false);
    JournalWindow* c = make("c", true);
    EXPECT_FALSE(root->hasModalWindow());
    a->show();
    ASSERT_TRUE(root->hasModalWindow());
    // This pointer is used for the whole test: the same layer is moved and resized as modal
    // windows come and go.
    Graph* layer = root->modalLayer();
    EXPECT_EQ(root->getChildIndex(layer), root->getChildIndex(a) - 1);
    EXPECT_EQ(layer->width(), 1366);
    EXPECT_FALSE(root->click(behind));  // under the modal layer
    EXPECT_EQ(root->clickAt(1300, 700), layer);
    EXPECT_TRUE(root->click(button(a, "btn_ok")));

    b->show();
    c->show();
    // The order from the bottom is now a, b, layer, c. The layer left its place under a, so b,
    // which is not modal, is covered too. When c goes, the layer drops back under a and b is free
    // again.
    EXPECT_EQ(root->getChildIndex(layer), root->getChildIndex(c) - 1);
    EXPECT_FALSE(root->click(button(b, "btn_ok")));  // b is under c's layer now
    EXPECT_EQ(root->getTopWindow(), c);

    c->hideImmediately();
    EXPECT_EQ(root->getChildIndex(layer), root->getChildIndex(a) - 1);
    EXPECT_TRUE(root->click(button(b, "btn_ok")));  // b lies above a's layer
    a->setModal(false);
    EXPECT_FALSE(root->hasModalWindow());
    a->setModal(true);
    EXPECT_TRUE(root->hasModalWindow());
    a->hideImmediately();
    EXPECT_FALSE(root->hasModalWindow());
    EXPECT_TRUE(root->click(behind));

    // Resizing the root resizes the layer.
    c->show();
    root->setScreenSize(1280, 768);
    EXPECT_EQ(layer->width(), 1280);
    // Disposing the window takes the layer away too.
    c->dispose();
    EXPECT_FALSE(root->hasModalWindow());
}

TEST_F(WindowTest, ModalWaitTakesAllInput) {
    JournalWindow* w = make("w", false);
    w->show();
    Button* ok = button(w, "btn_ok");
    root->showModalWait();
    EXPECT_TRUE(root->modalWaiting());
    EXPECT_FALSE(root->click(ok));
    JournalWindow* later = make("later", false);
    later->show();  // windows shown meanwhile stay under the wait layer
    // The last child is the one on top, so the wait pane must have kept that place although a
    // window was added after it.
    EXPECT_EQ(root->getChildAt(root->numChildren() - 1), root->modalWaitPane());
    root->closeModalWait();
    EXPECT_TRUE(root->click(ok));

    w->showModalWait(7);
    EXPECT_FALSE(root->click(ok));
    // The number names who asked for the wait. Another number is refused and leaves the wait in
    // place, so one request cannot end another's.
    EXPECT_FALSE(w->closeModalWait(8));  // someone else's wait
    EXPECT_TRUE(w->modalWaiting());
    EXPECT_TRUE(w->closeModalWait(7));
    EXPECT_TRUE(root->click(ok));
}

TEST_F(WindowTest, APopupClosesOnAPressOutsideIt) {
    auto* bar = create<Component>();
    bar->setSize(1366, 768);
    auto* opener = dynamic_cast<Button*>(pkg->createObject("Button1"));
    opener->setXY(100, 200);
    auto* other = dynamic_cast<Button*>(pkg->createObject("Button1"));
    other->setXY(600, 600);
    bar->addChild(opener);
    bar->addChild(other);
    root->addChild(bar);

    auto* menu = dynamic_cast<Component*>(pkg->createObject("Panel"));  // 400 x 300
    root->showPopup(menu, opener);
    EXPECT_TRUE(root->isPopupShowing(menu));
    EXPECT_EQ(menu->x(), 100);  // under its target
    // The button is 40 high, so the menu starts at 200 + 40.
    EXPECT_EQ(menu->y(), 240);

    EXPECT_TRUE(root->click(menu->getChildByPath("inner")));  // inside: stays
    EXPECT_TRUE(root->isPopupShowing(menu));
    int otherClicks = 0;
    other->onClick.add([&] { ++otherClicks; });
    EXPECT_TRUE(root->click(other));  // outside: closed, and the press still counts
    EXPECT_FALSE(root->isPopupShowing(menu));
    EXPECT_EQ(menu->parent(), nullptr);
    // Closing takes the pop-up off the root but keeps the object, which is why the same menu can
    // be shown again below.
    EXPECT_FALSE(menu->isDisposed());
    EXPECT_EQ(otherClicks, 1);

    // Near the bottom it opens above its target; without one, at the pointer, kept inside the root.
    other->setXY(600, 700);
    root->showPopup(menu, other);
    // Below the button the menu would run past the root's height of 768, so it ends at the
    // button's top: 700 - 300 = 400.
    EXPECT_EQ(menu->y(), 400);
    root->clickAt(1300, 700);
    EXPECT_FALSE(root->hasAnyPopup());
    root->showPopup(menu);
    // The pointer was left at 1300,700 by the click above. A menu of 400 x 300 does not fit there
    // and is pushed back to 1366 - 400 = 966 and 768 - 300 = 468.
    EXPECT_EQ(menu->x(), 966);
    EXPECT_EQ(menu->y(), 468);

    // A pop-up beside a pop-up stays while the press is inside either.
    auto* sub = dynamic_cast<Component*>(pkg->createObject("Inner"));
    root->showPopup(sub, menu->getChild("pic"));
    EXPECT_TRUE(root->isPopupShowing(menu));
    root->click(sub->getChild("label"));
    EXPECT_TRUE(root->isPopupShowing(sub) && root->isPopupShowing(menu));
    root->click(menu->getChild("pic"));
    EXPECT_FALSE(root->isPopupShowing(sub));
    EXPECT_TRUE(root->isPopupShowing(menu));
    root->clickAt(5, 5);
    EXPECT_FALSE(root->hasAnyPopup());

    // A window as a pop-up is hidden by its own hide.
    JournalWindow* w = make("pop", false);
    root->showPopup(w, opener);
    EXPECT_TRUE(w->isShowing());
    // The press closes the pop-up through the window's own hide, so its animation runs and it
    // stays on show until the 0.3 s are over.
    root->click(other);
    EXPECT_EQ(log.back(), "pop.hideAnimation");
    seconds(0.3);
    EXPECT_FALSE(w->isShowing());
}

TEST_F(WindowTest, ButtonsPlayTheirSoundThroughTheStage) {
    Config::buttonSound = "ui://Common/mp3_button_click";
    auto* b = dynamic_cast<Button*>(pkg->createObject("Button1"));
    root->addChild(b);
    root->setSoundVolume(0.5f);
    root->click(b);
    ASSERT_TRUE(root->lastPlayedSound());
    EXPECT_EQ(root->lastPlayedSound()->name, "mp3_button_click");
    // The sound is asked for by package and item name, but recorded under the address built from
    // ids.
    EXPECT_EQ(root->lastPlayedSound()->url, "ui://c0mm0n01s0");
    EXPECT_FLOAT_EQ(root->lastPlayedSound()->volume, 0.5f);
    EXPECT_EQ(root->playedSoundCount(), 1);

    b->setSound("");  // its own: none
    root->click(b);
    EXPECT_EQ(root->playedSoundCount(), 1);
    b->setSound("ui://Common/mp3_win");
    root->setSoundEnabled(false);
    root->click(b);
    EXPECT_EQ(root->playedSoundCount(), 1);
    root->setSoundEnabled(true);
    EXPECT_TRUE(root->playOneShotSound("ui://Common/mp3_win", 2));
    // The volume passed in is multiplied by the root's: 2 * 0.5 = 1.0.
    EXPECT_FLOAT_EQ(root->lastPlayedSound()->volume, 1.0f);
    EXPECT_FALSE(root->playOneShotSound("ui://Common/bg"));  // not a sound
    EXPECT_EQ(root->playedSoundCount(), 2);
}
