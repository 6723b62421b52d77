// The lobby's paged game grid: columns per page by the root's width, the columns made from the game
// rows of a room, the binding of each column's icon, paging by the buttons and by a drag, the page
// remembered across lobby views, the VIP room and the month-card tile.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "core/AbsractMediator.h"
#include "core/AppGlobal.h"
#include "engine/AssetBundle.h"
#include "engine/GameObject.h"
#include "hall/ArrageHallIconController.h"
#include "hall/GameItemComponent.h"
#include "hall/HallView.h"
#include "hall/IconColumnComp.h"
#include "hall/MonthChardItem.h"
#include "ui/LobbySceneSource.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"
#include "uikit/Graph.h"
#include "uikit/List.h"
#include "uikit/ScrollPane.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

// Drives the lobby view through the fixture and checks what its paged game grid shows. A test sets
// game rows and a root width, opens a lobby, then reads the list's columns, the page buttons and
// the page index. That index and the VIP-room flag are static state outside the view, so they
// carry over from one lobby view to the next and have to be reset between tests. Rows set while a
// view is open are followed by RefreshGameList or a new view before the grid is checked, and
// scrolls and room switches need advance() to finish.
class GameGridTest : public LobbyFixture {
protected:
    // The fatal-failure check is needed because a failed ASSERT in the base SetUp returns only
    // from that function. The room flag and page index are cleared before reachLobby(), since a
    // value left by an earlier test would decide which room and page the next lobby opens on.
    void SetUp() override {
        LobbyFixture::SetUp();
        if (HasFatalFailure()) return;
        ArrageHallIconController::isVipRoot = false;
        AppGlobal::Instance()->nowGameListPageIndex = 0;
        reachLobby();
        // The lobby bundle's effect templates: the screen's background and the VIP rows' effects.
        engine::AssetBundle* hall = engine::AssetBundle::Create("hall/prefab");
        // The numbers 11 to 16 are the ids the VIP tests give their games, so the column of game
        // 11 finds pf_Hl11 and pf_Hb11. A VIP test that uses another id needs its pair added here.
        std::vector<std::string> templates = {"pf_effdating"};
        for (int id : {11, 12, 13, 14, 15, 16}) {
            templates.push_back("pf_Hl" + std::to_string(id));
            templates.push_back("pf_Hb" + std::to_string(id));
        }
        // The lambda captures name by value because the template vector is gone once SetUp
        // returns, while the bundle's prefabs are used later in the test.
        for (const std::string& name : templates)
            hall->AddPrefab(
                {name, [name](engine::Transform* parent) { return engine::GameObject::New(name, parent); }});
    }

    // The view goes before the base fixture is torn down. The room flag is cleared again because a
    // test may end inside the VIP room.
    void TearDown() override {
        closeLobby();
        ArrageHallIconController::isVipRoot = false;
        LobbyFixture::TearDown();
    }

    // A lobby arrival, past its entry sequence; the lobby answers the new view from its construction.
    void openLobby() {
        // Closing first makes repeated calls in one test legal: a second openLobby() replaces the
        // view, and only state kept outside it survives.
        closeLobby();
        arrive();
        finishEntry();
    }
    // Does nothing without a view, so openLobby() and TearDown() can call it unconditionally. The
    // frame comes after the reset, so the old view's teardown gets a frame to complete before
    // anything new is opened.
    void closeLobby() {
        if (!view) return;
        view->Hide();
        view->Dispose();
        view.reset();
        frame();
    }

    // A game of a room at a column and row, with a package still to be downloaded.
    static Game game(int id, int column, int row = 1, int vipRoot = 0) {
        Game g;
        g.id = id;
        g.column = column;
        g.row = row;
        g.vipRoot = vipRoot;
        // Tests that mark a game as downloaded build the same "slot_" plus id string, so the two
        // spellings have to stay alike.
        g.package = "slot_" + std::to_string(id);
        return g;
    }
    // n normal-room games in columns 1..n, ids 1..n, each still to be downloaded.
    void normalGames(int n) {
        // The page count follows from n: at four columns a page, 5 to 8 games give two pages and 9
        // give three.
        std::vector<Game> games;
        for (int i = 1; i <= n; ++i)
            games.push_back(game(i, i));
        setGames(games);
    }

    // These helpers read through view, so they need an open lobby. The pointers they return are
    // borrowed and should be fetched again after openLobby().
    uikit::List* list() const { return view->listGame.get(); }
    uikit::ScrollPane* pane() const { return list()->scrollPane(); }
    // The cast gives null for a child of another type, and icon() passes that null on instead of
    // dereferencing it.
    IconColumnComp* column(int i) const { return dynamic_cast<IconColumnComp*>(list()->getChildAt(i)); }
    GameItemComponent* icon(int i) const {
        IconColumnComp* c = column(i);
        return c ? c->GameItemAComp : nullptr;
    }
    static int artPage(GameItemComponent* icon) {
        return icon->getChild<uikit::Component>("btnImage")->getController("c1")->selectedIndex();
    }
    static bool overlayShown(GameItemComponent* icon) { return icon->getChild("unlock_level")->visible(); }
    // The game ids of the list's columns, in list order.
    std::vector<int> shownGames() const {
        // The two fillers differ: 0 is a column whose icon has no game, -1 is a child without an
        // icon at all. An expected 0 therefore still proves that the column exists.
        std::vector<int> ids;
        for (int i = 0; i < list()->numChildren(); ++i)
            ids.push_back(icon(i) ? icon(i)->GameID() : -1);
        return ids;
    }
    static int pageIndex() { return AppGlobal::Instance()->nowGameListPageIndex; }
    // The list centred on the screen, the right page button at its right edge as the left one is
    // at its left.
    void expectLaidOutFor(float width) const {
        SCOPED_TRACE(width);
        EXPECT_FLOAT_EQ(view->mainView->width(), width);
        // At width 1366 a list of 1120 has to start at x = 123, since 123 + 560 = 683, half the
        // root.
        EXPECT_FLOAT_EQ(list()->x() + list()->width() / 2, width / 2);
        EXPECT_FLOAT_EQ(width - (view->btnPageRight->x() + view->btnPageRight->width()),
                        view->btnPageLeft->x());
    }
    // Which page buttons show: "<>", "<", ">" or "".
    std::string buttons() const {
        // The first operand is made a std::string so that + joins text; two plain character
        // pointers could not be added.
        return std::string(view->btnPageLeft->visible() ? "<" : "") +
               (view->btnPageRight->visible() ? ">" : "");
    }
};

TEST_F(GameGridTest, TheRootWidthGivesThreeOrFourColumnsToAPage) {
    normalGames(6);
    struct Case {
        float width;
        int pageSize, pages;
        float listWidth;
    };
    // 1281 and 1280 sit on both sides of the switch from four columns to three. Six games need two
    // pages either way, so the item counts, 8 and 6, show the page size at work. A column takes
    // 280 in both layouts: 1120 / 4 and 840 / 3.
    for (const Case& c : {Case{1366, 4, 2, 1120}, Case{1281, 4, 2, 1120}, Case{1280, 3, 2, 840}}) {
        SCOPED_TRACE(c.width);
        setRootWidth(c.width);
        openLobby();
        ArrageHallIconController* grid = view->arrageIconsCont();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->pageSize, c.pageSize);
        EXPECT_EQ(grid->pageCount, c.pages);
        EXPECT_FLOAT_EQ(list()->width(), c.listWidth);
        EXPECT_FLOAT_EQ(list()->height(), 620);
        EXPECT_EQ(list()->numItems(), c.pageSize * c.pages) << "the list holds whole pages";
        EXPECT_FLOAT_EQ(pane()->viewWidth(), c.listWidth) << "a page is one view of columns";
        expectLaidOutFor(c.width);
    }

    // The screen turns while the lobby is up; the next rebuild keeps the narrower list centred.
    setRootWidth(1366);
    // Checked before any refresh, so the screen has to follow the new root width by itself and not
    // through a rebuild of the grid.
    expectLaidOutFor(1366);
    normalGames(5);
    setRootWidth(1280);
    view->RefreshGameList();
    EXPECT_FLOAT_EQ(list()->width(), 840);
    expectLaidOutFor(1280);
}

TEST_F(GameGridTest, SevenGamesFillTwoPagesAndTheEighthColumnIsComingSoon) {
    normalGames(7);
    openLobby();
    EXPECT_EQ(view->arrageIconsCont()->pageCount, 2);
    ASSERT_EQ(list()->numItems(), 8);
    EXPECT_EQ(shownGames(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // The any_cast throws if the column's user data is of another type, so this line checks
        // the type as well. ColumnIndex counts from 0 while a game's column number counts from 1.
        const auto record = std::any_cast<ColumnItemVO>(column(i)->UserData());
        EXPECT_EQ(record.ColumnIndex, i);
        EXPECT_FLOAT_EQ(column(i)->scaleX(), 1);
        EXPECT_EQ(artPage(icon(i)), 1) << "the row's display mode";
        EXPECT_TRUE(overlayShown(icon(i))) << "a game still to be downloaded shows its overlay";
    }
    GameItemComponent* empty = icon(7);
    EXPECT_EQ(artPage(empty), GameItemComponent::OPEN_SOON);
    EXPECT_FALSE(overlayShown(empty));
}

TEST_F(GameGridTest, ColumnsFollowTheColumnNumbersAndOnlyFirstRowsMakePages) {
    struct Case {
        const char* what;
        float width;
        std::vector<Game> games;
        int pages;
        std::vector<int> shown;
    };
    // Pages come from the number of first-row games in the current room, not from the highest
    // column number. Games in columns 1, 2 and 4 are three, so at three a page there is one page
    // and column 4 falls off it. In the third case only three of the seven rows count; counting
    // all seven would give three pages.
    const std::vector<Case> cases = {
        {"columns 1, 2, 4 at three a page: column 3 empty, column 4 beyond the page",
         1280,
         {game(1, 1), game(2, 2), game(4, 4)},
         1,
         {1, 2, 0}},
        {"columns 1, 2, 4 at four a page", 1366, {game(1, 1), game(2, 2), game(4, 4)}, 1, {1, 2, 0, 4}},
        {"second-row and other rooms' rows neither show nor make pages",
         1280,
         {game(1, 1), game(2, 2), game(3, 3), game(7, 1, 2), game(8, 4, 2), game(9, 4, 1, 1),
          game(10, 5, 1, 2)},
         1,
         {1, 2, 3}},
        {"the earlier of two rows of one column shows", 1280, {game(5, 1), game(6, 1)}, 1, {5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setRootWidth(c.width);
        setGames(c.games);
        openLobby();
        EXPECT_EQ(view->arrageIconsCont()->pageCount, c.pages);
        EXPECT_EQ(shownGames(), c.shown);
    }
}

TEST_F(GameGridTest, WithoutGamesThereAreNoPagesAndNoPageButtons) {
    // The single game belongs to the VIP room, so the normal room has no row. The page index
    // starts at 3 to show that a remembered page is brought back to 0 when there are no pages.
    setGames({game(1, 1, 1, 1)});
    AppGlobal::Instance()->nowGameListPageIndex = 3;
    openLobby();
    EXPECT_EQ(view->arrageIconsCont()->pageCount, 0);
    EXPECT_EQ(list()->numItems(), 0);
    EXPECT_EQ(buttons(), "");
    EXPECT_EQ(pageIndex(), 0);
}

TEST_F(GameGridTest, ThePageButtonsTurnThePagesAndStopAtTheEnds) {
    normalGames(9);  // three pages of four
    openLobby();
    EXPECT_EQ(pageIndex(), 0);
    EXPECT_EQ(buttons(), ">");

    EXPECT_TRUE(click(view->btnPageRight));
    // The index and the buttons change with the click itself, while the list is still scrolling.
    // The pane's own page is therefore compared only after advance(0.5).
    EXPECT_EQ(pageIndex(), 1);
    EXPECT_EQ(buttons(), "<>");
    EXPECT_TRUE(pane()->isTweening()) << "the list scrolls to the page with animation";
    advance(0.5);
    EXPECT_EQ(pane()->currentPageX(), 1);
    EXPECT_EQ(pageIndex(), 1) << "the scroll's end keeps the page";

    EXPECT_TRUE(click(view->btnPageRight));
    advance(0.5);
    EXPECT_EQ(pane()->currentPageX(), 2);
    EXPECT_EQ(pageIndex(), 2);
    EXPECT_EQ(buttons(), "<") << "no right button on the last page";
    // The button is hidden on the last page, so the click reaches nothing and returns false.
    EXPECT_FALSE(click(view->btnPageRight));
    EXPECT_EQ(pageIndex(), 2);

    for (int page : {1, 0}) {
        EXPECT_TRUE(click(view->btnPageLeft));
        advance(0.5);
        EXPECT_EQ(pane()->currentPageX(), page);
        EXPECT_EQ(pageIndex(), page);
    }
    EXPECT_EQ(buttons(), ">");
    // Even asked directly, the left page does not go below the first.
    uikit::EventContext left;
    // Calling the handler directly gets past the hidden button, which click() could not do. The
    // sender is what tells the handler that the left button is meant.
    left.sender = view->btnPageLeft;
    view->pageClickHandler(left);
    advance(0.5);
    EXPECT_EQ(pageIndex(), 0);
    EXPECT_FLOAT_EQ(pane()->posX(), 0);
}

TEST_F(GameGridTest, ADragPastATenthOfAPageTurnsIt) {
    normalGames(9);
    openLobby();
    const float page = pane()->viewWidth();
    struct Case {
        float dx;
        int page;
        const char* buttons;
    };
    // The cases run on one list, each starting from the page the previous one settled on: 0, 1, 2,
    // 2, 1. With a view of 1120 the threshold is 112, so a drag of 100.8 springs back and one of
    // 123.2 turns the page. A negative dx leads to the next page, and half a page still turns only
    // one.
    for (const Case& c :
         {Case{-0.09f * page, 0, ">"}, Case{-0.11f * page, 1, "<>"}, Case{-0.5f * page, 2, "<"},
          Case{0.09f * page, 2, "<"}, Case{0.11f * page, 1, "<>"}}) {
        SCOPED_TRACE(c.dx);
        pane()->drag(c.dx, 0);
        advance(0.5);
        EXPECT_EQ(pane()->currentPageX(), c.page);
        EXPECT_FLOAT_EQ(pane()->posX(), c.page * page) << "settled on the page";
        EXPECT_EQ(pageIndex(), c.page);
        EXPECT_EQ(buttons(), c.buttons);
    }
}

TEST_F(GameGridTest, TheLobbyReopensOnItsPageOrTheLastItStillHas) {
    normalGames(9);
    openLobby();
    click(view->btnPageRight);
    advance(0.5);
    click(view->btnPageRight);
    advance(0.5);
    ASSERT_EQ(pageIndex(), 2);

    // Back from a machine: a new lobby view on the same page.
    openLobby();
    EXPECT_EQ(pageIndex(), 2);
    EXPECT_EQ(pane()->currentPageX(), 2);
    EXPECT_EQ(buttons(), "<");

    // Fewer games now: the last page there is.
    normalGames(6);
    openLobby();
    // Six games at four a page leave pages 0 and 1, so the remembered index 2 drops to 1.
    EXPECT_EQ(pageIndex(), 1);
    EXPECT_EQ(pane()->currentPageX(), 1);
    EXPECT_EQ(buttons(), "<");

    // A narrower root gives three to a page, and a refresh on a wider one two pages again.
    setRootWidth(1280);
    normalGames(9);
    openLobby();
    EXPECT_EQ(view->arrageIconsCont()->pageCount, 3);
    // The lobby opened on page 1 as remembered, so one click is enough to reach page 2, the last
    // of three.
    click(view->btnPageRight);
    advance(0.5);
    ASSERT_EQ(pageIndex(), 2);
    setRootWidth(1366);
    normalGames(5);
    // Here the same view shrinks from three pages to two, so the refresh itself has to lower the
    // index and move the pane, without help from a new view.
    view->RefreshGameList();
    EXPECT_EQ(view->arrageIconsCont()->pageCount, 2);
    EXPECT_EQ(pageIndex(), 1);
    EXPECT_EQ(pane()->currentPageX(), 1);
    EXPECT_EQ(buttons(), "<");
}

TEST_F(GameGridTest, TheVipRoomShowsItsEffectsAndLeavingRemovesThemBeforeTheColumnsChange) {
    std::vector<Game> games;
    // Five normal and six VIP games both make two pages of four. Page 1 thus exists in both rooms,
    // and the switch has no reason to change it.
    for (int i = 1; i <= 5; ++i)
        games.push_back(game(i, i));
    for (int i = 1; i <= 6; ++i)
        games.push_back(game(10 + i, i, 1, 1));
    setGames(games);
    openLobby();
    click(view->btnPageRight);
    advance(0.5);
    ASSERT_EQ(pageIndex(), 1);
    EXPECT_FALSE(view->btnVipBack->visible());

    view->setVipRoot(true);
    EXPECT_EQ(shownGames()[0], 1) << "the columns change at the transition's label";
    advance(1);
    EXPECT_TRUE(ArrageHallIconController::isVipRoot);
    EXPECT_EQ(shownGames(), (std::vector<int>{11, 12, 13, 14, 15, 16, 0, 0}));
    EXPECT_TRUE(view->btnVipBack->visible());
    EXPECT_EQ(pageIndex(), 1) << "the switch keeps the page";
    EXPECT_EQ(buttons(), "<");
    // Checks both effect holders of the six VIP columns and, when given a vector, adds a reference
    // to each instance. An ASSERT in here leaves only the lambda, so the test itself goes on after
    // a failure.
    const auto expectEffects = [this](std::vector<engine::Ref<engine::GameObject>>* kept) {
        for (int i = 0; i < 6; ++i) {
            for (const char* graph : {"effect", "effectB"}) {
                SCOPED_TRACE(std::to_string(i) + graph);
                auto* holder = icon(i)->getChild<uikit::Graph>(graph);
                ASSERT_NE(holder->nativeObject(), nullptr);
                EXPECT_TRUE(holder->visible());
                const std::string name = std::string(graph) == "effect" ? "pf_Hl" : "pf_Hb";
                // Column i holds game 11 + i, so column 0 expects pf_Hl11(Clone) and
                // pf_Hb11(Clone). The suffix is what the engine appends to the name of an
                // instantiated prefab.
                EXPECT_EQ(holder->nativeObject()->name(), name + std::to_string(11 + i) + "(Clone)");
                if (kept) kept->emplace_back(holder->nativeObject());
            }
        }
    };
    expectEffects(nullptr);

    // The room stays across a new lobby view.
    openLobby();
    EXPECT_EQ(shownGames()[0], 11);
    EXPECT_TRUE(view->btnVipBack->visible());
    std::vector<engine::Ref<engine::GameObject>> effects;
    // The references are collected only now, because opening the new lobby disposed the view that
    // owned the earlier instances.
    expectEffects(&effects);

    // Leaving has two steps: the click clears the effects at once, and the columns change later in
    // the transition. The checks before advance(1) would fail if the columns were rebound first.
    EXPECT_TRUE(click(view->btnVipBack));
    EXPECT_EQ(shownGames()[0], 11) << "the VIP columns are still there";
    for (int i = 0; i < 6; ++i)
        for (const char* graph : {"effect", "effectB"}) {
            auto* holder = icon(i)->getChild<uikit::Graph>(graph);
            EXPECT_EQ(holder->nativeObject(), nullptr) << "the effects went first";
            EXPECT_FALSE(holder->visible());
        }
    advance(1);
    EXPECT_FALSE(ArrageHallIconController::isVipRoot);
    EXPECT_EQ(shownGames(), (std::vector<int>{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_FALSE(view->btnVipBack->visible());
    EXPECT_EQ(pageIndex(), 1);
    // The references do not keep the instances alive; they read null once the engine has destroyed
    // them. This catches an effect that was merely detached from its holder.
    for (const auto& effect : effects)
        EXPECT_EQ(effect.get(), nullptr) << "no effect instance is left";
}

TEST_F(GameGridTest, EveryBoundIconIsRegisteredOnceWithTheLobbyView) {
    normalGames(5);
    openLobby();
    // The refresh and the trip to the VIP room and back bind icons several times over. Registering
    // on each binding without a check would leave duplicates by the time they are counted.
    view->RefreshGameList();
    view->setVipRoot(true);
    advance(1);
    view->setVipRoot(false);
    advance(1);
    std::vector<GameItemComponent*> bound;
    for (int i = 0; i < list()->numChildren(); ++i)
        if (icon(i)->GameID() > 0) bound.push_back(icon(i));
    ASSERT_EQ(bound.size(), 5u);
    for (GameItemComponent* g : bound) {
        int times = 0;
        // Adds 1 for a match and 0 otherwise, so both a missing and a doubled registration fail
        // the comparison below.
        for (const auto& registered : view->gameIcons)
            times += registered.get() == g;
        EXPECT_EQ(times, 1) << "game " << g->GameID();
    }
    // An entry may be null, so the pointer is tested before its game id is read.
    for (const auto& registered : view->gameIcons) {
        if (GameItemComponent* g = registered.get()) {
            EXPECT_GT(g->GameID(), 0) << "only icons bound to a game";
        }
    }
}

TEST_F(GameGridTest, TheMonthCardAndVipEntryTilesLastUntilTheNextBinding) {
    normalGames(3);
    openLobby();
    // The two icon pointers are kept across the later refresh on purpose: the rebuild reuses these
    // icons, and the test shows that no tile state stays on them.
    GameItemComponent* cardIcon = icon(0);
    GameItemComponent* vipIcon = icon(1);
    auto* tile = cardIcon->getChild<MonthChardItem>("monthCard");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->txtPoint->text(), "") << "no offer: the texts stay";

    // The offer has to be in place before setMonthCard(), which fills the texts from it. Amounts
    // are shortened for display: 1,500,000 reads 1.5M and 12,000 reads 12K.
    features.monthCard = ShopWindows::MonthCardOffer{1'500'000, 12'000};
    column(0)->setMonthCard(cardIcon);
    column(1)->setVipRoot(vipIcon);
    EXPECT_EQ(view->monthCardItem.get(), tile);
    EXPECT_TRUE(tile->visible());
    EXPECT_EQ(tile->txtPoint->text(), "1.5M");
    EXPECT_EQ(tile->txtJade->text(), "12K");
    for (auto [tileIcon, page] : {std::pair{cardIcon, GameItemComponent::MONTH_CARD},
                                  std::pair{vipIcon, GameItemComponent::VIP_ROOT}}) {
        EXPECT_EQ(tileIcon->GameID(), 0);
        EXPECT_FALSE(overlayShown(tileIcon));
        EXPECT_EQ(artPage(tileIcon), page);
    }
    click(cardIcon);
    EXPECT_EQ(features.monthCardsBought, 1);

    // A rebuild binds games to them again.
    view->RefreshGameList();
    EXPECT_EQ(cardIcon->GameID(), 1);
    EXPECT_EQ(vipIcon->GameID(), 2);
    EXPECT_FALSE(tile->visible());
    EXPECT_EQ(view->monthCardItem.get(), nullptr);
    // The clicks look for leftover tile behaviour: the purchase count must stay at 1 and the VIP
    // transition must not start, now that both icons hold games.
    click(cardIcon);
    click(vipIcon);
    EXPECT_EQ(features.monthCardsBought, 1);
    EXPECT_FALSE(view->vipRoot->playing());

    column(1)->setVipRoot(vipIcon);
    click(vipIcon);
    EXPECT_TRUE(view->vipRoot->playing()) << "the VIP entry tile enters the room";
    advance(1);
    EXPECT_TRUE(ArrageHallIconController::isVipRoot);
    EXPECT_TRUE(view->btnVipBack->visible());
}

TEST_F(GameGridTest, SpecialColumnsAreAddedOnlyInTheRoomsThatHaveThem) {
    normalGames(3);
    openLobby();
    ArrageHallIconController& grid = *view->arrageIconsCont();
    struct Case {
        bool vip, owned;
        size_t added;
    };
    // The normal room gets an ad, a month card and a VIP entry, which makes 3. Owning the card
    // takes one away, and the VIP room gets none of them.
    for (const Case& c : {Case{false, false, 3}, Case{false, true, 2}, Case{true, false, 0}}) {
        SCOPED_TRACE(std::to_string(c.vip) + std::to_string(c.owned));
        ArrageHallIconController::isVipRoot = c.vip;
        features.monthCardIsOwned = c.owned;
        // The columns are analysed anew for each case, so entries added by the previous case are
        // not counted in before.
        grid.AnalysisColumns();
        const size_t before = grid.ColumnDatas.size();
        grid.installAD();
        grid.installMonthCard();
        grid.InstallVipRoot();
        ASSERT_EQ(grid.ColumnDatas.size(), before + c.added);
        // An added column carries no game, and its index equals its position in the data,
        // continuing the numbering of the game columns.
        for (size_t i = before; i < grid.ColumnDatas.size(); ++i) {
            EXPECT_EQ(grid.ColumnDatas[i].GameA, nullptr);
            EXPECT_EQ(grid.ColumnDatas[i].ColumnIndex, static_cast<int>(i));
        }
    }
}

TEST_F(GameGridTest, ColumnsPutBackIntoThePoolAreNeitherUpdatedNorUsedToEnter) {
    // Games of jackpot type `pool`, whose pools only come after the columns were bound.
    const auto jackpotGames = [](std::vector<std::pair<int, int>> idsAndColumns, int pool) {
        std::vector<Game> games;
        for (auto [id, column] : idsAndColumns) {
            games.push_back(game(id, column));
            games.back().jackpotType = pool;
        }
        return games;
    };
    // The lobby's row of `id` reaches the icon on screen, if any, and never the pooled one.
    const auto expectPassedBy = [this](GameItemComponent* shown, GameItemComponent* pooled, int id,
                                       int pool) {
        // The result of findById is dereferenced without a check, so id must be among the games
        // set last.
        view->GameDownLoaderOrEnterRoom(*LocalDB::GameConfigTempProxy::GetProxy()->findById(id));
        EXPECT_EQ(pooled->downLoading, 0) << "the pooled icon starts no download";
        if (shown) {
            EXPECT_EQ(shown->downLoading, 1) << "the one on screen does";
        }
        for (const auto& r : view->gameIcons)
            EXPECT_NE(r.get(), pooled) << "dropped from the register";
        // The jackpot data and the download flag are stored first and the view is updated
        // afterwards. Both updates must reach the icon on screen, where there is one, and leave
        // the pooled icon as it was.
        user->updateJackpotDatas({.jackpotInfos = {{.jackpotId = pool, .type = 1, .rewardPoint = 5000}}});
        GameDownLocalData::SaveDownFlag("slot_" + std::to_string(id), 1);
        view->UpdateJackpot();
        view->UpdateGameIconState();
        EXPECT_TRUE(pooled->jackpot_comp->Datas().empty());
        EXPECT_EQ(pooled->isDown, 0);
        if (shown) {
            EXPECT_EQ(shown->jackpot_comp->Datas().size(), 1u);
            EXPECT_EQ(shown->isDown, 1);
        }
    };

    {
        SCOPED_TRACE("a refresh with fewer columns: game 7 moves from the second page to the first");
        setGames(jackpotGames({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}, 7));
        openLobby();
        // Taken before the refresh, while column 6 is still in the list. The Ref turns null if the
        // icon is disposed, which lets the test tell pooling from disposal.
        uikit::Ref<GameItemComponent> pooled(icon(6));
        ASSERT_EQ(pooled->GameID(), 7);
        setGames(jackpotGames({{7, 1}, {2, 2}, {3, 3}}, 7));
        view->RefreshGameList();
        ASSERT_EQ(list()->numChildren(), 4);
        ASSERT_NE(pooled.get(), nullptr) << "in the pool, not disposed";
        // The icon's parent is its column. The column without a parent of its own has left the
        // list.
        EXPECT_EQ(pooled->parent()->parent(), nullptr);
        EXPECT_EQ(pooled->GameID(), 0) << "a pooled column holds no game";
        expectPassedBy(icon(0), pooled.get(), 7, 7);
    }
    {
        SCOPED_TRACE("a script puts a column into the pool: its icon keeps its game");
        // The first scenario stored a download flag for slot_7; the reset starts this one with
        // clean records.
        GameDownLocalData::reset();
        setGames(jackpotGames({{1, 1}, {2, 2}, {3, 3}, {4, 4}}, 9));
        openLobby();
        GameItemComponent* pooled = icon(3);
        // This goes straight to the list, past the grid, so nothing clears the icon. Its game id
        // still matches 4, and a search by id alone would pick the pooled icon.
        list()->removeChildToPoolAt(3);
        ASSERT_EQ(pooled->GameID(), 4);
        expectPassedBy(nullptr, pooled, 4, 9);
    }
}

TEST_F(GameGridTest, AVipRefreshWithFewerColumnsTakesThePooledColumnsEffectsAlong) {
    std::vector<Game> games;
    for (int i = 1; i <= 6; ++i)
        games.push_back(game(10 + i, i, 1, 1));
    setGames(games);
    // Set before opening, so the lobby is built in the VIP room right away and no transition has
    // to run.
    ArrageHallIconController::isVipRoot = true;
    openLobby();
    ASSERT_EQ(list()->numChildren(), 8);
    std::vector<engine::Ref<engine::GameObject>> effects;
    // Columns 4 and 5 hold games 15 and 16. They are on the second page, which disappears when two
    // games are left and the list shrinks from 8 columns to 4.
    for (int i = 4; i < 6; ++i)
        for (const char* graph : {"effect", "effectB"}) {
            effects.emplace_back(icon(i)->getChild<uikit::Graph>(graph)->nativeObject());
            ASSERT_NE(effects.back().get(), nullptr);
        }

    setGames({games[0], games[1]});
    view->RefreshGameList();
    ASSERT_EQ(list()->numChildren(), 4);
    // Destruction takes effect with the frame, so the references are read only after it.
    frame();
    for (const auto& effect : effects)
        EXPECT_EQ(effect.get(), nullptr) << "no effect is left in the pool";
}

TEST_F(GameGridTest, PagingAfterAScriptDisposedTheLobbyScreenDoesNothing) {
    normalGames(9);
    openLobby();
    click(view->btnPageRight);
    advance(0.5);
    ASSERT_EQ(pageIndex(), 1);
    // Only the screen is disposed; the view object stays and its methods can still be called. The
    // context below has no sender, as the buttons went with the screen.
    view->mainView->dispose();
    uikit::EventContext right;
    view->pageClickHandler(right);
    view->pageCheck();
    view->setVipRoot(true);
    view->setVipRoot(false);
    view->RefreshGameList();
    // Gives a scroll or room switch started by one of these calls the time to show itself before
    // the page and the room are compared.
    advance(1);
    EXPECT_EQ(pageIndex(), 1);
    EXPECT_FALSE(ArrageHallIconController::isVipRoot);
}
