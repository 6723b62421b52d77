#include <set>
#include <vector>

#include "UikitFixture.h"
#include "uikit/Button.h"
#include "uikit/List.h"
#include "uikit/ObjectFactory.h"
#include "uikit/ScrollPane.h"

using namespace uikit;

namespace {

struct Row : Button {
    static inline int made = 0;
    Row() { ++made; }
};

class ListTest : public UikitTest {
protected:
    List* list = nullptr;
    std::vector<int> rendered;

    void SetUp() override {
        UikitTest::SetUp();
        Row::made = 0;
        ASSERT_TRUE(ObjectFactory::setPackageItemExtension<Row>("ui://Common/ListItem"));
        auto* lobby = dynamic_cast<Component*>(pkg->createObject("Lobby"));
        root->addChild(lobby);
        list = lobby->getChild<List>("list");  // virtual, 200 x 300, rows 50 high 10 apart
        list->itemRenderer = [this](int i, Object* o) {
            rendered.push_back(i);
            dynamic_cast<Button*>(o)->setTitle("row " + std::to_string(i));
        };
    }

    std::set<Object*> rows() const { return {list->children().begin(), list->children().end()}; }
    std::vector<int> shownIndices() const {
        std::vector<int> out;
        for (int i = 0; i < list->numChildren(); ++i)
            out.push_back(list->childIndexToItemIndex(i));
        return out;
    }

    List* pagedRow(int items) {
        auto* l = create<List>();
        l->setLayout(ListLayout::SingleRow);
        l->setDefaultItem("ui://Common/ListItem");
        l->setSize(200, 50);
        l->setupScroll(ScrollType::Horizontal, true);
        root->addChild(l);
        return l;
        (void)items;
    }
};

}  // namespace

TEST_F(ListTest, AVirtualListRendersOnlyTheRowsInView) {
    ASSERT_TRUE(list->isVirtual());
    list->setNumItems(100);
    EXPECT_EQ(list->numItems(), 100);
    EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2, 3, 4}));  // 0..240 of a 300-high view
    EXPECT_EQ(list->numChildren(), 5);
    EXPECT_EQ(Row::made, 5);
    EXPECT_FLOAT_EQ(list->scrollPane()->contentHeight(), 5990);
    EXPECT_EQ(list->getChildAt(3)->y(), 180);
    EXPECT_EQ(dynamic_cast<Button*>(list->itemAt(2))->title(), "row 2");

    // Scrolling one row hands the row that left to the index that entered.
    auto before = rows();
    rendered.clear();
    list->scrollPane()->setPosY(60);
    EXPECT_EQ(rendered, (std::vector<int>{5}));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(shownIndices(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(list->firstVisibleItemIndex(), 1);
    EXPECT_EQ(list->itemAt(0), nullptr);

    // Half a row in: six rows intersect the view; a view that starts in a gap skips the row above.
    list->scrollPane()->setPosY(30);
    EXPECT_EQ(list->numChildren(), 6);
    list->scrollPane()->setPosY(55);
    EXPECT_EQ(shownIndices(), (std::vector<int>{1, 2, 3, 4, 5}));

    // A long jump reuses the same rows; nothing new is made.
    rendered.clear();
    list->scrollToView(50);
    EXPECT_FLOAT_EQ(list->scrollPane()->posY(), 2750);  // the least move that shows row 50
    EXPECT_EQ(list->firstVisibleItemIndex(), 46);
    list->scrollToView(50, false, true);
    EXPECT_EQ(list->firstVisibleItemIndex(), 50);
    list->scrollPane()->scrollBottom();
    EXPECT_EQ(shownIndices(), (std::vector<int>{95, 96, 97, 98, 99}));
    EXPECT_LE(Row::made, 6);
    EXPECT_EQ(list->numChildren() + list->poolSize(), Row::made);

    // Fewer items: rows past the end go back to the pool.
    list->setNumItems(2);
    EXPECT_EQ(list->numChildren(), 2);
    EXPECT_FLOAT_EQ(list->scrollPane()->posY(), 0);
    EXPECT_EQ(list->numChildren() + list->poolSize(), Row::made);
}

TEST_F(ListTest, ScrollsByStepAndPageWithAndWithoutAnimation) {
    list->setNumItems(100);
    ScrollPane* sp = list->scrollPane();
    int scrolls = 0, ends = 0;
    sp->onScroll.add([&] { ++scrolls; });
    sp->onScrollEnd.add([&] { ++ends; });

    sp->scrollDown();  // one step of 25 at once: no scroll end
    EXPECT_FLOAT_EQ(sp->posY(), 25);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(ends, 0);
    sp->scrollDown(2, true);
    frames(1);
    EXPECT_GT(sp->posY(), 25);
    EXPECT_LT(sp->posY(), 75);
    EXPECT_EQ(ends, 0);
    seconds(0.3);
    EXPECT_FLOAT_EQ(sp->posY(), 75);
    EXPECT_EQ(ends, 1);
    EXPECT_GT(scrolls, 2);
    sp->scrollUp(10);
    EXPECT_FLOAT_EQ(sp->posY(), 0);  // kept inside the content

    // A paged row of 200-wide pages.
    List* row = pagedRow(10);
    row->setVirtual();
    row->setNumItems(10);
    ScrollPane* rp = row->scrollPane();
    int rowEnds = 0;
    rp->onScrollEnd.add([&] { ++rowEnds; });
    rp->setCurrentPageX(3);
    EXPECT_FLOAT_EQ(rp->posX(), 600);
    EXPECT_EQ(rp->currentPageX(), 3);
    EXPECT_EQ(row->firstVisibleItemIndex(), 3);
    EXPECT_EQ(row->numChildren(), 1);
    rp->setCurrentPageX(5, true);
    EXPECT_EQ(rp->currentPageX(), 5);  // where it is going
    seconds(0.3);
    EXPECT_FLOAT_EQ(rp->posX(), 1000);
    EXPECT_EQ(rowEnds, 1);
    rp->scrollRight(1, true);  // by a page in page mode
    seconds(0.3);
    EXPECT_EQ(rp->currentPageX(), 6);

    // A drag settles by the page-alignment ratio.
    rp->drag(-30, 0);  // 15 % of a page: back
    seconds(0.3);
    EXPECT_EQ(rp->currentPageX(), 6);
    rp->setPageAlignRatio(0.1f);
    rp->drag(-30, 0);  // 15 %: on to the next page
    seconds(0.3);
    EXPECT_EQ(rp->currentPageX(), 7);
    rp->drag(50, 0);
    seconds(0.3);
    EXPECT_EQ(rp->currentPageX(), 6);
    rp->drag(-350, 0);  // more than a page: the nearest page
    seconds(0.3);
    EXPECT_FLOAT_EQ(rp->posX(), 1600);
    EXPECT_EQ(rowEnds, 6);
}

TEST_F(ListTest, ALoopingListRepeatsItsItems) {
    List* row = pagedRow(5);
    row->setVirtualAndLoop();
    row->setNumItems(5);
    ScrollPane* rp = row->scrollPane();
    EXPECT_EQ(row->firstVisibleItemIndex(), 0);
    rp->scrollLeft();  // before the first item comes the last
    EXPECT_EQ(row->firstVisibleItemIndex(), 4);
    for (int i = 0; i < 12; ++i)
        rp->scrollRight();
    EXPECT_EQ(row->firstVisibleItemIndex(), (4 + 12) % 5);
    EXPECT_GE(rp->posX(), 1000);
    EXPECT_LT(rp->posX(), 2000);
    rp->scrollRight(1, true);
    seconds(0.3);
    EXPECT_EQ(row->firstVisibleItemIndex(), 2);
    row->scrollToView(4);
    EXPECT_EQ(row->firstVisibleItemIndex(), 4);
}

TEST_F(ListTest, AClickOnARowSelectsItsItem) {
    list->setNumItems(100);
    std::vector<int> clicked;
    list->onClickItem.add([&](EventContext& c) {
        auto* item = c.dataAs<Object*>();
        clicked.push_back(list->childIndexToItemIndex(list->getChildIndex(item)));
    });
    list->scrollPane()->setPosY(120);  // rows 2..6
    Object* third = list->getChildAt(1);
    ASSERT_TRUE(root->click(dynamic_cast<Component*>(third)->getChild("title")));  // a click inside the row
    EXPECT_EQ(clicked, (std::vector<int>{3}));
    EXPECT_EQ(list->selectedIndex(), 3);
    EXPECT_TRUE(dynamic_cast<Button*>(third)->selected());

    // The selection belongs to the item, not to the row showing it.
    list->scrollPane()->setPosY(1200);
    for (Object* r : list->children())
        EXPECT_FALSE(dynamic_cast<Button*>(r)->selected());
    list->scrollPane()->setPosY(120);
    EXPECT_TRUE(dynamic_cast<Button*>(list->itemAt(3))->selected());

    root->click(list->itemAt(4));
    EXPECT_EQ(list->getSelection(), (std::vector<int>{4}));
    list->selectionMode = ListSelectionMode::MultipleSingleClick;
    root->click(list->itemAt(6));
    root->click(list->itemAt(4));
    EXPECT_EQ(list->getSelection(), (std::vector<int>{6}));
}

TEST_F(ListTest, AListThatIsNotVirtualLaysOutAndPoolsItsItems) {
    auto* l = create<List>();
    l->setDefaultItem("ui://Common/ListItem");
    l->setSize(200, 100);
    l->setLineGap(5);
    l->setupScroll(ScrollType::Vertical);
    root->addChild(l);
    int renders = 0;
    l->itemRenderer = [&](int, Object*) { ++renders; };
    l->setNumItems(3);
    EXPECT_EQ(renders, 3);
    EXPECT_EQ(l->getChildAt(2)->y(), 110);
    EXPECT_FLOAT_EQ(l->scrollPane()->contentHeight(), 160);
    EXPECT_FALSE(root->click(l->getChildAt(2)));  // scrolled out of the view
    l->scrollPane()->scrollBottom();
    EXPECT_TRUE(root->click(l->getChildAt(2)));
    EXPECT_EQ(l->selectedIndex(), 2);
    l->setNumItems(1);
    EXPECT_EQ(l->poolSize(), 2);
    l->setNumItems(3);
    EXPECT_EQ(Row::made, 3);  // the pooled rows came back
    l->removeChildToPoolAt(0);
    EXPECT_EQ(l->getChildAt(0)->y(), 0);
    l->resizeToFit(2);
    EXPECT_EQ(l->height(), 105);

    // A grid: two columns, rows of 50.
    l->setLayout(ListLayout::FlowHorizontal);
    l->setColumnCount(2);
    l->setNumItems(5);
    EXPECT_EQ(l->getChildAt(3)->x(), 200);
    EXPECT_EQ(l->getChildAt(3)->y(), 55);
    EXPECT_EQ(l->getChildAt(4)->y(), 110);
}
