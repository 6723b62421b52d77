#pragma once

#include <map>
#include <string>
#include <vector>

#include "uikit/Component.h"
#include "uikit/Delegate.h"

namespace uikit {

// A list of items laid out in a column, a row, a flow or pages, usually
// scrolled. Items come from the default item URL (or itemProvider per index)
// and are recycled through a pool keyed by URL.
//
// Set numItems to fill it: every item is handed to itemRenderer(index, item).
// A virtual list keeps only the rows that intersect the view (all of the
// default item's size): scrolling hands the rows that leave the view to the
// indices that enter it and renders only those; a looping virtual list (column
// or row) repeats its items without end. A click on an item selects it (by the
// selection mode) and fires onClickItem with the item as data.
class List : public Component {
public:
    using ItemRenderer = Delegate<void(int, Object*)>;
    using ItemProvider = Delegate<std::string(int)>;

    List();
    ~List() override;
    ObjectType type() const override { return ObjectType::List; }
    void dispose() override;

    ItemRenderer itemRenderer;
    ItemProvider itemProvider;
    EventListener onClickItem{this, "onClickItem"};

    const std::string& defaultItem() const { return defaultItem_; }
    void setDefaultItem(std::string url);
    ListLayout layout() const { return layout_; }
    void setLayout(ListLayout l);
    float lineGap() const { return lineGap_; }
    void setLineGap(float g);
    float columnGap() const { return columnGap_; }
    void setColumnGap(float g);
    int lineCount() const { return lineCount_; }
    void setLineCount(int n);
    int columnCount() const { return columnCount_; }
    void setColumnCount(int n);
    AlignType align() const { return align_; }
    void setAlign(AlignType a);
    VertAlignType verticalAlign() const { return verticalAlign_; }
    void setVerticalAlign(VertAlignType a);
    // Items of a column (row) take the view's width (height).
    bool autoResizeItem() const { return autoResizeItem_; }
    void setAutoResizeItem(bool on);
    ListSelectionMode selectionMode = ListSelectionMode::Single;

    // --- items ---
    int numItems() const;
    void setNumItems(int n);
    // Adds an item of url (default item when empty) from the pool.
    Object* addItemFromPool(const std::string& url = {});
    Object* addItem(const std::string& url = {}) { return addItemFromPool(url); }
    Object* getFromPool(const std::string& url = {});
    void returnToPool(Object* item);
    void removeChildToPoolAt(int index);
    void removeChildToPool(Object* item);
    void removeChildrenToPool(int begin = 0, int end = -1);
    int poolSize() const;
    Object* addChildAt(Object* child, int index) override;
    Object* removeChildAt(int index, bool dispose = false) override;

    // --- selection (item indices) ---
    int selectedIndex() const;
    void setSelectedIndex(int index);
    std::vector<int> getSelection() const;
    void addSelection(int index, bool scrollItToView = false);
    void removeSelection(int index);
    void clearSelection();
    void selectAll();

    // --- virtual lists ---
    void setVirtual();
    void setVirtualAndLoop();
    bool isVirtual() const { return virtual_; }
    bool isLooping() const { return loop_; }
    // Renders every row in view again.
    void refreshVirtualList();
    int childIndexToItemIndex(int childIndex) const;
    int itemIndexToChildIndex(int itemIndex) const;
    // The item shown for an item index, none when it is not in view (virtual).
    Object* itemAt(int itemIndex) const;

    // --- view ---
    // Child index of the first child in view (virtual: of the first row).
    int getFirstChildInView() const;
    // Item index of the first item in view, -1 when empty.
    int firstVisibleItemIndex() const;
    void scrollToView(int itemIndex, bool ani = false, bool setFirst = false);
    // Sizes the list along its scroll direction to its first itemCount items.
    void resizeToFit(int itemCount = 1 << 30, float minSize = 0);
    // The rectangle of an item in content coordinates.
    Rect itemRect(int itemIndex) const;

    static void scriptBind(script::Binder<List>& b);

protected:
    void setupBeforeAdd(const pugi::xml_node& entry) override;
    void setupAfterAdd(const pugi::xml_node& entry) override;
    void handleSizeChanged() override;
    void handleClick(EventContext& c) override;
    void handleChildrenChanged() override;
    void handleScrolled() override;
    Vec2 contentSize() const override;
    bool deferContentUpdate() const override { return layingOut_ || refreshing_; }

private:
    struct Row {
        int vindex;
        Object* obj;
        std::string url;
    };
    std::string urlFor(int itemIndex) const;
    void layoutItems();
    void applyItemSize(Object* item) const;
    Vec2 virtualItemSize() const;
    Rect virtualRect(int vindex) const;
    int virtualCount() const;
    void refreshRows(bool renderAll);
    void visibleRange(int& first, int& last) const;
    void renderRow(Row& row);
    void loopWrap();
    void setItemSelected(Object* item, bool on) const;
    int itemIndexOf(const Object* child) const;
    bool isRowItem(const Object* child) const;
    int perLine() const;
    int linesPerPage() const;
    float loopLength() const;
    void ensureScroll();

    std::string defaultItem_;
    ListLayout layout_ = ListLayout::SingleColumn;
    float lineGap_ = 0, columnGap_ = 0;
    int lineCount_ = 0, columnCount_ = 0;
    AlignType align_ = AlignType::Left;
    VertAlignType verticalAlign_ = VertAlignType::Top;
    bool autoResizeItem_ = false;
    std::map<std::string, std::vector<Object*>> pool_;
    std::vector<bool> selected_;  // by item index
    int lastSelected_ = -1;
    bool virtual_ = false;
    bool loop_ = false;
    int numItems_ = 0;  // virtual
    std::vector<Row> rows_;
    mutable Vec2 itemSize_{0, 0};
    Vec2 content_{0, 0};  // laid-out size of a list that is not virtual
    bool layingOut_ = false;
    bool refreshing_ = false;
};

}  // namespace uikit
