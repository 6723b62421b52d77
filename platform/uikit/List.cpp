/*
 * Arranges items in rows, columns, flows or pages and recycles them through a pool keyed by item
 * URL. A plain list has one child per item, which layoutItems measures and places. A virtual list
 * takes one size for all items, works out from the scroll position which indices show, and has
 * refreshRows bind objects to those alone. A looping list repeats its items and jumps by the
 * length of one copy to stay in the middle. Selection is kept by item index in selected_, not in
 * the objects, so it survives recycling.
 */
#include "uikit/List.h"

#include <algorithm>
#include <cmath>

#include "engine/Debug.h"
#include "uikit/Button.h"
#include "uikit/Package.h"
#include "uikit/Runtime.h"
#include "uikit/ScriptValues.h"
#include "uikit/ScrollPane.h"
#include "uikit/XmlUtil.h"

namespace uikit {

namespace {
// The scroll position is held in the middle copy, which leaves a full copy to scroll into on
// either side.
constexpr int kLoopCopies = 3;
// Slack for comparing positions, so that rounding does not wrap an item that exactly fills its
// line or count a row that merely touches the edge.
constexpr float kEps = 0.001f;

// Different spellings of one item's URL must lead to the same pool entry. A URL that cannot be
// normalized serves as its own key.
std::string poolKey(const std::string& url) {
    std::string id = Package::normalizeURL(url);
    return id.empty() ? url : id;
}
}  // namespace

List::List() = default;

// Pooled objects have been taken off their parent, so the list has to dispose them itself. After
// dispose() the pool is already empty, and during teardown of the runtime they are left alone.
List::~List() {
    if (detail::Runtime::tearingDown() || isDisposed()) return;
    for (auto& [key, objs] : pool_)
        for (Object* o : objs)
            o->dispose();
}

void List::dispose() {
    if (isDisposed()) return;
    // The pool is moved out first, so that anything run by an item's disposal finds pool_ empty
    // and cannot disturb this loop.
    auto pool = std::move(pool_);
    pool_.clear();
    for (auto& [key, objs] : pool)
        for (Object* o : objs)
            o->dispose();
    rows_.clear();
    Component::dispose();
}

// --- settings ---

void List::setDefaultItem(std::string url) {
    defaultItem_ = std::move(url);
    // Drops the cached size, so that virtualItemSize looks it up again for the new item.
    itemSize_ = {0, 0};
}

void List::setLayout(ListLayout l) {
    // A plain list is laid out by handleChildrenChanged, which does nothing for a virtual one;
    // that one needs refreshRows. The setters below follow the same pattern.
    layout_ = l;
    handleChildrenChanged();
    if (virtual_) refreshRows(true);
}

void List::setLineGap(float g) {
    lineGap_ = g;
    handleChildrenChanged();
    if (virtual_) refreshRows(false);
}

void List::setColumnGap(float g) {
    columnGap_ = g;
    handleChildrenChanged();
    if (virtual_) refreshRows(false);
}

void List::setLineCount(int n) {
    lineCount_ = std::max(0, n);
    handleChildrenChanged();
    if (virtual_) refreshRows(false);
}

void List::setColumnCount(int n) {
    columnCount_ = std::max(0, n);
    handleChildrenChanged();
    if (virtual_) refreshRows(false);
}

void List::setAlign(AlignType a) {
    align_ = a;
    handleChildrenChanged();
}

void List::setVerticalAlign(VertAlignType a) {
    verticalAlign_ = a;
    handleChildrenChanged();
}

void List::setAutoResizeItem(bool on) {
    autoResizeItem_ = on;
    handleChildrenChanged();
}

// --- pool ---

std::string List::urlFor(int itemIndex) const {
    // An empty answer from the provider means the default item.
    if (itemProvider) {
        std::string u = itemProvider(itemIndex);
        if (!u.empty()) return u;
    }
    return defaultItem_;
}

Object* List::getFromPool(const std::string& url) {
    // The object returned last is handed out first. This code does not reset it, so a renderer has
    // to set everything that can differ between items.
    const std::string key = poolKey(url.empty() ? defaultItem_ : url);
    auto it = pool_.find(key);
    if (it != pool_.end() && !it->second.empty()) {
        Object* o = it->second.back();
        it->second.pop_back();
        return o;
    }
    // A URL that names nothing is missing content: one line in every build, naming the list.
    if (!Package::getItemByURL(key)) {
        engine::Debug::LogFault("uikit: list '" + name() + "' cannot make item '" + key + "': no such item");
        return nullptr;
    }
    Object* o = Package::createObjectFromURL(key);
    if (!o) engine::Debug::LogError("uikit: list '" + name() + "' cannot make item '" + key + "'");
    return o;
}

void List::returnToPool(Object* item) {
    // Null is accepted because removeChildToPoolAt passes on whatever the removal gave. The object
    // is detached before it is stored, so a pooled object is no longer shown.
    if (!item || item->isDisposed()) return;
    if (item->parent()) item->removeFromParent();
    pool_[poolKey(item->resourceURL())].push_back(item);
}

Object* List::addItemFromPool(const std::string& url) {
    Object* o = getFromPool(url);
    if (o) addChild(o);
    return o;
}

void List::removeChildToPoolAt(int index) {
    returnToPool(removeChildAt(index));
}

void List::removeChildToPool(Object* item) {
    int i = getChildIndex(item);
    if (i >= 0) removeChildToPoolAt(i);
}

void List::removeChildrenToPool(int begin, int end) {
    // A negative or too large end means the last child. Going backwards keeps the indices still to
    // come valid: with five children, begin 1 and end -1 remove 4, 3, 2 and 1. The extra bound on
    // i covers children that vanish along the way.
    if (end < 0 || end >= numChildren()) end = numChildren() - 1;
    for (int i = end; i >= begin && i < numChildren(); --i)
        removeChildToPoolAt(i);
}

int List::poolSize() const {
    int n = 0;
    for (auto& [key, objs] : pool_)
        n += static_cast<int>(objs.size());
    return n;
}

Object* List::addChildAt(Object* child, int index) {
    return Component::addChildAt(child, index);
}

Object* List::removeChildAt(int index, bool dispose) {
    return Component::removeChildAt(index, dispose);
}

// --- items ---

int List::numItems() const {
    return virtual_ ? numItems_ : numChildren();
}

void List::setNumItems(int n) {
    // For a virtual list this sets a number and refreshes the visible rows; for a plain one it
    // adds or removes children until the count fits. Both ways clear the selection flags and run
    // the renderer.
    n = std::max(0, n);
    if (virtual_) {
        numItems_ = n;
        selected_.assign(n, false);
        lastSelected_ = -1;
        updateScrollContent();
        if (loop_ && scrollPane()) {
            const float len = loopLength();
            ScrollPane* sp = scrollPane();
            const bool horizontal = layout_ == ListLayout::SingleRow;
            const float pos = horizontal ? sp->posX() : sp->posY();
            // Starts a looping list in the middle copy. Ten items of height 40 with a gap of 10
            // make a copy 500 long, so position 0 is shifted to 500, where virtual index 10 shows
            // item 0 again.
            if (len > 0 && pos < len) {
                if (horizontal)
                    sp->shift(len - pos, 0);
                else
                    sp->shift(0, len - pos);
            }
        }
        refreshRows(true);
        return;
    }
    while (numChildren() > n)
        removeChildToPoolAt(numChildren() - 1);
    // Stops when an item cannot be made, since the count would not grow and the loop would not
    // end.
    while (numChildren() < n)
        if (!addItemFromPool(urlFor(numChildren()))) break;
    // Sized by the children that exist, which may be fewer than n.
    selected_.assign(numChildren(), false);
    if (itemRenderer)
        for (int i = 0; i < numChildren(); ++i)
            itemRenderer(i, getChildAt(i));
    // Comes after the renderer, which may have changed the sizes of the items.
    layoutItems();
}

// --- non-virtual layout ---

void List::applyItemSize(Object* item) const {
    // Stretches items across the list, not along it: the width in a single column, the height in a
    // single row. Other layouts leave the size alone.
    if (!autoResizeItem_) return;
    if (layout_ == ListLayout::SingleColumn)
        item->setWidth(width());
    else if (layout_ == ListLayout::SingleRow)
        item->setHeight(height());
}

void List::handleChildrenChanged() {
    // Skipped during a layout pass, where moving and resizing the items could otherwise start
    // another one.
    if (!virtual_ && !layingOut_) layoutItems();
}

void List::layoutItems() {
    // Places the children in order, with x and y as the place of the next item and lineSize as the
    // thickness of the current line. The far edges reached become the content size.
    if (virtual_ || layingOut_) return;
    layingOut_ = true;
    const float vw = width(), vh = height();
    float x = 0, y = 0, lineSize = 0, maxX = 0, maxY = 0;
    int inLine = 0, lines = 0, page = 0;
    for (Object* c : children()) {
        applyItemSize(c);
        const float w = c->actualWidth(), h = c->actualHeight();
        switch (layout_) {
            case ListLayout::SingleColumn: {
                // Rounded down to keep centred items on whole units: a width of 33 in 100 gives
                // 33, not 33.5.
                float cx = align_ == AlignType::Center  ? std::floor((vw - w) / 2)
                           : align_ == AlignType::Right ? vw - w
                                                        : 0;
                c->setXY(cx, y);
                maxX = std::max(maxX, cx + w);
                // The gap is added after each item and taken off again for the extent, so no gap
                // trails the last one. Heights 20 and 30 with a gap of 5 put the second item at 25
                // and make the content 55 high.
                y += h + lineGap_;
                maxY = y - lineGap_;
                break;
            }
            case ListLayout::SingleRow: {
                float cy = verticalAlign_ == VertAlignType::Middle   ? std::floor((vh - h) / 2)
                           : verticalAlign_ == VertAlignType::Bottom ? vh - h
                                                                     : 0;
                c->setXY(x, cy);
                maxY = std::max(maxY, cy + h);
                x += w + columnGap_;
                maxX = x - columnGap_;
                break;
            }
            case ListLayout::FlowHorizontal:
            case ListLayout::Pagination: {
                // A fixed column count decides alone; otherwise the width does. In a width of 100,
                // items of 30 with a gap of 5 go to 0, 35 and 70, and the fourth wraps. Requiring
                // inLine > 0 lets an item wider than the list have a line to itself instead of
                // wrapping without end.
                const bool full =
                    columnCount_ > 0 ? inLine >= columnCount_ : (inLine > 0 && x + w > vw + kEps);
                if (full) {
                    ++lines;
                    // Moves on by the tallest item of the finished line.
                    y += lineSize + lineGap_;
                    x = 0;
                    lineSize = 0;
                    inLine = 0;
                }
                if (layout_ == ListLayout::Pagination) {
                    // Here lines counts the full lines on the current page. With three columns and
                    // two lines a page, item 6 starts a third line, so it opens page 1 at the top.
                    const bool pageFull = lineCount_ > 0 ? lines >= lineCount_ : (y > 0 && y + h > vh + kEps);
                    if (pageFull) {
                        ++page;
                        lines = 0;
                        y = 0;
                    }
                }
                const float px = layout_ == ListLayout::Pagination ? page * vw : 0;
                c->setXY(px + x, y);
                x += w + columnGap_;
                lineSize = std::max(lineSize, h);
                ++inLine;
                maxX = std::max(maxX, px + x - columnGap_);
                maxY = std::max(maxY, y + lineSize);
                break;
            }
            case ListLayout::FlowVertical: {
                // The same wrapping turned on its side: lineCount_ limits the items in a column,
                // and lineSize is the widest of them.
                const bool full = lineCount_ > 0 ? inLine >= lineCount_ : (inLine > 0 && y + h > vh + kEps);
                if (full) {
                    x += lineSize + columnGap_;
                    y = 0;
                    lineSize = 0;
                    inLine = 0;
                }
                c->setXY(x, y);
                y += h + lineGap_;
                lineSize = std::max(lineSize, w);
                ++inLine;
                maxX = std::max(maxX, x + lineSize);
                maxY = std::max(maxY, y - lineGap_);
                break;
            }
        }
    }
    // The last page counts with its full width even if it is partly filled, so the view can rest
    // on it.
    if (layout_ == ListLayout::Pagination && numChildren() > 0) maxX = (page + 1) * vw;
    content_ = {maxX, maxY};
    layingOut_ = false;
    updateScrollContent();
}

// --- virtual ---

void List::ensureScroll() {
    // An existing pane is kept with the settings it has. Otherwise the layout picks the direction,
    // and pagination also turns on page mode.
    if (scrollPane()) return;
    const bool horizontal = layout_ == ListLayout::SingleRow || layout_ == ListLayout::FlowVertical ||
                            layout_ == ListLayout::Pagination;
    setupScroll(horizontal ? ScrollType::Horizontal : ScrollType::Vertical,
                layout_ == ListLayout::Pagination);
}

void List::setVirtual() {
    if (virtual_) return;
    ensureScroll();
    // Items already present go to the pool, where the first rows can take them up. The count
    // starts at 0, so nothing shows until setNumItems is called.
    removeChildrenToPool();
    virtual_ = true;
    numItems_ = 0;
    rows_.clear();
    updateScrollContent();
}

void List::setVirtualAndLoop() {
    // Looping is limited to a single column or row; other layouts become virtual without it.
    if (layout_ == ListLayout::SingleColumn || layout_ == ListLayout::SingleRow) loop_ = true;
    setVirtual();
}

Vec2 List::virtualItemSize() const {
    // Looked up in the package once and then cached. One size stands for all items, even when
    // itemProvider names different ones, because positions are computed without creating the
    // items.
    if (itemSize_.x <= 0 && itemSize_.y <= 0) {
        if (auto* item = Package::getItemByURL(defaultItem_)) itemSize_ = {item->width, item->height};
    }
    return itemSize_;
}

int List::perLine() const {
    // Items across one line, or down one column for FlowVertical. The gap is added to the width
    // because the last item needs none after it: 320 wide with items of 100 and a gap of 10 gives
    // 330 / 110 = 3. A computed answer is at least 1, as callers divide by it.
    const Vec2 s = virtualItemSize();
    const float sx = s.x + columnGap_, sy = s.y + lineGap_;
    switch (layout_) {
        case ListLayout::FlowHorizontal:
        case ListLayout::Pagination:
            if (columnCount_ > 0) return columnCount_;
            return std::max(1, sx > 0 ? static_cast<int>(std::floor((width() + columnGap_ + kEps) / sx)) : 1);
        case ListLayout::FlowVertical:
            if (lineCount_ > 0) return lineCount_;
            return std::max(1, sy > 0 ? static_cast<int>(std::floor((height() + lineGap_ + kEps) / sy)) : 1);
        default:
            return 1;
    }
}

int List::linesPerPage() const {
    if (lineCount_ > 0) return lineCount_;
    const float sy = virtualItemSize().y + lineGap_;
    return std::max(1, sy > 0 ? static_cast<int>(std::floor((height() + lineGap_ + kEps) / sy)) : 1);
}

int List::virtualCount() const {
    // A virtual index counts through the copies; its remainder by numItems_ is the item index.
    return loop_ ? numItems_ * kLoopCopies : numItems_;
}

float List::loopLength() const {
    // The gap after the last item is included, since the first item of the next copy follows it.
    const Vec2 s = virtualItemSize();
    if (layout_ == ListLayout::SingleRow) return numItems_ * (s.x + columnGap_);
    return numItems_ * (s.y + lineGap_);
}

Rect List::virtualRect(int vi) const {
    const Vec2 s = virtualItemSize();
    const float sx = s.x + columnGap_, sy = s.y + lineGap_;
    switch (layout_) {
        case ListLayout::SingleColumn:
            return {0, vi * sy, s.x, s.y};
        case ListLayout::SingleRow:
            return {vi * sx, 0, s.x, s.y};
        case ListLayout::FlowHorizontal: {
            const int c = perLine();
            return {(vi % c) * sx, static_cast<float>(vi / c) * sy, s.x, s.y};
        }
        case ListLayout::FlowVertical: {
            const int r = perLine();
            return {static_cast<float>(vi / r) * sx, (vi % r) * sy, s.x, s.y};
        }
        case ListLayout::Pagination: {
            const int cols = perLine(), rowsPer = linesPerPage(), per = cols * rowsPer;
            const int page = vi / per, j = vi % per;
            return {page * width() + (j % cols) * sx, static_cast<float>(j / cols) * sy, s.x, s.y};
        }
    }
    return {};
}

Vec2 List::contentSize() const {
    if (!virtual_) return content_;
    const int n = virtualCount();
    // An empty list is answered here, as the formulas below would take a gap off nothing and go
    // negative.
    if (n == 0) return {0, 0};
    const Vec2 s = virtualItemSize();
    const float sx = s.x + columnGap_, sy = s.y + lineGap_;
    switch (layout_) {
        case ListLayout::SingleColumn:
            return {s.x, n * sy - lineGap_};
        case ListLayout::SingleRow:
            return {n * sx - columnGap_, s.y};
        case ListLayout::FlowHorizontal: {
            // Rounds up so that a partly filled line counts: seven items in threes give (7 + 2) /
            // 3 = 3 lines. The width uses min(n, c), because a single short line is narrower.
            const int c = perLine(), lines = (n + c - 1) / c;
            return {std::min(n, c) * sx - columnGap_, lines * sy - lineGap_};
        }
        case ListLayout::FlowVertical: {
            const int r = perLine(), cols = (n + r - 1) / r;
            return {cols * sx - columnGap_, std::min(n, r) * sy - lineGap_};
        }
        case ListLayout::Pagination: {
            const int per = perLine() * linesPerPage(), pages = (n + per - 1) / per;
            return {pages * width(), height()};
        }
    }
    return {0, 0};
}

void List::visibleRange(int& first, int& last) const {
    // Both ends are inclusive, so 0 and -1 stand for an empty range, which loops from first to
    // last pass over.
    first = 0;
    last = -1;
    const int n = virtualCount();
    if (n == 0) return;
    const Vec2 s = virtualItemSize();
    const float sx = s.x + columnGap_, sy = s.y + lineGap_;
    ScrollPane* sp = scrollPane();
    const float px = sp ? sp->posX() : 0, py = sp ? sp->posY() : 0;
    const float vw = width(), vh = height();
    // Finds the lines a and b at the two edges of the view. With stride 50, size 40, position 95
    // and a view of 200, a starts as 1, but that line ends at 90, so a becomes 2; b is 5. Taking
    // kEps off the far edge leaves out a line that begins exactly there.
    auto span = [](float pos, float view, float stride, float size, int& a, int& b) {
        // Without a size there is nothing to divide by, so the first line alone is reported.
        if (stride <= 0) {
            a = 0;
            b = 0;
            return;
        }
        a = static_cast<int>(std::floor(pos / stride));
        if (a * stride + size <= pos + kEps) ++a;  // only its gap shows
        b = static_cast<int>(std::floor((pos + view - kEps) / stride));
    };
    int a = 0, b = 0;
    switch (layout_) {
        case ListLayout::SingleColumn:
            span(py, vh, sy, s.y, a, b);
            first = a;
            last = b;
            break;
        case ListLayout::SingleRow:
            span(px, vw, sx, s.x, a, b);
            first = a;
            last = b;
            break;
        case ListLayout::FlowHorizontal: {
            const int c = perLine();
            span(py, vh, sy, s.y, a, b);
            first = a * c;
            last = (b + 1) * c - 1;
            break;
        }
        case ListLayout::FlowVertical: {
            const int r = perLine();
            span(px, vw, sx, s.x, a, b);
            first = a * r;
            last = (b + 1) * r - 1;
            break;
        }
        case ListLayout::Pagination: {
            const int per = perLine() * linesPerPage();
            // Leaves the empty range in place, as pages without a width cannot be told apart.
            if (vw <= 0) return;
            a = static_cast<int>(std::floor((px + kEps) / vw));
            b = static_cast<int>(std::floor((px + vw - kEps) / vw));
            first = a * per;
            last = (b + 1) * per - 1;
            break;
        }
    }
    // Scrolling past either end can give indices outside the list.
    first = std::max(first, 0);
    last = std::min(last, n - 1);
}

void List::renderRow(Row& row) {
    // The remainder brings a looping list's virtual index back to the item it repeats. Selection
    // is applied before the renderer runs, since a recycled button still shows the state of its
    // former item.
    const int index = numItems_ > 0 ? row.vindex % numItems_ : 0;
    if (index < static_cast<int>(selected_.size())) setItemSelected(row.obj, selected_[index]);
    if (itemRenderer) itemRenderer(index, row.obj);
}

void List::refreshRows(bool renderAll) {
    // Matches the objects to the visible range in steps: sort the old rows into those still in
    // view and those to spare, fill each index from a kept row, a spare one or the pool, return
    // what is left, then order and place the result. The refreshing_ flag stops the scrolling and
    // child changes this can cause from starting it again midway.
    if (!virtual_ || refreshing_ || isDisposed()) return;
    refreshing_ = true;
    detail::Runtime::DispatchGuard guard;
    int first, last;
    visibleRange(first, last);
    std::vector<Row> keep, spare;
    for (auto& r : rows_) {
        // Items disposed elsewhere are dropped here, so they are neither reused nor pooled.
        if (r.obj->isDisposed()) continue;
        if (r.vindex >= first && r.vindex <= last)
            keep.push_back(r);
        else
            spare.push_back(r);
    }
    std::vector<Row> next;
    next.reserve(last >= first ? last - first + 1 : 0);
    for (int vi = first; vi <= last; ++vi) {
        auto k = std::find_if(keep.begin(), keep.end(), [vi](const Row& r) { return r.vindex == vi; });
        if (k != keep.end()) {
            next.push_back(*k);
            // A kept row already shows its item, so it is rendered again just when the caller says
            // the data may have changed.
            if (renderAll) renderRow(next.back());
            continue;
        }
        const std::string url = poolKey(urlFor(numItems_ > 0 ? vi % numItems_ : 0));
        // A spare row fits if it was made from the same URL. Reusing it directly saves taking the
        // object off the list and adding it back.
        auto s = std::find_if(spare.begin(), spare.end(), [&](const Row& r) { return r.url == url; });
        Row row{vi, nullptr, url};
        if (s != spare.end()) {
            row.obj = s->obj;
            spare.erase(s);
        } else {
            row.obj = getFromPool(url);
            // An item that cannot be made leaves its place empty, so rows_ may be shorter than the
            // visible range.
            if (!row.obj) continue;
            addChild(row.obj);
        }
        next.push_back(row);
        renderRow(next.back());
    }
    // Whatever is left in spare has scrolled out of view and found no new use.
    for (auto& r : spare)
        returnToPool(r.obj);
    rows_ = std::move(next);
    for (size_t i = 0; i < rows_.size(); ++i) {
        Row& r = rows_[i];
        // A renderer may have taken an item off the list; such an object is not placed.
        if (r.obj->parent() != this) continue;
        // Keeps the child order equal to the order of rows_, which childIndexToItemIndex relies
        // on.
        setChildIndex(r.obj, static_cast<int>(i));
        const Rect rect = virtualRect(r.vindex);
        applyItemSize(r.obj);
        r.obj->setXY(rect.x, rect.y);
    }
    refreshing_ = false;
}

void List::loopWrap() {
    ScrollPane* sp = scrollPane();
    const float len = loopLength();
    if (!sp || len <= 0) return;
    const bool horizontal = layout_ == ListLayout::SingleRow;
    const float view = horizontal ? width() : height();
    // A copy shorter than the view would show the same item twice at once.
    if (len < view) return;  // too few items to repeat seamlessly
    const float pos = horizontal ? sp->posX() : sp->posY();
    float shift = 0;
    // Keeps the position between one and two copy lengths. With a length of 500, position 490
    // becomes 990 and position 1000 becomes 500; both show the same items as before, so the jump
    // cannot be seen.
    if (pos < len - kEps)
        shift = len;
    else if (pos >= 2 * len - kEps)
        shift = -len;
    if (shift == 0) return;
    if (horizontal)
        sp->shift(shift, 0);
    else
        sp->shift(0, shift);
    // The rows are renumbered along with the jump: of ten items, index 9 becomes 19 and still
    // means item 9. Without this, refreshRows would find no row in range and would bind and render
    // them all anew.
    const int delta = shift > 0 ? numItems_ : -numItems_;
    for (auto& r : rows_)
        r.vindex += delta;
}

void List::handleScrolled() {
    if (!virtual_ || refreshing_) return;
    // Wraps first, so that the visible range is taken from the final position.
    if (loop_) loopWrap();
    refreshRows(false);
}

void List::handleSizeChanged() {
    Component::handleSizeChanged();
    if (virtual_) {
        // The size can change how many items fit in a line, so the content size is updated before
        // the rows are placed again.
        updateScrollContent();
        refreshRows(false);
    } else {
        layoutItems();
    }
}

void List::refreshVirtualList() {
    if (!virtual_) return;
    updateScrollContent();
    refreshRows(true);
}

int List::childIndexToItemIndex(int childIndex) const {
    if (!virtual_) return childIndex;
    // For a virtual list the child index is an index into rows_, and anything outside it answers
    // -1.
    if (childIndex < 0 || childIndex >= static_cast<int>(rows_.size()) || numItems_ == 0) return -1;
    return rows_[childIndex].vindex % numItems_;
}

int List::itemIndexToChildIndex(int itemIndex) const {
    if (!virtual_) return itemIndex >= 0 && itemIndex < numChildren() ? itemIndex : -1;
    // In a looping list an item can be in view twice; the first row that shows it wins. An item
    // out of view answers -1.
    for (size_t i = 0; i < rows_.size(); ++i)
        if (numItems_ > 0 && rows_[i].vindex % numItems_ == itemIndex) return static_cast<int>(i);
    return -1;
}

Object* List::itemAt(int itemIndex) const {
    return getChildAt(itemIndexToChildIndex(itemIndex));
}

int List::itemIndexOf(const Object* child) const {
    if (!virtual_) return getChildIndex(child);
    for (auto& r : rows_)
        if (r.obj == child) return numItems_ > 0 ? r.vindex % numItems_ : -1;
    return -1;
}

bool List::isRowItem(const Object* child) const {
    return child && child->parent() == this;
}

int List::getFirstChildInView() const {
    // The rows of a virtual list are the visible ones in order, so the first child is the answer.
    // A plain list has to test each child against the view.
    if (virtual_) return rows_.empty() ? -1 : 0;
    ScrollPane* sp = scrollPane();
    Rect view{sp ? sp->posX() : 0, sp ? sp->posY() : 0, width(), height()};
    for (int i = 0; i < numChildren(); ++i) {
        Object* c = getChildAt(i);
        if (view.overlaps({c->x(), c->y(), c->actualWidth(), c->actualHeight()})) return i;
    }
    return -1;
}

int List::firstVisibleItemIndex() const {
    return childIndexToItemIndex(getFirstChildInView());
}

Rect List::itemRect(int itemIndex) const {
    // For a looping list this is the place in the first copy; scrollToView chooses the copy
    // itself.
    if (virtual_) return virtualRect(itemIndex);
    Object* c = getChildAt(itemIndex);
    return c ? Rect{c->x(), c->y(), c->actualWidth(), c->actualHeight()} : Rect{};
}

void List::scrollToView(int itemIndex, bool ani, bool setFirst) {
    ScrollPane* sp = scrollPane();
    if (!sp || itemIndex < 0 || itemIndex >= numItems()) return;
    int vi = itemIndex;
    if (virtual_ && loop_ && numItems_ > 0) {
        // Picks the copy the first visible row is in, to avoid a jump across copies. With ten
        // items and a first row at 13, the base is 10 and item 4 becomes 14. Before there are
        // rows, the middle copy is taken.
        const int base = rows_.empty() ? numItems_ : (rows_.front().vindex / numItems_) * numItems_;
        vi = base + itemIndex;
    }
    sp->scrollToView(virtual_ ? virtualRect(vi) : itemRect(itemIndex), ani, setFirst);
}

void List::resizeToFit(int itemCount, float minSize) {
    // A count above the number of items means all of them.
    const int n = std::min(itemCount, numItems());
    float size = 0;
    const bool horizontal = layout_ == ListLayout::SingleRow || layout_ == ListLayout::FlowVertical;
    if (n > 0) {
        if (virtual_) {
            const Rect last = virtualRect(n - 1);
            size = horizontal ? last.xMax() : last.yMax();
        } else {
            // Items of a plain list differ in size, so the farthest edge is searched for rather
            // than read off the last one.
            for (int i = 0; i < n; ++i) {
                Object* c = getChildAt(i);
                size = std::max(size, horizontal ? c->x() + c->actualWidth() : c->y() + c->actualHeight());
            }
        }
    }
    size = std::max(size, minSize);
    if (horizontal)
        setWidth(size);
    else
        setHeight(size);
}

// --- selection ---

void List::setItemSelected(Object* item, bool on) const {
    // Buttons can show a selection; for other items the state is kept in selected_ alone.
    if (auto* b = dynamic_cast<Button*>(item)) b->setSelected(on);
}

int List::selectedIndex() const {
    // With several items selected, the lowest index is the answer.
    for (size_t i = 0; i < selected_.size(); ++i)
        if (selected_[i]) return static_cast<int>(i);
    return -1;
}

void List::setSelectedIndex(int index) {
    // A negative index therefore just clears the selection.
    clearSelection();
    if (index >= 0) addSelection(index);
}

std::vector<int> List::getSelection() const {
    std::vector<int> out;
    for (size_t i = 0; i < selected_.size(); ++i)
        if (selected_[i]) out.push_back(static_cast<int>(i));
    return out;
}

void List::addSelection(int index, bool scrollItToView) {
    if (selectionMode == ListSelectionMode::None || index < 0 || index >= numItems()) return;
    // Children can be added without going through setNumItems, so the flags may be fewer than the
    // items.
    if (static_cast<int>(selected_.size()) < numItems()) selected_.resize(numItems(), false);
    // Comes before the new flag is set, which it would otherwise clear again.
    if (selectionMode == ListSelectionMode::Single) clearSelection();
    selected_[index] = true;
    lastSelected_ = index;
    // An item out of view has no object to update; renderRow applies the flag when it comes into
    // view.
    if (Object* o = itemAt(index)) setItemSelected(o, true);
    if (scrollItToView) scrollToView(index);
}

void List::removeSelection(int index) {
    if (index < 0 || index >= static_cast<int>(selected_.size())) return;
    selected_[index] = false;
    if (Object* o = itemAt(index)) setItemSelected(o, false);
}

void List::clearSelection() {
    for (size_t i = 0; i < selected_.size(); ++i)
        if (selected_[i]) removeSelection(static_cast<int>(i));
}

void List::selectAll() {
    // The modes that allow at most one selected item are left out.
    if (selectionMode == ListSelectionMode::None || selectionMode == ListSelectionMode::Single) return;
    for (int i = 0; i < numItems(); ++i)
        addSelection(i);
}

void List::handleClick(EventContext& c) {
    Object* item = c.initiator;
    // Climbs from the object that was clicked, such as an icon inside a button, to the direct
    // child of the list holding it. A click on the list's own background climbs past the list to
    // null and is ignored.
    while (item && item->parent() != this)
        item = item->parent();
    if (!item || item == this) return;
    const int index = itemIndexOf(item);
    if (index < 0) return;
    if (static_cast<int>(selected_.size()) < numItems()) selected_.resize(numItems(), false);
    switch (selectionMode) {
        case ListSelectionMode::Single:
            // A second click in single mode does not deselect. The item's state is set again so
            // that it agrees with selected_ whatever the click did to it.
            if (!selected_[index])
                addSelection(index);
            else
                setItemSelected(item, true);
            break;
        case ListSelectionMode::Multiple:
        case ListSelectionMode::MultipleSingleClick:
            if (selected_[index])
                removeSelection(index);
            else
                addSelection(index);
            break;
        case ListSelectionMode::None:
            break;
    }
    // A separate context is used, so stopping it does not stop the original click. It goes out
    // after the selection has changed, so handlers read the new one, and the item is passed as an
    // Object* for dataAs<Object*>().
    EventContext ctx;
    ctx.initiator = c.initiator;
    ctx.inputEvent = c.inputEvent;
    ctx.data = item;
    onClickItem.dispatch(ctx);
}

// --- building ---

void List::setupBeforeAdd(const pugi::xml_node& e) {
    using namespace detail;
    Component::setupBeforeAdd(e);
    // Fields are written directly, not through the setters, which would each start a layout. The
    // layout is read before the scroll pane is made because it decides the default direction and
    // page mode.
    defaultItem_ = attrStr(e, "defaultItem");
    layout_ = attrEnum(e, "layout", ListLayout::SingleColumn, parseLayout);
    lineGap_ = attrFloat(e, "lineGap", 0);
    columnGap_ = attrFloat(e, "columnGap", 0);
    lineCount_ = attrInt(e, "lineCount", 0);
    columnCount_ = attrInt(e, "columnCount", 0);
    align_ = attrEnum(e, "align", AlignType::Left, parseAlign);
    verticalAlign_ = attrEnum(e, "vAlign", VertAlignType::Top, parseVertAlign);
    autoResizeItem_ = attrBool(e, "autoResizeItem", false);
    selectionMode = attrEnum(e, "selectionMode", ListSelectionMode::Single, parseSelectionMode);
    auto overflow = attrEnum(e, "overflow", OverflowType::Scroll, parseOverflow);
    if (overflow == OverflowType::Scroll) {
        const bool horizontal = layout_ == ListLayout::SingleRow || layout_ == ListLayout::FlowVertical ||
                                layout_ == ListLayout::Pagination;
        ScrollPane* sp = setupScroll(
            attrEnum(e, "scroll", horizontal ? ScrollType::Horizontal : ScrollType::Vertical, parseScroll),
            attrBool(e, "pageMode", layout_ == ListLayout::Pagination));
        if (hasAttr(e, "scrollStep")) sp->setScrollStep(attrFloat(e, "scrollStep", sp->scrollStep()));
    } else if (overflow == OverflowType::Hidden) {
        setClipping(true);
    }
}

void List::setupAfterAdd(const pugi::xml_node& e) {
    using namespace detail;
    Component::setupAfterAdd(e);
    for (auto li : e.children("li")) {
        std::string url = attrStr(li, "url");
        Object* o = addItemFromPool(url);
        // An entry whose item cannot be made is skipped, and the rest still load.
        if (!o) continue;
        if (hasAttr(li, "name")) o->setName(attrStr(li, "name"));
        if (auto* lb = dynamic_cast<Label*>(o)) {
            if (hasAttr(li, "title")) lb->setTitle(attrStr(li, "title"));
            if (hasAttr(li, "icon")) lb->setIcon(attrStr(li, "icon"));
        }
        if (attrBool(li, "selected", false)) {
            selected_.resize(numChildren(), false);
            // The item just added is the last child, so its index is one below the count.
            addSelection(numChildren() - 1);
        }
    }
    // Comes after the entries above: setVirtual sends the items they made to the pool, where they
    // wait as ready-made rows.
    if (attrBool(e, "virtual", false)) {
        if (attrBool(e, "loop", false))
            setVirtualAndLoop();
        else
            setVirtual();
    }
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::List);

void List::scriptBind(script::Binder<List>& b) {
    using detail::ScriptOptional;
    using Url = ScriptOptional<std::string>;
    b.name("uikit.List")
        .base<Component>()
        .function("create", [] { return create<List>(); })
        // Read back as a function that runs the list's renderer of the moment (nil when none is set);
        // it does nothing once the list is gone, so a script may keep it.
        .property(
            "itemRenderer",
            [](List& l) -> std::function<void(int, Object*)> {
                if (!l.itemRenderer) return {};
                return [list = Ref<List>(&l)](int index, Object* item) {
                    if (list) list->itemRenderer(index, item);
                };
            },
            [](List& l, ItemRenderer r) { l.itemRenderer = std::move(r); })
        .property(
            "itemProvider",
            [](List& l) -> std::function<std::string(int)> {
                if (!l.itemProvider) return {};
                return [list = Ref<List>(&l)](int index) {
                    return list ? list->itemProvider(index) : std::string();
                };
            },
            [](List& l, ItemProvider p) { l.itemProvider = std::move(p); })
        .property("onClickItem", [](List& l) { return &l.onClickItem; })
        .property("defaultItem", &List::defaultItem, &List::setDefaultItem)
        .property("layout", &List::layout, &List::setLayout)
        .property("lineGap", &List::lineGap, &List::setLineGap)
        .property("columnGap", &List::columnGap, &List::setColumnGap)
        .property("lineCount", &List::lineCount, &List::setLineCount)
        .property("columnCount", &List::columnCount, &List::setColumnCount)
        .property("align", &List::align, &List::setAlign)
        .property("verticalAlign", &List::verticalAlign, &List::setVerticalAlign)
        .property("autoResizeItem", &List::autoResizeItem, &List::setAutoResizeItem)
        .field("selectionMode", &List::selectionMode)
        .property("numItems", &List::numItems, &List::setNumItems)
        .method("addItemFromPool", [](List& l, Url url) { return l.addItemFromPool(url.valueOr({})); })
        .method("addItem", [](List& l, Url url) { return l.addItem(url.valueOr({})); })
        .method("getFromPool", [](List& l, Url url) { return l.getFromPool(url.valueOr({})); })
        .method("returnToPool", &List::returnToPool)
        .method("removeChildToPoolAt", &List::removeChildToPoolAt)
        .method("removeChildToPool", &List::removeChildToPool)
        .method("removeChildrenToPool",
                [](List& l, ScriptOptional<int> begin, ScriptOptional<int> end) {
                    // Without arguments the whole list is emptied into the pool.
                    l.removeChildrenToPool(begin.valueOr(0), end.valueOr(-1));
                })
        .property("poolSize", &List::poolSize)
        .property("selectedIndex", &List::selectedIndex, &List::setSelectedIndex)
        .method("getSelection", &List::getSelection)
        .method("addSelection",
                [](List& l, int index, ScriptOptional<bool> scroll) {
                    l.addSelection(index, scroll.valueOr(false));
                })
        .method("removeSelection", &List::removeSelection)
        .method("clearSelection", &List::clearSelection)
        .method("selectAll", &List::selectAll)
        .method("setVirtual", &List::setVirtual)
        .method("setVirtualAndLoop", &List::setVirtualAndLoop)
        .method("isVirtual", &List::isVirtual)
        .method("isLooping", &List::isLooping)
        .method("refreshVirtualList", &List::refreshVirtualList)
        .method("childIndexToItemIndex", &List::childIndexToItemIndex)
        .method("itemIndexToChildIndex", &List::itemIndexToChildIndex)
        .method("itemAt", &List::itemAt)
        .method("getFirstChildInView", &List::getFirstChildInView)
        .property("firstVisibleItemIndex", &List::firstVisibleItemIndex)
        .method("scrollToView",
                [](List& l, int index, ScriptOptional<bool> ani, ScriptOptional<bool> setFirst) {
                    l.scrollToView(index, ani.valueOr(false), setFirst.valueOr(false));
                })
        .method("resizeToFit",
                [](List& l, ScriptOptional<int> itemCount, ScriptOptional<float> minSize) {
                    // The large default stands for all items, as resizeToFit lowers it to
                    // numItems().
                    l.resizeToFit(itemCount.valueOr(1 << 30), minSize.valueOr(0));
                })
        .method("itemRect", &List::itemRect);
}

}  // namespace uikit
