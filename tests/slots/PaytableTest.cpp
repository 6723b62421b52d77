/*
 * Checks a machine's pay table on a small package written for it: which page a scroll position
 * counts as, what the arrows and dots show, and which pay lines are handed on to be drawn. The
 * fixture binds a recording subclass to the package's item, so creating the item gives a table
 * with the page count the test chose. Some checks need only a created table, others one on the
 * stage, where being shown sets it back to its first page. Scrolls are animated, so time has to
 * run past the tween before the page is read.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SlotFixture.h"
#include "config/PayLineTempProxy.h"
#include "player/UserProxy.h"
#include "slots/engine/SlotBasePaytableComp.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"
#include "uikit/ScrollPane.h"

namespace {

// A machine's pay table: four pages of 850 px in a scrolling panel, arrows in a frame, seven dots
// 20 px wide and 5 px apart.
constexpr const char* kPaytableXml = R"(<?xml version="1.0" encoding="utf-8"?>
<package id="pay7ab1e" name="PaytableTest">
  <component id="b1" name="Arrow" width="60" height="60" extension="button">
    <controller name="button"><page name="up"/><page name="down"/><page name="disabled"/></controller>
  </component>
  <component id="f1" name="Frame" width="1000" height="600">
    <component id="n1" name="btn_left" src="b1" x="0" y="270"/>
    <component id="n2" name="btn_right" src="b1" x="940" y="270"/>
  </component>
  <component id="p1" name="Page" width="850" height="480"/>
  <component id="s1" name="Pages" width="850" height="480" overflow="scroll" scroll="horizontal" pageMode="true">
    <component id="n1" name="page1" src="p1"/>
    <component id="n2" name="page2" src="p1" x="850"/>
    <component id="n3" name="page3" src="p1" x="1700"/>
    <component id="n4" name="page4" src="p1" x="2550"/>
  </component>
  <component id="d1" name="Dot" width="20" height="20"/>
  <component id="d2" name="Dots" width="170" height="20">
    <controller name="c2"><page/><page/><page/><page/><page/><page/><page/></controller>
    <component id="n1" name="icon_point1" src="d1" x="0"/>
    <component id="n2" name="icon_point2" src="d1" x="25"/>
    <component id="n3" name="icon_point3" src="d1" x="50"/>
    <component id="n4" name="icon_point4" src="d1" x="75"/>
    <component id="n5" name="icon_point5" src="d1" x="100"/>
    <component id="n6" name="icon_point6" src="d1" x="125"/>
    <component id="n7" name="icon_point7" src="d1" x="150"/>
  </component>
  <component id="c1" name="ui_paytable" width="1000" height="600">
    <component id="n1" name="frame_window" src="f1"/>
    <component id="n2" name="panel_swich" src="s1" x="75" y="40"/>
    <component id="n3" name="icon_point_swich" src="d2" x="415" y="560"/>
  </component>
</package>
)";

// Stands in for a machine's own table and records the pay lines it is given instead of drawing
// them.
class Paytable : public SlotBasePaytableComp {
public:
    // Keeps the line ids of each call in the order received. A call with an empty list would still
    // add an entry, so it can be told from no call at all.
    void initLine(const LocalDB::PayLineTempProxy::RowList& paylist) override {
        std::vector<int> ids;
        for (const auto& row : paylist)
            ids.push_back(row->LineId);
        lineCalls.push_back(ids);
    }
    std::vector<std::vector<int>> lineCalls;
};

}  // namespace

// Supplies the package, the bound table class and the pay line proxy. Tables are made by the test
// itself, since the page count has to be chosen first.
class PaytableTest : public SlotFixture {
protected:
    void SetUp() override {
        SlotFixture::SetUp();
        std::string error;
        ASSERT_NE(uikit::Package::addPackageFromBytes(kPaytableXml, "PaytableTest.xml", &error), nullptr)
            << error;
        // Machines bind their own class to the item and give it their page count.
        uikit::ObjectFactory::setPackageItemExtension(
            uikit::Package::getItemURL("PaytableTest", "ui_paytable"), [this] {
                // Runs each time the item is created and reads the fixture's page count at that
                // moment. A test that wants another count must set it before make() or shown(); a
                // later change does not reach a table already made.
                auto table = std::make_unique<Paytable>();
                table->pageCnt = pages;
                return std::unique_ptr<uikit::Object>(std::move(table));
            });
        lines = MVC::AppReg::Instance()->RegisterProxy<LocalDB::PayLineTempProxy>();
    }

    // Creates the table without putting it on the stage, which is enough for what happens at
    // creation, such as the pay lines.
    Paytable* make() {
        auto* table = dynamic_cast<Paytable*>(uikit::Package::createObject("PaytableTest", "ui_paytable"));
        EXPECT_NE(table, nullptr);
        return table;
    }
    // The same table put on the stage, as needed for clicks and scrolling.
    Paytable* shown() {
        Paytable* table = make();
        if (table) uikit::Root::inst()->addChild(table);
        return table;
    }
    // An animated scroll to `pos`; its end turns the page.
    static void scrollTo(Paytable* table, float pos) {
        table->scrollPane_swich->setPosX(pos, true);
        // The extra 0.05 s carries the clock safely past the tween's end, where the page is worked
        // out.
        advance(uikit::ScrollPane::kTweenTime + 0.05);
    }
    // Takes pairs of game id and line id and replaces the proxy's rows as a whole, keeping the
    // order given.
    void setLines(const std::vector<std::pair<int, int>>& gameAndLine) {
        LocalDB::PayLineTempProxy::RowList rows;
        for (auto [game, line] : gameAndLine) {
            auto row = std::make_shared<LocalDB::PayLineTempData>();
            row->GameId = game;
            row->LineId = line;
            rows.push_back(row);
        }
        lines->replaceRows(std::move(rows));
    }

    // Four matches the pages the package's scrolling panel really has.
    int pages = 4;
    LocalDB::PayLineTempProxy* lines = nullptr;
};

TEST_F(PaytableTest, ThePageIsTheNearestWithTiesToTheEvenOne) {
    Paytable* table = shown();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->scrollPane_swich, nullptr);
    struct Case {
        float pos;
        int page;
        bool left, right;
    };
    const std::vector<Case> cases = {
        {424, 0, false, true},  {425, 0, false, true},  // 0.5 goes down to 0
        {426, 1, true, true},   {1275, 2, true, true},  // 1.5 goes up to 2
        {2125, 2, true, true},                          // 2.5 goes down to 2
        {2550, 3, true, false}, {1000, 1, true, true},
    };
    // One table runs through the cases in turn, so each scroll starts where the last one ended.
    // The page is the position divided by the 850 px page width and rounded: 1000 / 850 is about
    // 1.18, so page 1. The left arrow is off on page 0 and the right one on page 3.
    for (const Case& c : cases) {
        scrollTo(table, c.pos);
        // The pane stays exactly where it was sent and does not snap to a page, so it is the
        // table's rounding that is tested.
        EXPECT_FLOAT_EQ(table->scrollPane_swich->posX(), c.pos);
        EXPECT_EQ(table->page(), c.page) << "at " << c.pos;
        EXPECT_EQ(table->point_swich->selectedIndex(), c.page) << "at " << c.pos;
        EXPECT_EQ(table->btn_left->enabled(), c.left) << "at " << c.pos;
        EXPECT_EQ(table->btn_right->enabled(), c.right) << "at " << c.pos;
    }
}

TEST_F(PaytableTest, TheArrowsTurnPagesAndStopAtTheEnds) {
    Paytable* table = make();
    ASSERT_NE(table, nullptr);
    // The arrows are already set when the table is created, not first when it is shown.
    EXPECT_FALSE(table->btn_left->enabled());  // before it is ever shown
    uikit::Root* root = uikit::Root::inst();
    root->addChild(table);

    // Three clicks lead from page 0 to the last page, 3, at 3 * 850 = 2550 px.
    for (int expected = 1; expected <= 3; ++expected) {
        root->click(table->btn_right);
        advance(uikit::ScrollPane::kTweenTime + 0.05);
        EXPECT_EQ(table->page(), expected);
        EXPECT_FLOAT_EQ(table->scrollPane_swich->posX(), expected * 850.0f);
    }
    EXPECT_FALSE(table->btn_right->enabled());
    root->click(table->btn_right);  // disabled: nothing moves
    advance(uikit::ScrollPane::kTweenTime + 0.05);
    EXPECT_EQ(table->page(), 3);

    root->click(table->btn_left);
    advance(uikit::ScrollPane::kTweenTime + 0.05);
    EXPECT_EQ(table->page(), 2);
    EXPECT_TRUE(table->btn_right->enabled());

    // Shown again, it opens on the first page.
    table->removeFromParent();
    root->addChild(table);
    // Read without letting time pass: the return to the first page is a jump, not an animated
    // scroll.
    EXPECT_FLOAT_EQ(table->scrollPane_swich->posX(), 0);
    EXPECT_EQ(table->page(), 0);
    EXPECT_EQ(table->point_swich->selectedIndex(), 0);
    EXPECT_FALSE(table->btn_left->enabled());
    EXPECT_TRUE(table->btn_right->enabled());
}

TEST_F(PaytableTest, DotsPastThePageCountAreHiddenAndTheRestCentred) {
    struct Case {
        int pages;
        float barX;  // panel x + (panel width - x of the first hidden dot - 5) / 2
    };
    // With 3 pages the first hidden dot is the fourth, at x 75, which puts the bar at 75 + 770 / 2
    // = 460. With 4 pages it is the fifth, at x 100, giving 75 + 745 / 2 = 447.5.
    const std::vector<Case> cases = {
        {3, 75 + (850 - 75 - 5) / 2.0f},
        {4, 75 + (850 - 100 - 5) / 2.0f},
        {7, 415},  // every dot in use: the bar stays where the item puts it
    };
    for (const Case& c : cases) {
        // Has to come before shown(), as the count is read while the table is created.
        pages = c.pages;
        Paytable* table = shown();
        ASSERT_NE(table, nullptr);
        for (int n = 1; n <= 7; ++n)
            EXPECT_EQ(table->switchPoints->getChild("icon_point" + std::to_string(n))->visible(),
                      n <= c.pages)
                << c.pages << " pages, dot " << n;
        EXPECT_FLOAT_EQ(table->switchPoints->x(), c.barX) << c.pages << " pages";
        if (c.pages <= 4) {  // the item has four pages to scroll through
            // With 3 pages this is 1700 px, where the panel still has a fourth page to the right.
            // The arrow is off all the same, so the table's page count decides and not the width
            // of the content.
            scrollTo(table, (c.pages - 1) * 850.0f);
            EXPECT_FALSE(table->btn_right->enabled()) << "the last of " << c.pages << " pages";
        }
        table->dispose();
    }
}

TEST_F(PaytableTest, OnlyAGameWithPayLinesGetsThemDrawn) {
    // The rows of game 999 are split by one of game 5, so the table has to pick them out by game
    // and keep their order.
    setLines({{999, 1}, {5, 9}, {999, 2}});
    UserProxy* user = MVC::AppReg::Instance()->RegisterProxy<UserProxy>();
    struct Case {
        std::optional<int> serverGame;  // none: the player has no game server
        std::vector<std::vector<int>> calls;
    };
    const std::vector<Case> cases = {
        {999, {{1, 2}}},
        {5, {{9}}},
        {7, {}},                   // no pay lines: initLine is not called
        {std::nullopt, {{1, 2}}},  // the slot state's game
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the one without a game server does not see the id of the case
        // before.
        user->GameServerInfo.reset();
        if (c.serverGame) {
            user->GameServerInfo = ServerInfoVO{};
            user->GameServerInfo->gameId = *c.serverGame;
        }
        Paytable* table = make();
        ASSERT_NE(table, nullptr);
        // Compares the number of calls as well as the ids, so lines handed over twice would fail
        // too. The table was never shown, so they must arrive during creation.
        EXPECT_EQ(table->lineCalls, c.calls) << "game " << c.serverGame.value_or(-1);
        table->dispose();
    }
}
