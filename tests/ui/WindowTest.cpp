/*
 * Drives windows through their whole life: first show, refresh with new data, hiding, caching,
 * destruction, scene change, tabs and script replacements. The manager finds or builds a window by
 * its type or by a package item and passes it the data; the window's set-up hooks then write to a
 * shared journal, from which the tests read the order of the steps. Time moves only when a test
 * steps frames, so the states in the middle of an animation can be checked exactly. The script
 * tests replace methods of the window base in a Lua state that outlives the single test.
 */
#include <any>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "player/UserProxy.h"
#include "script/Log.h"
#include "script/State.h"
#include "tween/Tweens.h"
#include "ui/AppWindowBase.h"
#include "ui/SceneWindowMgr.h"
#include "uikit/Button.h"
#include "uikit/TextField.h"

namespace UITest {

// Shared by all PaneWin and OtherWin windows, so their entries mix when a test shows several.
// SetUp clears it, and tests clear it again before a part that needs exact content.
std::vector<std::string> journal;

// Gives "none" for empty data and "?" for data of another type. any_cast wants the exact type, so
// a plain string literal would come out as "?"; that is why the tests wrap their data in
// std::string.
std::string text(const std::any& data) {
    if (!data.has_value()) return "none";
    if (auto* s = std::any_cast<std::string>(&data)) return *s;
    return "?";
}

// A window over the test package's "Pane" that writes its set-up steps to the journal.
class PaneWin : public AppWindowBase {
public:
    std::string setInChildStep;  // data that initChildComps sets, when not empty
    int tabChanges = 0;
    int lastTab = -1;

protected:
    // The pane set here is where child paths start, so it has to exist before a step that looks up
    // children. The flag is logged as 0 or 1.
    void initComps() override {
        journal.push_back("initComps initialized=" + std::to_string(initialized));
        setContentPane(uikit::Package::createObject("WinTest", "Pane")->as<uikit::Component>());
    }
    // initialized is already true at this step, so setUserData refreshes at once. The set-up's
    // last step then refreshes again, which gives two UpdateData entries for the same data.
    void initChildComps() override {
        journal.push_back("initChildComps initialized=" + std::to_string(initialized));
        if (!setInChildStep.empty()) setUserData(setInChildStep);
    }
    void UpdateData() override { journal.push_back("UpdateData " + text(UserData())); }
    void onTabButtonChanged(int index) override {
        ++tabChanges;
        lastTab = index;
    }
};

class OtherWin : public PaneWin {};

// Wider than the root (2000 against 1366).
class WideWin : public AppWindowBase {
protected:
    void initComps() override {
        setContentPane(uikit::Package::createObject("WinTest", "Wide")->as<uikit::Component>());
    }
};

// Gives the manager a type that no test shows, so that hiding, destroying or asking for it can be
// seen to return false and to add nothing to the cache.
class NeverShown : public AppWindowBase {};

}  // namespace UITest

using namespace UITest;

class WindowTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        journal.clear();
        mgr = SceneWindowMgr::instance();
        ASSERT_NE(mgr, nullptr);
    }
    // The sink may capture a test's local variables by reference, so it is removed here, even when
    // a failed ASSERT ends the test early.
    void TearDown() override {
        script::setFaultSink({});
        UIFixture::TearDown();
    }

    static script::State& lua() { return script::State::shared(); }
    // Scripts share one state for the whole run: each chunk sets the globals it reads.
    static void runLua(const std::string& code) { ASSERT_TRUE(lua().run(code, "=test")); }
    static std::string textAt(AppWindowBase* win, const char* path) {
        auto* field = dynamic_cast<uikit::TextField*>(win->contentPane()->getChildByPath(path));
        return field ? field->text() : "<none>";
    }
    // Shows the item in a window on which the base's own steps run. PaneWin would not do for the
    // script tests: it overrides UpdateData without calling the base, so a replacement of that
    // base step would not be reached.
    AppWindowBase* showPane(const std::string& data) {
        return mgr->ShowContentPane("WinTest", "Pane", data, true, true);
    }

    SceneWindowMgr* mgr = nullptr;
};

TEST_F(WindowTest, FirstShowBuildsInOrderThenAnimatesIn) {
    PaneWin* win = mgr->ShowWin<PaneWin>(std::string("first"), true, true);
    ASSERT_NE(win, nullptr);
    // Data given before the first show is applied once, by the set-up's last step.
    EXPECT_EQ(journal, (std::vector<std::string>{"initComps initialized=0", "initChildComps initialized=1",
                                                 "UpdateData first"}));
    EXPECT_TRUE(win->initialized);
    EXPECT_EQ(win->parent(), root());
    EXPECT_TRUE(win->modal());
    EXPECT_TRUE(root()->hasModalWindow());
    // The values the opening animation starts from are in place as soon as ShowWin returns, before
    // a frame is drawn.
    EXPECT_FLOAT_EQ(win->scaleX(), 0.1f);
    EXPECT_FLOAT_EQ(win->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(win->pivotX(), 0.5f);
    // The 600 x 400 pane is centred by its full size, not by the scale of 0.1: (1366 - 600) / 2 =
    // 383 and (768 - 400) / 2 = 184. The pivot in the middle keeps it centred while it grows.
    EXPECT_FLOAT_EQ(win->x(), std::floor((1366 - 600) / 2.0f));
    EXPECT_FLOAT_EQ(win->y(), std::floor((768 - 400) / 2.0f));
    EXPECT_FALSE(win->contentPane()->hasRelation(win, uikit::RelationType::Size));

    float largest = 0;
    // 24 frames of 1/60 s make 0.4 s, enough for the opening to end. The largest scale is kept
    // because the overshoot is gone by then.
    for (int i = 0; i < 24; ++i) {
        frame();
        largest = std::max(largest, win->scaleX());
    }
    EXPECT_GT(largest, 1.0f) << "out-back overshoots before it settles";
    EXPECT_FLOAT_EQ(win->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(win->scaleY(), 1.0f);
    EXPECT_FLOAT_EQ(win->alpha(), 1.0f);
    // Shown: the content pane follows the window's size.
    EXPECT_TRUE(win->contentPane()->hasRelation(win, uikit::RelationType::Size));
}

TEST_F(WindowTest, DataDuringTheOpeningAnimationRefreshesAndChangesNothingElse) {
    PaneWin* win = mgr->ShowWin<PaneWin>(std::string("a"), true, true);
    advance(0.1);
    const float scale = win->scaleX();
    // A position that centring would not give, so a second placement by the next ShowWin would
    // show up in the checks of x and y.
    win->setXY(5, 6);
    root()->bringToFront(win);
    mgr->ShowWin<PaneWin>(std::string("b"), false, true);  // the same window, now with other flags
    EXPECT_EQ(journal.back(), "UpdateData b");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "initComps initialized=0"), 1);
    EXPECT_TRUE(win->modal());
    EXPECT_FLOAT_EQ(win->x(), 5);
    EXPECT_FLOAT_EQ(win->y(), 6);
    EXPECT_FLOAT_EQ(win->scaleX(), scale) << "no new animation";
    EXPECT_EQ(mgr->ShowWin<PaneWin>(std::any{}, true, true), win);
    EXPECT_EQ(journal.back(), "UpdateData none");
    // Together with the 0.1 s above this makes 0.4 s from the first show, so the animation must
    // have ended on its original schedule.
    advance(0.3);
    EXPECT_FLOAT_EQ(win->scaleX(), 1.0f);
}

TEST_F(WindowTest, DataSetDuringTheChildStepRefreshesAtOnceAndAgainAtTheEnd) {
    auto* win = uikit::create<PaneWin>();
    win->setInChildStep = "child";
    win->show();
    EXPECT_EQ(journal, (std::vector<std::string>{"initComps initialized=0", "initChildComps initialized=1",
                                                 "UpdateData child", "UpdateData child"}));
    win->dispose();
}

TEST_F(WindowTest, HiddenWindowIsKeptAndShowsAgainFromTheStart) {
    PaneWin* win = mgr->ShowWin<PaneWin>(std::string("a"), true, true);
    advance(0.4);
    EXPECT_TRUE(mgr->IsOpen<PaneWin>());
    EXPECT_TRUE(mgr->HideWin<PaneWin>(false));
    // 0.15 s is inside the closing animation, and the further 0.2 s lead past its end. Only then
    // does the window leave the root and stop counting as open.
    advance(0.15);
    EXPECT_TRUE(mgr->IsOpen<PaneWin>()) << "open until the closing animation has ended";
    EXPECT_EQ(mgr->OpenWindowNum(), 1);
    advance(0.2);
    EXPECT_FALSE(mgr->IsOpen<PaneWin>());
    EXPECT_EQ(win->parent(), nullptr);
    EXPECT_FALSE(win->isDisposed());
    EXPECT_FLOAT_EQ(win->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(win->alpha(), 0.0f);
    EXPECT_EQ(mgr->OpenWindowNum(), 0);
    // FindWin also answers for a hidden window, while IsOpen and OpenWindowNum look only at those
    // still on the root.
    EXPECT_EQ(mgr->FindWin<PaneWin>(), win);

    journal.clear();
    EXPECT_EQ(mgr->ShowWin<PaneWin>(std::string("again"), true, true), win);
    EXPECT_EQ(journal, std::vector<std::string>{"UpdateData again"}) << "no second set-up";
    // The closing left the scale at 0.5; the new show has to put it back to 0.1 and not go on from
    // there.
    EXPECT_FLOAT_EQ(win->scaleX(), 0.1f);
    EXPECT_FLOAT_EQ(win->alpha(), 0.0f);
    advance(0.4);
    EXPECT_FLOAT_EQ(win->scaleX(), 1.0f);
    EXPECT_TRUE(mgr->IsOpen<PaneWin>());
}

TEST_F(WindowTest, WindowWiderThanTheRootOpensScaledDown) {
    WideWin* wide = mgr->ShowWin<WideWin>(std::any{}, true, true);
    PaneWin* narrow = mgr->ShowWin<PaneWin>(std::any{}, false, false);
    advance(0.5);
    // 1366 / 2000 = 0.683 makes the window just fit the root's width. The height takes the same
    // factor, so the proportions stay; the 600 wide pane fits already and ends at 1.
    EXPECT_NEAR(wide->scaleX(), 1366.0f / 2000.0f, 1e-5);
    EXPECT_NEAR(wide->scaleY(), 1366.0f / 2000.0f, 1e-5);
    EXPECT_FLOAT_EQ(narrow->scaleX(), 1.0f);
    EXPECT_FALSE(narrow->modal());
    EXPECT_FLOAT_EQ(narrow->x(), 0);  // not centred
}

TEST_F(WindowTest, CacheHoldsOneWindowPerTypeUntilDestroyed) {
    PaneWin* a = mgr->ShowWin<PaneWin>(std::any{}, true, true);
    OtherWin* b = mgr->ShowWin<OtherWin>(std::any{}, true, true);
    EXPECT_NE(static_cast<AppWindowBase*>(a), static_cast<AppWindowBase*>(b));
    EXPECT_EQ(mgr->ShowWin<PaneWin>(std::any{}, true, true), a);
    ASSERT_NE(mgr->allWin(), nullptr);
    EXPECT_EQ(mgr->allWin()->size(), 2u);
    // The key is the type's name with its namespace, joined by a dot. OtherWin adds nothing to
    // PaneWin but its type, and that alone gives it an entry of its own.
    EXPECT_EQ(mgr->allWin()->count("UITest.PaneWin"), 1u);
    EXPECT_EQ(mgr->allWin()->count("UITest.OtherWin"), 1u);
    EXPECT_EQ(mgr->OpenWindowNum(), 2);

    EXPECT_FALSE(mgr->HideWin<NeverShown>(false));
    EXPECT_FALSE(mgr->HideWin<NeverShown>(true));
    EXPECT_FALSE(mgr->DesWin<NeverShown>());
    EXPECT_FALSE(mgr->IsOpen<NeverShown>());
    EXPECT_EQ(mgr->allWin()->size(), 2u);

    // A destroyed window can still be read until the next frame, so the checks on a come before
    // frame(). After it only the Ref may be asked, and it turns false.
    uikit::Ref<PaneWin> ref(a);
    EXPECT_TRUE(mgr->DesWin<PaneWin>());
    EXPECT_EQ(a->parent(), nullptr) << "removed at once, without the closing animation";
    EXPECT_TRUE(a->isDisposed());
    EXPECT_EQ(mgr->FindWin<PaneWin>(), nullptr);
    EXPECT_EQ(mgr->allWin()->size(), 1u);
    frame();
    EXPECT_FALSE(ref);

    journal.clear();
    PaneWin* fresh = mgr->ShowWin<PaneWin>(std::any{}, true, true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(journal.front(), "initComps initialized=0") << "a destroyed window is built anew";
}

TEST_F(WindowTest, HideAllWindowWithAndWithoutDispose) {
    PaneWin* shown = mgr->ShowWin<PaneWin>(std::any{}, true, true);
    OtherWin* hidden = mgr->ShowWin<OtherWin>(std::any{}, true, true);
    advance(0.4);
    mgr->HideWin<OtherWin>(false);
    advance(0.4);
    ASSERT_EQ(mgr->OpenWindowNum(), 1);

    mgr->HideAllWindow(false);
    EXPECT_EQ(shown->parent(), root()) << "the closing animation runs first";
    advance(0.4);
    EXPECT_EQ(mgr->OpenWindowNum(), 0);
    EXPECT_EQ(mgr->allWin()->size(), 2u);
    EXPECT_FALSE(shown->isDisposed());
    EXPECT_FALSE(hidden->isDisposed());

    // Leaves one window on the root and one hidden in the cache, so that the disposing call below
    // meets both kinds.
    mgr->ShowWin<PaneWin>(std::any{}, true, true);
    mgr->HideAllWindow(true);
    // No frame has run since the call, so the disposed windows can still be read through their
    // pointers here.
    EXPECT_TRUE(shown->isDisposed());
    EXPECT_TRUE(hidden->isDisposed()) << "off-screen windows are disposed too";
    EXPECT_EQ(shown->parent(), nullptr);
    EXPECT_FALSE(root()->hasModalWindow());
    EXPECT_EQ(mgr->allWin(), nullptr) << "the cache is dropped";
    mgr->HideAllWindow(true);  // nothing left to do
    EXPECT_EQ(mgr->OpenWindowNum(), 0);

    // instance() has to come before allWin(): it returns the same manager, but gives it a new
    // empty cache in place of the dropped one.
    EXPECT_EQ(SceneWindowMgr::instance(), mgr);
    ASSERT_NE(mgr->allWin(), nullptr) << "the next use starts from an empty cache";
    EXPECT_TRUE(mgr->allWin()->empty());
    EXPECT_NE(mgr->ShowWin<PaneWin>(std::any{}, true, true), nullptr);
}

TEST_F(WindowTest, EachSceneHasItsOwnManagerAndItsEndDisposesTheWindows) {
    engine::Engine::registerScene("first", [] {});
    engine::Engine::registerScene("second", [] {});
    ASSERT_TRUE(engine::Engine::LoadScene("first"));
    SceneWindowMgr* first = SceneWindowMgr::instance();
    ASSERT_NE(engine::GameObject::Find("/WindowManager"), nullptr);
    EXPECT_EQ(SceneWindowMgr::instance(), first);
    uikit::Ref<PaneWin> win(first->ShowWin<PaneWin>(std::any{}, true, true));
    ASSERT_TRUE(win);

    // Loading the scene ends the manager of the first one, so first is not used from here on; the
    // Ref tells what became of its window after a frame.
    ASSERT_TRUE(engine::Engine::LoadScene("second"));
    frame();
    EXPECT_FALSE(win) << "the scene's end disposed its windows";
    EXPECT_FALSE(root()->hasModalWindow());
    SceneWindowMgr* second = SceneWindowMgr::instance();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->allWin(), nullptr);
    EXPECT_TRUE(second->allWin()->empty());
}

TEST_F(WindowTest, ContentPaneWindowsAndPopUps) {
    EXPECT_EQ(mgr->ShowContentPane("WinTest", "NoSuchItem", std::any{}, true, true), nullptr);
    EXPECT_EQ(mgr->allWin()->count("NoSuchItem"), 0u);
    AppWindowBase* pane = mgr->ShowContentPane("WinTest", "Pane", std::string("x"), true, true);
    ASSERT_NE(pane, nullptr);
    // A window made from a package item is cached under the item's name, not under a type name,
    // and a second request for "Pane" finds it there.
    EXPECT_EQ(mgr->allWin()->count("Pane"), 1u);
    EXPECT_EQ(pane->contentPane()->packageItem()->name, "Pane");
    EXPECT_EQ(pane->GetChildByPath("title")->as<uikit::TextField>()->text(), "pane title");
    EXPECT_EQ(mgr->ShowContentPane("WinTest", "Pane", std::any{}, true, true), pane);

    PaneWin* placed = mgr->PopWin<PaneWin>(std::any{}, false, false, 40, 50, nullptr);
    EXPECT_EQ(placed->parent(), root());
    EXPECT_FLOAT_EQ(placed->x(), 40);
    EXPECT_FLOAT_EQ(placed->y(), 50);
    EXPECT_TRUE(root()->isPopupShowing(placed));
    // Centring wins over the position passed in: x is (1366 - 2000) / 2 = -317 and not 40.
    WideWin* centred = mgr->PopWin<WideWin>(std::any{}, true, true, 40, 50, nullptr);
    EXPECT_FLOAT_EQ(centred->x(), std::floor((1366 - 2000) / 2.0f));
    EXPECT_TRUE(centred->modal());
}

TEST_F(WindowTest, ChildPathsWalkFromTheContentPane) {
    PaneWin* win = mgr->ShowWin<PaneWin>(std::any{}, true, true);
    EXPECT_EQ(win->GetChildByPath("box.label")->as<uikit::TextField>()->text(), "inner label");
    // A walk that meets an object that is not a component answers that object.
    EXPECT_EQ(win->GetChildByPath("title.x.y"), win->GetChildByPath("title"));
    EXPECT_EQ(win->GetChildByPath("box.missing"), nullptr);
    EXPECT_EQ(win->GetChildByPath(""), nullptr);
    // "no.such" leads to no child; it is passed over and the other paths are still hidden.
    win->hideGObjects({"title", "box.label", "no.such"});
    EXPECT_FALSE(win->GetChildByPath("title")->visible());
    EXPECT_FALSE(win->GetChildByPath("box.label")->visible());
    win->showGObjects({"box.label"});
    EXPECT_TRUE(win->GetChildByPath("box.label")->visible());
}

// Tabs from the top of the content pane's child order downwards.
static std::vector<std::string> tabsTopDown(AppWindowBase* win, int count) {
    // A child with a higher index is drawn above the others, so sorting the index and name pairs
    // downwards puts the topmost tab first.
    std::vector<std::pair<int, std::string>> order;
    for (int i = 1; i <= count; ++i) {
        std::string name = "tab" + std::to_string(i);
        order.emplace_back(win->contentPane()->getChildIndex(win->GetChildByPath(name)), name);
    }
    std::sort(order.rbegin(), order.rend());
    std::vector<std::string> out;
    for (auto& [index, name] : order)
        out.push_back(name);
    return out;
}

TEST_F(WindowTest, TabStackingOrder) {
    struct Case {
        int count;
        int selected;
        std::vector<std::string> topDown;
    };
    // The selected tab lies on top, below it the tabs after it in rising order, then those before
    // it in falling order. With 5 tabs and index 2 that is tab3, then tab4 and tab5, then tab2 and
    // tab1.
    const std::vector<Case> cases = {
        {2, 1, {"tab2", "tab1"}},
        {2, 0, {"tab1", "tab2"}},
        {5, 2, {"tab3", "tab4", "tab5", "tab2", "tab1"}},
        {5, 4, {"tab5", "tab4", "tab3", "tab2", "tab1"}},
        {5, 0, {"tab1", "tab2", "tab3", "tab4", "tab5"}},
    };
    for (const Case& c : cases) {
        auto* win = uikit::create<PaneWin>();
        win->show();
        std::vector<std::string> paths;
        for (int i = 1; i <= c.count; ++i)
            paths.push_back("tab" + std::to_string(i));
        // Start from the reverse order so that every move shows.
        for (int i = 0; i < c.count; ++i)
            win->contentPane()->setChildIndex(win->GetChildByPath(paths[i]), 1);
        win->bindTabs(paths, c.selected);
        EXPECT_EQ(tabsTopDown(win, c.count), c.topDown) << c.count << " tabs, " << c.selected << " selected";
        EXPECT_EQ(win->getSelectTabIdx(), c.selected);
        EXPECT_TRUE(win->tabButtons[c.selected]->selected());
        win->dispose();
    }
}

TEST_F(WindowTest, TabSelectionIgnoresTheCurrentTabAndBadIndexes) {
    PaneWin* win = mgr->ShowWin<PaneWin>(std::any{}, true, true);
    advance(0.4);
    EXPECT_EQ(win->getSelectTabIdx(), -1);
    // Indexes count from 0, so 1 selects tab2, and binding itself reports this first selection.
    // With three tabs bound, 3 and -1 below are just outside the range, and 1 is the current tab;
    // none of them may raise the count.
    win->bindTabs({"tab1", "tab2", "tab3"}, 1);
    EXPECT_EQ(win->tabChanges, 1);
    EXPECT_EQ(win->lastTab, 1);
    win->selectTab(1);
    win->selectTab(3);
    win->selectTab(-1);
    EXPECT_EQ(win->tabChanges, 1);
    win->selectTabButton(win->GetChildByPath("tab4")->as<uikit::Button>());  // not bound
    EXPECT_EQ(win->tabChanges, 1);

    ASSERT_TRUE(click(win->GetChildByPath("tab3")));
    EXPECT_EQ(win->getSelectTabIdx(), 2);
    EXPECT_EQ(win->lastTab, 2);
    EXPECT_EQ(tabsTopDown(win, 3), (std::vector<std::string>{"tab3", "tab2", "tab1"}));
    // The base does not clear the previous tab's selected state.
    EXPECT_TRUE(win->tabButtons[1]->selected());
}

TEST_F(WindowTest, ShowingAgainDuringTheClosingAnimationKeepsTheWindowClosing) {
    PaneWin* win = mgr->ShowWin<PaneWin>(std::any{}, true, true);
    advance(0.4);
    mgr->HideWin<PaneWin>(false);
    advance(0.1);
    // Still on the root: the show only hands over the data.
    EXPECT_EQ(mgr->ShowWin<PaneWin>(std::string("late"), true, true), win);
    EXPECT_EQ(journal.back(), "UpdateData late");
    // 0.1 s and 0.3 s pass the end of the closing animation: the new data was taken, but the
    // window still left the root.
    advance(0.3);
    EXPECT_FALSE(mgr->IsOpen<PaneWin>());
}

TEST_F(WindowTest, ScriptsReplaceTheBaseSteps) {
    // The counter is set to 0 in the same chunk because the state is shared. It reaches 2: one
    // refresh from the show and one from setUserData.
    runLua(
        "refreshed = 0 hotfix('AppWindowBase', 'UpdateData', function(self) refreshed = refreshed + 1 end)");
    AppWindowBase* win = showPane("x");
    ASSERT_NE(win, nullptr);
    win->setUserData(std::string("y"));
    EXPECT_EQ(lua().globals().get<int>("refreshed"), 2);
}

TEST_F(WindowTest, ScriptsFillTheWindowFromItsData) {
    runLua(R"(
        hotfix('AppWindowBase', 'UpdateData', function(self)
            self:GetChildByPath('box.label').text = 'data ' .. self.UserData
            self.contentPane:getChild('title').text = self.initialized and 'ready' or 'early'
        end))");
    AppWindowBase* win = showPane("x");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(textAt(win, "box.label"), "data x");
    EXPECT_EQ(textAt(win, "title"), "ready");
    win->setUserData(std::string("y"));
    EXPECT_EQ(textAt(win, "box.label"), "data y");

    // Written by a script, the data refreshes the window as setUserData does.
    lua().globals().set("shown", win);
    // The assignment goes through the property's setter, so it refreshes too. The Lua string
    // arrives as a std::string, otherwise text() would give "?".
    runLua("shown.UserData = 'from a script'");
    EXPECT_EQ(text(win->UserData()), "from a script");
    EXPECT_EQ(textAt(win, "box.label"), "data from a script");
}

TEST_F(WindowTest, ScriptsWrapTheOriginalSteps) {
    // The base_ prefix calls the C++ body from inside its replacement. Called by its plain name,
    // the method would come back to the replacement and never end. The second replacement adds
    // "caption" as another name for "title" and passes other paths on unchanged.
    runLua(R"(
        wrapped = 0
        hotfix('AppWindowBase', 'UpdateData', function(self, ...)
            self:base_UpdateData(...)
            wrapped = wrapped + 1
            self:GetChildByPath('title').text = 'after the base'
        end)
        hotfix('AppWindowBase', 'GetChildByPath', function(self, path)
            return self:base_GetChildByPath(path == 'caption' and 'title' or path)
        end))");
    AppWindowBase* win = showPane("x");
    ASSERT_NE(win, nullptr);
    // The original body runs without coming back to the replacement.
    EXPECT_EQ(lua().globals().get<int>("wrapped"), 1);
    EXPECT_EQ(textAt(win, "title"), "after the base");

    // The window's own callers go through the replacement too.
    win->hideGObjects({"caption"});
    // hideGObjects looks its paths up with GetChildByPath, so "caption" hides the title. The check
    // asks the content pane directly, which the replacement does not touch.
    EXPECT_FALSE(win->contentPane()->getChild("title")->visible());
    EXPECT_EQ(win->GetChildByPath("box.label"), win->contentPane()->getChildByPath("box.label"));
}

TEST_F(WindowTest, AFailingReplacementIsLoggedInReleaseBuildsAndAnswersTheEmptyValue) {
    engine::Application::setDebugBuild(false);
    std::vector<std::string> faults;
    script::setFaultSink([&](std::string_view message) { faults.emplace_back(message); });
    // Two ways to fail: the first replacement raises an error, the second returns a string where
    // an integer is expected. Each call then yields the empty value of its return type, null and
    // 0, and sends one message to the sink.
    runLua(R"(
        hotfix('AppWindowBase', 'GetChildByPath', function(self, path) error('no child ' .. path) end)
        hotfix('AppWindowBase', 'getSelectTabIdx', function(self) return 'first' end))");
    AppWindowBase* win = showPane("x");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->GetChildByPath("title"), nullptr);
    EXPECT_EQ(win->getSelectTabIdx(), 0) << "the empty value, not the body's -1";
    ASSERT_EQ(faults.size(), 2u);
    for (const char* part : {"AppWindowBase", "GetChildByPath", "no child title", "stack traceback"})
        EXPECT_NE(faults[0].find(part), std::string::npos) << part << " in: " << faults[0];
    for (const char* part : {"AppWindowBase", "getSelectTabIdx", "integer expected"})
        EXPECT_NE(faults[1].find(part), std::string::npos) << part << " in: " << faults[1];
}

TEST_F(WindowTest, ScriptsReadTheShortcutsAsValuesAndReplaceThem) {
    UserProxy* user = MVC::AppReg::Instance()->RegisterProxy<UserProxy>();
    auto* win = uikit::create<AppWindowBase>();
    lua().globals().set("plain", win);
    // The proxy is read as a field, without a call, but it is replaced like a method and its
    // original is called as base_userProxy(). seenProxy has to be read before the replacement is
    // in place; the nil returned after that becomes a null pointer in C++.
    runLua(R"(
        seenProxy = plain.userProxy
        hotfix('AppWindowBase', 'userProxy', function(self) return nil end)
        originalProxy = plain:base_userProxy())");
    EXPECT_EQ(lua().globals().get<UserProxy*>("seenProxy"), user);
    EXPECT_EQ(lua().globals().get<UserProxy*>("originalProxy"), user);
    EXPECT_EQ(win->userProxy(), nullptr);
    win->dispose();
}

TEST_F(WindowTest, PerFrameHandlerRevalidatesBatchingOnlyOnUpdatesWhenAsked) {
    auto* win = uikit::create<AppWindowBase>();
    // The same handler is added to both events, so it is called twice a frame and has to tell from
    // the arguments which event it got.
    MVC::AppReg::Instance()->onUpdate->Add(
        {win, 0,
         [win](engine::Object* sender, const MVC::AppRegEventArgs& e) { win->OnUpdate2(sender, e); }});
    MVC::AppReg::Instance()->onLateUpdate->Add(
        {win, 0,
         [win](engine::Object* sender, const MVC::AppRegEventArgs& e) { win->OnUpdate2(sender, e); }});
    frame();
    EXPECT_EQ(win->batchingInvalidations(), 0);
    win->invalidateBatchingEventFrame = true;
    // 0.05 s are 3 frames of 1/60 s. Counting the late update as well would give 6.
    advance(0.05);
    EXPECT_EQ(win->batchingInvalidations(), 3) << "once per frame, from the update only";
    // The entry is found by the window and the 0 beside it, so no function is needed to remove it.
    // Both go before dispose, because the lambdas hold the bare window pointer.
    MVC::AppReg::Instance()->onUpdate->Remove({win, 0, nullptr});
    MVC::AppReg::Instance()->onLateUpdate->Remove({win, 0, nullptr});
    win->dispose();
}
