/*
 * Drives the toolkit from Lua and checks the effects from C++, then the other way round. A test
 * runs a chunk that builds objects and adds handlers, C++ simulates clicks, typing and passing
 * time, and the results come back through Lua globals such as `journal` and `hits`. The Lua state
 * is shared between tests, so the fixture clears those globals and checks that the stack is back
 * at its starting height. The later tests pin down the error messages for destroyed objects,
 * unknown members and wrong types.
 */
#include <gmock/gmock.h>

#include <string>
#include <string_view>
#include <vector>

#include "UikitFixture.h"
#include "script/Log.h"
#include "script/State.h"
#include "uikit/Button.h"
#include "uikit/InputField.h"
#include "uikit/List.h"
#include "uikit/TextField.h"
#include "uikit/Window.h"

using namespace uikit;
using ::testing::HasSubstr;

namespace {

// A shop pane: a caption, a list of rows, a search field, a buy button, a tab controller and a fade-in.
constexpr std::string_view kShop = R"(<package id="sh0p0001" name="Shop">
  <component id="r0" name="Row" width="200" height="40" extension="button">
    <text id="n0" name="title" width="200" height="40"/>
  </component>
  <component id="p0" name="ShopPane" width="400" height="300">
    <controller name="tab"><page name="coins"/><page name="gems"/></controller>
    <richtext id="n0" name="caption" width="400" height="30" text="Shop"/>
    <list id="n1" name="goods" y="40" width="200" height="200" defaultItem="ui://Shop/Row"/>
    <input id="n2" name="search" y="250" width="200" height="30" maxLength="8"/>
    <component id="n3" name="buy" src="r0" x="200" y="250"/>
    <transition name="pop">
      <item time="0" type="alpha" tween="true" duration="0.2" ease="linear" from="0" to="1"/>
    </transition>
  </component>
</package>)";

// The shared Lua state with the shop package loaded; the globals a test sets are cleared after it.
class ScriptBindingTest : public UikitTest {
protected:
    // The stack height is taken last, so whatever the set-up itself leaves on the shared stack is
    // not counted against the test.
    void SetUp() override {
        UikitTest::SetUp();
        std::string error;
        ASSERT_NE(Package::addPackageFromBytes(kShop, "shop.xml", &error), nullptr) << error;
        // The message arrives as a view, so it is copied into a string of its own. The sink
        // captures `this` and must be taken out again before the fixture dies.
        script::setLogSink([this](std::string_view m) { logs.emplace_back(m); });
        top_ = lua_gettop(S().lua());
    }
    // The globals go first, while the package and the log sink are still in place, so Lua no
    // longer holds toolkit objects through them when the base class tears down. A test that sets a
    // new global must add its name to this list, or it leaks into the next test.
    void TearDown() override {
        run("journal, shop, probe, hits, onceMore = nil, nil, nil, nil, nil");
        EXPECT_EQ(lua_gettop(S().lua()), top_) << "the Lua stack is unbalanced";
        script::setLogSink({});
        UikitTest::TearDown();
    }

    static const script::State& S() { return script::State::shared(); }
    // A failed assertion here returns from this helper only. The failure is recorded, but the
    // calling test goes on to its next line. The "=" makes Lua show the chunk name as plain "test"
    // in messages.
    void run(std::string_view code) {
        script::Result<void> r = S().run(code, "=test");
        ASSERT_TRUE(r.ok()) << r.error();
    }
    // Runs a chunk that must fail and returns its message. It uses EXPECT because ASSERT returns
    // without a value and so cannot be used in a function that returns a string.
    std::string fail(std::string_view code) {
        script::Result<void> r = S().run(code, "=test");
        EXPECT_FALSE(r.ok()) << code;
        return r.error();
    }
    // A missing global, or one that cannot be read as `T`, gives an empty value: null, 0 or "". A
    // check against 0 therefore cannot tell an unset global from a zero.
    template <class T>
    T global(const char* name) {
        return S().globals().get<T>(name).value_or(T{});
    }

    // Messages logged while a script runs. A test that expects none checks that this is empty.
    std::vector<std::string> logs;

private:
    int top_ = 0;
};

}  // namespace

TEST_F(ScriptBindingTest, AScriptBuildsAWindowFillsItsListAndHandlesInput) {
    // The renderer is set before `numItems`, as setting the count is what fills the rows. Handlers
    // append to the global `journal`, which C++ reads later, and `shop` is assigned last, so it
    // stays unset if any earlier step or the assert fails.
    run(R"(
        journal = ""
        local function note(s) journal = journal .. s .. ";" end
        local win = uikit.Window.create()
        win.contentPane = uikit.Package.createObject("Shop", "ShopPane")
        win.modal = true
        win:show()
        win:centerOn(uikit.Root.inst)
        local pane = win.contentPane
        pane:getChild("caption").text = "[b]Gold[/b] shop"
        local goods = pane:getChild("goods")
        goods.itemRenderer = function(i, item) item.title = "item " .. i end
        goods.numItems = 3
        goods:addItemFromPool().title = "extra"
        goods.onClickItem:add(function(ctx) note("pick " .. ctx.data.title .. " in " .. ctx.sender.name) end)
        pane:getChild("search").onChanged:add(function(ctx) note("typed " .. ctx.sender.text) end)
        local tab = pane:getController("tab")
        tab.onChanged:add(function(ctx) note("tab " .. ctx.data.selectedPage .. (ctx.sender == pane and " of pane" or "")) end)
        pane:getChildByPath("buy").onClick:add(function(ctx)
            tab.selectedIndex = 1
            pane:getTransition("pop"):play(function() note("popped") end)
        end)
        assert(uikit.Root.inst.width == 1366 and uikit.Root.inst:getTopWindow() == win)
        shop = win
    )");
    auto* win = global<Window*>("shop");
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->isShowing());
    EXPECT_TRUE(root->hasModalWindow());
    // Centred from the pane's size of 400x300: (1366 - 400) / 2 = 483 across. The 234 down matches
    // a root height of 768, since (768 - 300) / 2 = 234.
    EXPECT_EQ(win->x(), 483);
    EXPECT_EQ(win->y(), 234);
    Component* pane = win->contentPane();
    // The parsed text has the [b] tags taken out, leaving only what is shown.
    EXPECT_EQ(pane->getChild<TextField>("caption")->parsedText(), "Gold shop");

    auto* goods = pane->getChild<List>("goods");
    // Three rows come from `numItems` and the fourth from `addItemFromPool`, which the renderer
    // did not title.
    ASSERT_EQ(goods->numChildren(), 4);
    std::vector<std::string> titles;
    for (Object* row : goods->children())
        titles.push_back(dynamic_cast<Button*>(row)->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"item 0", "item 1", "item 2", "extra"}));

    ASSERT_TRUE(root->click(goods->getChildAt(1)));
    EXPECT_EQ(goods->selectedIndex(), 1);
    // Four characters stay within the field's limit of 8. The journal gains one entry for the
    // whole word, so typing it raises a single change.
    pane->getChild<InputField>("search")->typeText("gold");
    EXPECT_EQ(global<std::string>("journal"), "pick item 1 in goods;typed gold;");

    ASSERT_TRUE(root->click(pane->getChild("buy")));
    // The tab entry is there at once, because changing the page notifies handlers during the
    // click. "popped" is still absent, as the transition has only started.
    EXPECT_EQ(global<std::string>("journal"), "pick item 1 in goods;typed gold;tab gems of pane;");
    // Runs past the 0.2 seconds of "pop", so its completion callback has fired.
    seconds(0.25);
    EXPECT_EQ(global<std::string>("journal"), "pick item 1 in goods;typed gold;tab gems of pane;popped;");

    // The other play form, stopped with its callback; then the root hides the window.
    run(R"(
        local pop = shop.contentPane:getTransition("pop")
        pop:play(2, 0, function() journal = "stopped" end)
        assert(pop.playing)
        pop:stop(true, true)
        assert(not pop.playing and journal == "stopped")
        uikit.Root.inst:hideWindow(shop)
        assert(not shop:isShowing())
    )");
    EXPECT_FALSE(win->isShowing());
    // The streamed part is evaluated only when the check fails, so `front()` is never called on an
    // empty vector.
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(ScriptBindingTest, HandlersAreRemovedAsAddedAndDestroyedThingsReadAsDestroyed) {
    // Adding `count` twice keeps one entry, so the listener count is 2 with `onceMore`. Removal
    // finds a handler by the same function value, which is why both are held in variables. `probe`
    // keeps the objects and their parts reachable from Lua, so they can be tried again after C++
    // has destroyed them.
    run(R"(
        hits = 0
        local btn = uikit.Package.createObject("Shop", "Row")
        btn.name = "row"
        uikit.Root.inst:addChild(btn)
        local function count() hits = hits + 1 end
        onceMore = function(ctx) hits = hits + 10; ctx:stopPropagation() end
        btn.onClick:add(count)
        btn.onClick:add(count)
        btn.onClick:add(onceMore)
        assert(btn.onClick.count == 2)
        btn.onClick:remove(count)
        assert(not btn.onClick:contains(count) and btn.onClick:contains(onceMore))
        local pane = uikit.Package.createObject("Shop", "ShopPane")
        probe = { btn = btn, clicks = btn.onClick, pane = pane, tab = pane:getController("tab"),
                  pop = pane:getTransition("pop"), pkg = uikit.Package.getByName("Shop") }
    )");
    Object* row = root->getChild("row");
    ASSERT_NE(row, nullptr);
    int rootClicks = 0;
    root->onClick.add([&] { ++rootClicks; });
    ASSERT_TRUE(root->click(row));
    // Exactly 10: `count` would have added 1 had it still been attached.
    EXPECT_EQ(global<int>("hits"), 10);
    EXPECT_EQ(rootClicks, 0);  // the script stopped the bubbling
    // With `onceMore` gone nothing stops the event, so the next click leaves `hits` at 10 and does
    // reach the root.
    run("probe.clicks:clear()");
    ASSERT_TRUE(root->click(row));
    EXPECT_EQ(global<int>("hits"), 10);
    EXPECT_EQ(rootClicks, 1);

    // Destroys things in three ways: the row from C++, the pane from the script, and the package
    // by removing it.
    row->dispose();
    run("probe.pane:dispose()");
    EXPECT_TRUE(Package::removePackage("Shop"));
    struct Case {
        const char* code;
        const char* error;
    };
    // The listener belongs to the row, and the controller and transition to the pane, so they
    // become unusable along with their owners. Using them raises a Lua error that names the type.
    const Case cases[] = {
        {"return probe.btn.title", "attempt to use a destroyed uikit.Button object"},
        {"probe.clicks:add(print)", "attempt to use a destroyed uikit.EventListener object"},
        {"return probe.tab.selectedIndex", "attempt to use a destroyed uikit.Controller object"},
        {"probe.pop:play()", "attempt to use a destroyed uikit.Transition object"},
        {"return probe.pkg.name", "attempt to use a destroyed uikit.Package object"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(fail(c.code), HasSubstr(c.error)) << c.code;
}

TEST_F(ScriptBindingTest, ReportsUnknownMembersAndWrongTypes) {
    struct Case {
        const char* code;
        const char* error;
    };
    // A bad property value is reported with the property and its class, a bad call with the
    // argument's number. A left-out argument reads "got no value", and 0.5 is refused as an index,
    // not rounded. Some fragments stop mid-message, leaving the rest of the wording free.
    const Case cases[] = {
        {"uikit.Window.create().nosuch = 1", "uikit.Window has no member 'nosuch'"},
        {"uikit.Window.create().visible = 'yes'",
         "cannot set 'visible' of uikit.Window (boolean expected, got string)"},
        {"uikit.Root.inst.numChildren = 3", "'numChildren' of uikit.Root is read-only"},
        {"uikit.Root.inst:addChild(5)", "bad argument #1 to 'addChild' (uikit.Object expected, got number)"},
        {"uikit.Label.create().titleColor = 'red'", "cannot set 'titleColor' of uikit.Label (colour string"},
        {"uikit.List.create().itemRenderer = 5",
         "cannot set 'itemRenderer' of uikit.List (function expected"},
        {"uikit.Package.createObject('Shop')",
         "bad argument #2 to 'createObject' (string expected, got no value)"},
        {"uikit.Package.createObject('Shop', 'ShopPane'):getTransition('pop'):play('soon')",
         "bad argument #1 to 'play' (integer or function expected, got string)"},
        {"uikit.Package.createObject('Shop', 'ShopPane'):getController('tab').selectedIndex = 0.5",
         "cannot set 'selectedIndex' of uikit.Controller (integer expected, got number)"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(fail(c.code), HasSubstr(c.error)) << c.code;
}
