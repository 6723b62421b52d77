/*
 * Turns one slot reel: cells move down over a strip of records, are recycled at the bottom and
 * re-enter at the top with the record before the current one, so the strip runs from its end
 * towards entry 0. A run goes from scrollToTop through updata, setScrollY and move until an entry
 * below stopIndex enters; stopMove then overshoots, scrollback settles the cells on their rows and
 * scrollTweenComplete reports the end. The strip and the target list must share the same record
 * objects, since positions are found by pointer. Cells belong to one of three lists: active, held
 * copies, or the pool that getRenderer draws from.
 */
#include "slots/engine/SlotBaseList.h"

#include <algorithm>
#include <cmath>

#include "config/SymbolsConfigTempProxy.h"
#include "core/AppReg.h"
#include "engine/Debug.h"
#include "script/Binding.h"
#include "script/SharedValues.h"
#include "slots/engine/SlotBaseListItem.h"
#include "slots/engine/SlotProxy.h"
#include "tween/Tweens.h"
#include "ui/EffectUtil.h"
#include "uikit/Package.h"

namespace {

// Target numbers start at 1, given out by setShowdataProvider, so 0 means the record is not part
// of the final picture.
bool isTarget(const SlotBaseListItemVOPtr& vo) {
    return vo && vo->inShowDataIndex > 0;
}

// Compares pointers, not contents: two records with the same symbol are different entries. Answers
// the first match, or -1 for none.
int positionIn(const SlotBaseListItemVOList& list, const SlotBaseListItemVOPtr& vo) {
    if (!vo) return -1;
    auto it = std::find(list.begin(), list.end(), vo);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace

SlotBaseList::SlotBaseList() = default;

SlotBaseList::~SlotBaseList() = default;

void SlotBaseList::dispose() {
    if (isDisposed()) return;
    // A bounce still running must never write to a disposed reel.
    tween::killTarget(this);
    uikit::Component::dispose();
    // The cells on the reel went with its children (still in the lists, freed only at the end of the
    // frame); the pool, the top layer's cells and the held copies did not. Cells disposed elsewhere
    // have already left the lists.
    for (auto* list : {&inactiveRenderers, &activeRenderers, &notMoveRenderers}) {
        for (SlotBaseListItem* cell : *list)
            if (cell && !cell->isDisposed()) cell->dispose();
        list->clear();
    }
}

// Widening applies on both sides: with overwidth 10 and a width of 200, the clip starts at x -10
// and is 220 wide.
void SlotBaseList::ConstructFromXML() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    proxy = reg ? reg->RetrieveProxy<LocalDB::SymbolsConfigTempProxy>() : nullptr;
    if (!proxy) engine::Debug::LogError("SlotBaseList: no symbol table registered");
    if (!overhide) return;
    // A clip of the item's own stays unless it has to be widened.
    if (clipping() && overwidth == 0) return;
    applyClip({static_cast<float>(-overwidth), 0, width() + 2.0f * overwidth, height()});
}

// Must run before a run that is to stop: it sets maxScroll, and cannotStop ends a run without it.
// The height is read here for itemmaxy, the line below which cells are recycled, so the reel
// should have its size by now.
void SlotBaseList::init(int showNumber_, int itemHeight_, int index_, uikit::Component* topComp_) {
    if (showNumber_ < 0)
        engine::Debug::LogError("SlotBaseList: reel " + std::to_string(index_) + " given " +
                                std::to_string(showNumber_) + " rows; it shows none");
    showNumber = std::max(showNumber_, 0);
    itemHeight = itemHeight_;
    index = index_;
    topComp = topComp_;
    // Called for its side effect: it takes the handle on the new layer now, so that a later loss
    // of the layer is noticed.
    topLayer();
    isOverHide = true;
    // The most one frame may scroll. Three rows of 150 with a stopback of 30 give 3 * (150 - 30 -
    // 1) = 357, which stays below the height of the rows.
    maxScroll = showNumber * (itemHeight - stopback - 1);
    itemmaxy = height();
}

// Supplies a cell from the pool, then from the factory, then from the package, and attaches it to
// the reel or its top layer. The caller must still set its y and put it in a list; otherwise move
// neither shifts nor recycles it. Answers nullptr when no cell could be made, which callers have
// to check.
SlotBaseListItem* SlotBaseList::getRenderer(const SlotBaseListItemVOPtr& vo, int index_, int childIndex,
                                            bool addTopcomp) {
    SlotBaseListItem* cell = nullptr;
    // A disposed cell leaves the pool as it goes; one disposed past its own dispose() this frame
    // would still be listed.
    while (!cell && !inactiveRenderers.empty()) {
        SlotBaseListItem* pooled = inactiveRenderers.front();
        inactiveRenderers.erase(inactiveRenderers.begin());
        if (pooled && !pooled->isDisposed()) cell = pooled;
    }
    if (!cell && itemRendererFactory) {
        cell = itemRendererFactory();
        if (!cell) engine::Debug::LogError("SlotBaseList: the cell factory made no cell");
    } else if (!cell) {
        const std::string pkg = SlotProxy::currentPackage();
        uikit::Object* obj = uikit::Package::createObject(pkg, "Item_slot");
        cell = dynamic_cast<SlotBaseListItem*>(obj);
        if (!cell) {
            engine::Debug::LogError(obj ? "SlotBaseList: 'Item_slot' of package '" + pkg + "' is not a cell"
                                        : "SlotBaseList: no item 'Item_slot' in package '" + pkg + "'");
            if (obj) obj->dispose();
            return nullptr;
        }
    }
    if (!cell) return nullptr;
    cell->reel_ = this;

    // Where symbols may stick out over the window (overheight not 0) and the clip is open, a cell
    // that is not a target would show outside the rows, so it starts hidden.
    cell->setVisible(overheight == 0 || isOverHide || isTarget(vo));

    // addTopcomp forces the cell to the top. Otherwise the symbol's SymbolsTop decides, and an
    // empty cell stays on the reel.
    const bool onTop = vo && !addTopcomp && vo->temp ? vo->temp->SymbolsTop > 0 : addTopcomp;
    uikit::Component* top = onTop ? topLayer() : nullptr;
    if (onTop && !top) {
        addChildAt(cell, std::max(0, numChildren() - 1));
    } else if (onTop) {
        // A childIndex below 2, such as the 0 that move passes for cells entering at the top, goes
        // in low in the layer; others are added last.
        if (childIndex < 2)
            top->addChildAt(cell, std::clamp(fristChildIndex, 0, top->numChildren()));
        else
            top->addChild(cell);
    } else {
        // The upper bound keeps the cell below the reel's last child. On a reel without children,
        // numChildren() - 1 is -1, so the outer max brings the index back to 0.
        int at = std::max(0, childIndex + fristChildIndex);
        at = std::max(0, std::min(at, numChildren() - 1));
        addChildAt(cell, at);
    }

    cell->index = index_;
    cell->itemHeight = itemHeight;
    cell->setMoveImage(isMove, false);
    // Comes last, so the cell already has its reel, index, row height and moving state when its
    // record arrives.
    cell->setVo(vo);
    return cell;
}

// Looks only among the active cells and the held copies. A pooled or foreign cell is left alone,
// so asking twice does not put a cell in the pool twice.
void SlotBaseList::removeRenderer(SlotBaseListItem* renderer) {
    if (!renderer) return;
    for (auto* list : {&activeRenderers, &notMoveRenderers}) {
        auto it = std::find(list->begin(), list->end(), renderer);
        if (it == list->end()) continue;
        removeRendererAt(static_cast<int>(it - list->begin()), *list);
        return;
    }
}

// Only drops the pointers, without resetting or pooling the cell. This is for cells that are going
// away, which must not be handed out again.
void SlotBaseList::forgetRenderer(SlotBaseListItem* renderer) {
    for (auto* list : {&inactiveRenderers, &activeRenderers, &notMoveRenderers})
        std::erase(*list, renderer);
}

// The cell is stripped of its moving image and record before it is pooled, so a reused one carries
// nothing over. It joins at the back while getRenderer takes from the front, so the
// longest-resting cell is reused first.
void SlotBaseList::removeRendererAt(int index_, std::vector<SlotBaseListItem*>& renderers) {
    if (index_ < 0 || index_ >= static_cast<int>(renderers.size())) return;
    SlotBaseListItem* cell = renderers[index_];
    renderers.erase(renderers.begin() + index_);
    if (!cell) return;
    cell->setMoveImage(false, false);
    cell->setVo(nullptr);
    cell->removeFromParent();
    inactiveRenderers.push_back(cell);
}

// First brings the number of active cells to the number of rows, then lays the records out from
// startIndex. On an empty strip the cells are made but get neither a record nor a position.
void SlotBaseList::creatRenderers() {
    // showNumber is script-writable: a negative count lays out no rows.
    const int rows = std::max(showNumber, 0);
    while (static_cast<int>(activeRenderers.size()) < rows) {
        SlotBaseListItem* cell =
            getRenderer(nullptr, static_cast<int>(activeRenderers.size()), numChildren() - 1, false);
        if (!cell) return;
        activeRenderers.push_back(cell);
    }
    while (static_cast<int>(activeRenderers.size()) > rows)
        removeRendererAt(static_cast<int>(activeRenderers.size()) - 1, activeRenderers);
    if (_dataProvider.empty()) return;
    const int count = static_cast<int>(_dataProvider.size());
    // Goes from the bottom row up: where checkTop inserts at a fixed low index, each higher row
    // lands below the previous one in the child order, so lower rows draw over higher ones.
    for (int r = rows - 1; r >= 0; --r) {
        SlotBaseListItem* cell = activeRenderers[r];
        const int at = startIndex + r;
        // Rows past the strip's end stay empty. With startIndex 4 and 6 entries, row 2 asks for
        // entry 6 and gets no record.
        SlotBaseListItemVOPtr vo = at >= 0 && at < count ? _dataProvider[at] : nullptr;
        cell->setVo(vo);
        cell->setVisible(overheight == 0 || isOverHide || isTarget(vo));
        checkTop(cell);
        cell->index = at;
        cell->setY(r * cell->height());
    }
}

// Moves a cell between the reel and its top layer after its record changed, as SymbolsTop may
// differ from the last one. Without a layer, the order among the reel's own children stands in for
// it: top symbols last, the others at fristChildIndex. Cells without a symbol row stay where they
// are.
void SlotBaseList::checkTop(SlotBaseListItem* item) {
    if (!item || !item->vo() || !item->vo()->temp) return;
    uikit::Component* top = topLayer();
    if (item->vo()->temp->SymbolsTop <= 0) {
        if (top) {
            if (item->parent() != this) addChild(item);
        } else if (item->parent() == this) {
            setChildIndex(item, fristChildIndex);
        } else {
            addChildAt(item, fristChildIndex);
        }
    } else if (top) {
        if (item->parent() != top) top->addChildAt(item, 0);
    } else if (item->parent() == this) {
        setChildIndex(item, numChildren() - 1);
    } else {
        addChild(item);
    }
}

// Reports that the strip has run out, before the overshoot and settling; scrollTweenComplete
// reports that the cells are at rest.
void SlotBaseList::scrollComplete() {
    showAddSpeedbg(false);
    if (scrollCompleteFun) scrollCompleteFun(this);
}

// The clip is opened and the held copies are put back before the callback, so the listener finds
// the reel in its final state and may start a new run from there.
void SlotBaseList::scrollTweenComplete() {
    setOverHidden(false);
    removeAllNotMove();
    if (scrollTweenCompleteFun) scrollTweenCompleteFun(this);
}

// Starts a run. On a reel already moving it only resets the speed, undoing playAddspeed, and takes
// over loop_; passing false is how a looping reel is allowed to stop.
void SlotBaseList::scrollToTop(float delay_, bool loop_) {
    speed = defaultSpeed;
    if (!isMove) {
        // A bounce left over from the last run would go on writing the scroll position against the
        // new one.
        tween::killTarget(this);
        if (!isOverHide) setOverHidden(true);
        if (startback <= 0) {
            delay = delay_;
        } else {
            // Wind up: a short pull upward, then the usual short wait.
            delay = 1;
            tweenScrollY(_scrollY + static_cast<float>(stopback), [this] { startScroll(); });
        }
        // Starts at half speed. updata adds 2 * time per frame, so full speed is reached after
        // 0.25 of the same time unit.
        if (beginAddSpeed) addSpeedf = 0.5f;
    }
    isMove = true;
    loop = loop_;
    // Must follow the two assignments above, because cannotStop reads isMove and loop, and
    // stopMove does nothing on a reel that is not moving.
    endStuckRun(cannotStop());
}

void SlotBaseList::startScroll() {
    delay = 0.1f;
}

// Cuts the rest of the run short by skipping strip entries. With 3 rows startIndex becomes at most
// 4, so entries 3, 2, 1 and 0 still enter and the stop happens in the usual way. A reel already
// closer to its stop is not set back, and loop is left alone.
void SlotBaseList::stopScroll() {
    if (!isMove) return;
    delay = 0;
    const int last = std::max(showNumber, 0) + 1;
    if (startIndex > last) startIndex = last;
}

// Shifts the cells by moveY, positive being downward, then recycles those past the bottom and
// fills the gaps at both ends. The bounce tweens come through here too, so it has to work in both
// directions and while isMove is false.
void SlotBaseList::move(float moveY) {
    for (size_t i = 0; i < activeRenderers.size();) {
        SlotBaseListItem* cell = activeRenderers[i];
        cell->setY(cell->y() + moveY);
        if (cell->y() > itemmaxy + cell->py)
            removeRendererAt(static_cast<int>(i), activeRenderers);
        else
            ++i;
    }
    // A step can carry all cells out at once; the rows are then laid out afresh from startIndex.
    if (activeRenderers.empty()) {
        creatRenderers();
        return;
    }

    int count = static_cast<int>(_dataProvider.size());
    // Without rows of a height the top would never fill up.
    if (count == 0 || itemHeight <= 0) return;
    // Adds rows above until the first cell sits above the window's top edge. A large step can need
    // several rows in one call.
    while (!activeRenderers.empty() && activeRenderers.front()->y() >= 0) {
        int i = startIndex - 1;
        // Wraps to the strip's end, which is what lets a looping reel turn on. With 20 entries,
        // startIndex 0 gives -1 and so 19; a startIndex of 25 left from a longer strip gives 24
        // and is also brought to 19.
        if (i < 0) i = count - 1;
        if (i >= count) i = count - 1;
        startIndex = i;
        SlotBaseListItem* cell = getRenderer(_dataProvider[i], i, 0, false);
        if (!cell) return;
        cell->setY(activeRenderers.front()->y() - itemHeight);
        activeRenderers.insert(activeRenderers.begin(), cell);
        // With stopIndex 1 the run ends as entry 0 enters. The cell is already placed and listed,
        // so stopMove and its callback see a complete reel. During the bounce isMove is false and
        // stopMove returns without effect.
        if (i < stopIndex && !loop) {
            stopMove();
            break;
        }
    }
    // The stop callback may have taken the reel apart, or given it a new strip.
    if (isDisposed()) return;
    count = static_cast<int>(_dataProvider.size());

    // Fills the bottom when cells have moved up, as in the wind-up or when settling. Unlike the
    // top it does not wrap: it ends at the strip's last entry, and an empty cell with index -1 is
    // followed by entry 0.
    while (!activeRenderers.empty()) {
        SlotBaseListItem* bottom = activeRenderers.back();
        const int next = bottom->index + 1;
        if (bottom->y() >= height() - itemHeight || next < 0 || next >= count) break;
        SlotBaseListItem* cell =
            getRenderer(_dataProvider[next], next, static_cast<int>(activeRenderers.size()) + 1, false);
        if (!cell) return;
        cell->setY(bottom->y() + itemHeight);
        activeRenderers.push_back(cell);
    }
}

// Ends the run and starts the bounce: the cells go stopback further down, then scrollback brings
// them up onto their rows. With notScrollTween both moves are left out and the end is reported at
// once.
void SlotBaseList::stopMove() {
    if (!isMove) return;
    // Cleared before the callback and the tween, so that neither can enter the stop a second time.
    isMove = false;
    setMoveImage(false);
    scrollComplete();
    // The callback in scrollComplete may dispose the reel, and a tween must not be started on it
    // then.
    if (isDisposed()) return;
    if (notScrollTween) {
        scrollTweenComplete();
        return;
    }
    tweenScrollY(_scrollY - static_cast<float>(stopback), [this] { scrollback(); });
}

// True clips the reel to its window for a run; false opens the clip by overheight above and below.
// With overheight 40 and a height of 450 it then starts at y -40 and is 530 high. With overheight
// 0 the clip is left alone, but the cells' visibility still changes.
void SlotBaseList::setOverHidden(bool value) {
    isOverHide = value;
    if (overheight != 0) {
        const float w = width() + 2.0f * overwidth;
        applyClip(value ? uikit::Rect{static_cast<float>(-overwidth), 0, w, height()}
                        : uikit::Rect{static_cast<float>(-overwidth), static_cast<float>(-overheight), w,
                                      height() + 2.0f * overheight});
    }
    showNotInDataProvider(value);
}

void SlotBaseList::setMoveImage(bool value) {
    for (SlotBaseListItem* cell : activeRenderers)
        cell->setMoveImage(value, true);
}

// The distance is measured here, after the overshoot, so it comes from where the cells really are.
// Raising the scroll position moves them up.
void SlotBaseList::scrollback() {
    tweenScrollY(_scrollY + getStopDatamY(), [this] { scrollTweenComplete(); });
}

// Lights the cell of one target row, counted from 0, and with clear resets the others. A row
// outside the list lights nothing, so with clear it resets the whole reel.
void SlotBaseList::showLineByIndex(int index_, bool clear) {
    SlotBaseListItemVOPtr target;
    const int count = static_cast<int>(_showdataProvider.size());
    if (index_ >= 0 && index_ < count) {
        // A tall symbol lights up on the part that draws it.
        const int drawn = index_ + _showdataProvider[index_]->getLianpx();
        target = _showdataProvider[drawn >= 0 && drawn < count ? drawn : index_];
    }
    for (SlotBaseListItem* cell : activeRenderers) {
        if (target && cell->vo() == target)
            cell->showIsReward();
        else if (clear)
            cell->refVO();
    }
}

// Can light several cells, and answers whether there was one; a caller can use that to tell if the
// line reaches this reel.
bool SlotBaseList::showLineBySymbols(const std::string& symbols, bool clear) {
    bool any = false;
    for (SlotBaseListItem* cell : activeRenderers) {
        if (voIsReward(cell->vo(), symbols)) {
            cell->showIsReward();
            any = true;
        } else if (clear) {
            cell->refVO();
        }
    }
    return any;
}

// A wild counts for whichever symbol is asked about, but only when it is part of the final
// picture.
bool SlotBaseList::voIsReward(const SlotBaseListItemVOPtr& vo, const std::string& symbols) {
    return isTarget(vo) && vo->temp &&
           (vo->temp->SymbolsId == symbols || vo->temp->SymbolsType == SlotProxy::TypeWild);
}

// Counts in the target list, not on the cells, so the answer is there before the reel has stopped.
int SlotBaseList::getSymbolsTypeNum(int SymbolsType) {
    return countTargets(SymbolsType, nullptr);
}

int SlotBaseList::getSymbolsIdNum(const std::string& SymbolsId) {
    return countTargets(0, &SymbolsId);
}

bool SlotBaseList::showSpecElement(int type) {
    return playSpecElements(type, nullptr);
}

bool SlotBaseList::showSpecElementId(const std::string& id) {
    return playSpecElements(0, &id);
}

// Unlike the counts, this walks the cells on the reel, so a target that has not entered yet is
// missing from the answer.
std::vector<SlotBaseListItem*> SlotBaseList::GetElementType(int type) {
    std::vector<SlotBaseListItem*> cells;
    for (SlotBaseListItem* cell : activeRenderers)
        if (showdataHasVOByType(cell->vo(), type)) cells.push_back(cell);
    return cells;
}

SlotBaseListItem* SlotBaseList::getRendererByVO(const SlotBaseListItemVOPtr& vo) {
    // Empty cells have no record either, so without this check a null would match the first of
    // them.
    if (!vo) return nullptr;
    for (SlotBaseListItem* cell : activeRenderers)
        if (cell->vo() == vo) return cell;
    return nullptr;
}

// Sends one effect per scatter in the final picture. The start is converted to root coordinates,
// since the cells may sit on the reel or on its top layer.
void SlotBaseList::flyFreeAdd(float to_x, float to_y) {
    for (SlotBaseListItem* cell : activeRenderers) {
        if (!showdataHasVOByType(cell->vo(), SlotProxy::TypeScatter)) continue;
        EffectUtil::flyCommonPrefab("pf_totalbet", cell->localToRoot(cell->defaultxy), {to_x, to_y}, {},
                                    1.5f);
    }
}

bool SlotBaseList::showdataHasVOByType(const SlotBaseListItemVOPtr& vo, int type) {
    return isTarget(vo) && rowMatches(vo, type, nullptr);
}

bool SlotBaseList::showdataHasVOByID(const SlotBaseListItemVOPtr& vo, const std::string& SymbolsId) {
    return isTarget(vo) && rowMatches(vo, 0, &SymbolsId);
}

bool SlotBaseList::showdataHasLian() {
    return std::any_of(activeRenderers.begin(), activeRenderers.end(),
                       [](SlotBaseListItem* cell) { return isTarget(cell->vo()) && cell->vo()->liantemp; });
}

void SlotBaseList::refVO() {
    for (SlotBaseListItem* cell : activeRenderers)
        cell->refVO();
}

void SlotBaseList::showMovie() {
    for (SlotBaseListItem* cell : activeRenderers)
        if (isTarget(cell->vo())) cell->showIsReward();
}

// Answers the first speed-up symbol already noted in addobj, and notes those met for the first
// time. With one map passed from reel to reel, "A" on the first reel only gets noted and "A" on
// the second is answered; two on the same reel also count. Without a map the first speed-up symbol
// is enough.
std::optional<std::string> SlotBaseList::hasAddSpeed(std::map<std::string, int>* addobj) {
    for (const SlotBaseListItemVOPtr& vo : _showdataProvider) {
        if (!vo->temp || vo->temp->SpeedUp <= 0) continue;
        const std::string& id = vo->temp->SymbolsId;
        if (!addobj || addobj->count(id)) return id;
        (*addobj)[id] = 1;
    }
    return std::nullopt;
}

// Lasts until the next scrollToTop, which sets the speed back. updata reads the speed each frame,
// so a reel in motion changes pace at once.
void SlotBaseList::playAddspeed() {
    speed = 2 * defaultSpeed;
    showAddSpeedbg(true);
}

// Draws nothing here; playAddspeed calls it with true and scrollComplete with false, so the two
// calls frame the fast part of a run.
void SlotBaseList::showAddSpeedbg(bool value) {
    (void)value;
}

void SlotBaseList::showSpMovie() {
    for (SlotBaseListItem* cell : activeRenderers)
        if (isTarget(cell->vo())) cell->showSpMovie();
}

// True shows all cells, false only the targets. It also lines the reel up so that the first target
// sits at y 0: found at y 12, all cells go up by 12, while at y 4 they stay. The cells are moved
// directly, so the scroll position does not change.
void SlotBaseList::showNotInDataProvider(bool value) {
    float y0 = 0;
    bool found = false;
    for (SlotBaseListItem* cell : activeRenderers) {
        const SlotBaseListItemVOPtr& vo = cell->vo();
        cell->setVisible(value || isTarget(vo));
        if (!found && vo && vo->inShowDataIndex == 1) {
            y0 = cell->y();
            found = true;
        }
    }
    // Snap only a clear misalignment; a few pixels are left to the bounce.
    if (std::fabs(y0) > 5)
        for (SlotBaseListItem* cell : activeRenderers)
            cell->setY(cell->y() - y0);
}

// The frame step. It first uses up the wait, then scrolls by speed times time, with the start-up
// factor applied.
void SlotBaseList::updata(float time) {
    // Written as a negation so that a NaN time is turned away as well as zero and negative ones.
    if (!(time > 0) || !std::isfinite(time)) return;
    // A frame that meets a wait is spent on it entirely; time beyond its end is not carried over
    // into scrolling.
    if (delay > 0) {
        delay -= time;
        return;
    }
    if (!isMove) return;
    // The fields may have changed since the start (scripts write them, a new strip may be empty).
    if (endStuckRun(cannotStop())) return;
    if (addSpeedf < 1) addSpeedf = std::min(1.0f, addSpeedf + 2 * time);
    // At speed 2000 and a time of 0.016 the step is 32. A long frame of 0.5 would give 1000 and is
    // held to maxScroll, 357 in the example at init.
    const float step = std::min(addSpeedf * static_cast<float>(speed) * time, static_cast<float>(maxScroll));
    setScrollY(_scrollY - step);
    // move() lays cells out on an empty reel; when none could be made, nothing ever enters.
    if (isMove && !loop && activeRenderers.empty()) endStuckRun("no cells");
}

// Lowering the value moves the cells down, hence old minus value. The new position is stored
// before move, because move can reach stopMove, which works out the overshoot from it.
void SlotBaseList::setScrollY(float value) {
    const float old = _scrollY;
    _scrollY = value;
    if (old != value) move(old - value);
}

// Replaces the strip, also in mid-run. A reel with enough cells keeps its picture, and startIndex
// goes to the strip's size so that the next cell to enter takes the last entry. One with too few
// cells is laid out at once.
void SlotBaseList::setDataProvider(SlotBaseListItemVOList value) {
    fillNullRecords(value, "strip");
    _dataProvider = std::move(value);
    if (static_cast<int>(activeRenderers.size()) < showNumber)
        showDataProvider();
    else
        startIndex = static_cast<int>(_dataProvider.size());
    // Bookkeeping only: the cells stay where they are.
    _scrollY = static_cast<float>(startIndex) * itemHeight;
}

// Numbers the records from 1, which marks them as targets for the rest of the class. As the mark
// is on the record itself, a strip holding the same objects sees it too.
void SlotBaseList::setShowdataProvider(SlotBaseListItemVOList value) {
    fillNullRecords(value, "target list");
    _showdataProvider = std::move(value);
    for (size_t i = 0; i < _showdataProvider.size(); ++i)
        _showdataProvider[i]->inShowDataIndex = static_cast<int>(i) + 1;
}

// Shows the strip from the first target, or, when that is not on it, the strip's last rows: 20
// entries and 3 rows start at 17. A strip shorter than the window starts at 0.
void SlotBaseList::showDataProvider() {
    const int count = static_cast<int>(_dataProvider.size());
    int at = _showdataProvider.empty() ? -1 : positionIn(_dataProvider, _showdataProvider.front());
    if (at < 0) at = std::max(0, count - showNumber);
    startIndex = at;
    _scrollY = static_cast<float>(startIndex) * itemHeight;
    creatRenderers();
}

// Answers how far the cells must move up to rest. Target i, counted from 0, is to land on row i +
// 1 - stopIndex: with stopIndex 1 and a row height of 150, target 2 found at y 330 gives 330 - 300
// = 30 and ends at 300. One target cell is enough, as all cells move together.
float SlotBaseList::getStopDatamY() {
    for (size_t i = 0; i < _showdataProvider.size(); ++i) {
        const SlotBaseListItemVOPtr& target = _showdataProvider[i];
        for (SlotBaseListItem* cell : activeRenderers)
            if (cell->vo() == target)
                return cell->y() + static_cast<float>(stopIndex - 1 - static_cast<int>(i)) * cell->height();
    }
    if (activeRenderers.empty()) return 0;
    SlotBaseListItem* top = activeRenderers.front();
    // With no target among the cells, the same distance is worked out from the strip: how far the
    // top cell's entry lies from the first target's.
    const int a = positionIn(_dataProvider, top->vo());
    const int b = _showdataProvider.empty() ? -1 : positionIn(_dataProvider, _showdataProvider.front());
    // Without both positions, settle the top cell on its row.
    if (a < 0 || b < 0) return top->y();
    return top->y() + static_cast<float>(b - a - 1 + stopIndex) * top->height();
}

// Goes backwards because each removal shifts the entries behind it.
void SlotBaseList::removeAllNotMove() {
    for (int i = static_cast<int>(notMoveRenderers.size()) - 1; i >= 0; --i)
        removeRendererAt(i, notMoveRenderers);
}

// Puts a copy of each cell whose record has notMove over the reel. The copies are kept out of
// activeRenderers, so move does not shift them and they stand still while the reel turns below;
// scrollTweenComplete takes them back.
void SlotBaseList::showAllNotMove() {
    removeAllNotMove();
    // getRenderer never touches activeRenderers, so walking it while taking copies is safe.
    for (SlotBaseListItem* cell : activeRenderers) {
        const SlotBaseListItemVOPtr& vo = cell->vo();
        if (!vo || !vo->notMove || !cell->isShow) continue;
        SlotBaseListItem* copy = getRenderer(vo, cell->index, numChildren() - 1, true);
        if (!copy) return;
        copy->setY(cell->y());
        notMoveRenderers.push_back(copy);
    }
}

// The way to reach the top layer: it answers none when the layer has been destroyed, where topComp
// itself would still hold the old pointer.
uikit::Component* SlotBaseList::topLayer() {
    // topComp is a plain field (machines and scripts set it): take a handle on each new layer.
    if (topComp != topSeen_) {
        topSeen_ = topComp;
        topAlive_ = topComp;
    }
    if (topComp && !topAlive_) {
        engine::Debug::LogError("SlotBaseList: the top layer of reel " + std::to_string(index) +
                                " is gone; its top symbols stay on the reel");
        // Clearing both fields makes the loss get logged once, and later calls simply find no
        // layer.
        topComp = topSeen_ = nullptr;
    }
    return topComp;
}

// Cells on the top layer are not children of the reel, so its clip does not cut them; the layer
// needs the same rectangle.
void SlotBaseList::applyClip(const uikit::Rect& rect) {
    setClipRect(rect);
    if (uikit::Component* top = topLayer()) top->setClipRect(clipRect());
}

// The values go through setScrollY, so cells are filled in and recycled during a bounce as in a
// run. The tween is tied to this reel, which lets killTarget(this) end it together with its
// follow-up step.
void SlotBaseList::tweenScrollY(float to, std::function<void()> onDone) {
    tween::to<float>([this] { return _scrollY; }, [this](float v) { setScrollY(v); }, to, stopbackTime,
                     tween::targetOf(*this))
        .setEase(easeback)
        .onComplete(std::move(onDone));
}

// Names what would keep a run from reaching its stop, or answers nullptr when it can stop, loops
// or is not running. A stopIndex below 1 is one such reason because entering entries count from 0,
// so none would be below it.
const char* SlotBaseList::cannotStop() const {
    if (!isMove || loop) return nullptr;
    if (_dataProvider.empty()) return "an empty strip";
    if (maxScroll <= 0 || itemHeight <= 0) return "no step (init not run, or rows no taller than the bounce)";
    if (stopIndex < 1) return "a stop index below 1";
    if (speed <= 0) return "no speed";
    return nullptr;
}

// Ends the run through stopMove instead of just halting it, so the completion callbacks still come
// and whoever waits for the reel goes on. Answers whether it ended a run.
bool SlotBaseList::endStuckRun(const char* why) {
    if (!why) return false;
    engine::Debug::LogError("SlotBaseList: reel " + std::to_string(index) + " cannot reach its stop (" + why +
                            "): it stops at once");
    // No wind-up or wait may outlive the run.
    tween::killTarget(this);
    delay = 0;
    stopMove();
    return true;
}

// Puts the reel at rest on its targets without a bounce and without the completion callbacks. The
// target list itself becomes the strip, so the first target is entry 0 and row 0.
void SlotBaseList::restNow() {
    tween::killTarget(this);
    isMove = false;
    loop = false;
    delay = 0;
    setMoveImage(false);
    setDataProvider(showdataProvider());
    // Needed because setDataProvider leaves the cells alone when there are enough of them.
    showDataProvider();
    setOverHidden(false);
}

// A given id decides alone and type is then ignored, which is why the callers searching by id pass
// 0 as the type.
bool SlotBaseList::rowMatches(const SlotBaseListItemVOPtr& vo, int type, const std::string* id) {
    if (!vo || !vo->temp) return false;
    return id ? vo->temp->SymbolsId == *id : vo->temp->SymbolsType == type;
}

int SlotBaseList::countTargets(int type, const std::string* id) const {
    return static_cast<int>(std::count_if(_showdataProvider.begin(), _showdataProvider.end(),
                                          [&](const auto& vo) { return rowMatches(vo, type, id); }));
}

bool SlotBaseList::playSpecElements(int type, const std::string* id) {
    bool any = false;
    for (SlotBaseListItem* cell : activeRenderers) {
        if (!(id ? showdataHasVOByID(cell->vo(), *id) : showdataHasVOByType(cell->vo(), type))) continue;
        cell->showSpecElement();
        any = true;
    }
    return any;
}

// Keeps the rule that both lists hold no null records, which hasAddSpeed and the numbering in
// setShowdataProvider rely on when they use entries unchecked.
void SlotBaseList::fillNullRecords(SlotBaseListItemVOList& list, const char* what) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]) continue;
        engine::Debug::LogError(std::string("SlotBaseList: entry ") + std::to_string(i + 1) + " of the " +
                                what + " is none; it shows an empty cell");
        list[i] = std::make_shared<SlotBaseListItemVO>();
    }
}

// Scripts get the three cell lists read-only, but can write the plain fields during a run. For
// hasAddSpeed, an empty string stands for no speed-up.
void SlotBaseList::scriptBind(script::Binder<SlotBaseList>& b) {
    b.name("SlotBaseList")
        .base<uikit::Component>()
        .method("init", &SlotBaseList::init)
        .method("getRenderer", &SlotBaseList::getRenderer)
        .method("removeRenderer", &SlotBaseList::removeRenderer)
        .method("creatRenderers", &SlotBaseList::creatRenderers)
        .method("checkTop", &SlotBaseList::checkTop)
        .method("scrollComplete", &SlotBaseList::scrollComplete)
        .method("scrollTweenComplete", &SlotBaseList::scrollTweenComplete)
        .method("scrollToTop", &SlotBaseList::scrollToTop)
        .method("startScroll", &SlotBaseList::startScroll)
        .method("stopScroll", &SlotBaseList::stopScroll)
        .method("move", &SlotBaseList::move)
        .method("stopMove", &SlotBaseList::stopMove)
        .method("setOverHidden", &SlotBaseList::setOverHidden)
        .method("setMoveImage", &SlotBaseList::setMoveImage)
        .method("scrollback", &SlotBaseList::scrollback)
        .method("showLineByIndex", &SlotBaseList::showLineByIndex)
        .method("showLineBySymbols", &SlotBaseList::showLineBySymbols)
        .method("voIsReward", &SlotBaseList::voIsReward)
        .method("getSymbolsTypeNum", &SlotBaseList::getSymbolsTypeNum)
        .method("getSymbolsIdNum", &SlotBaseList::getSymbolsIdNum)
        .method("showSpecElement", &SlotBaseList::showSpecElement)
        .method("showSpecElementId", &SlotBaseList::showSpecElementId)
        .method("GetElementType", &SlotBaseList::GetElementType)
        .method("getRendererByVO", &SlotBaseList::getRendererByVO)
        .method("flyFreeAdd", &SlotBaseList::flyFreeAdd)
        .method("showdataHasVOByType", &SlotBaseList::showdataHasVOByType)
        .method("showdataHasVOByID", &SlotBaseList::showdataHasVOByID)
        .method("showdataHasLian", &SlotBaseList::showdataHasLian)
        .method("refVO", &SlotBaseList::refVO)
        .method("showMovie", &SlotBaseList::showMovie)
        // The seen-ids map stays on the C++ side: scripts ask whether the reel's own speed-up fires.
        .method("hasAddSpeed",
                [](SlotBaseList& l) -> std::string { return l.hasAddSpeed(nullptr).value_or(std::string()); })
        .method("playAddspeed", &SlotBaseList::playAddspeed)
        .method("showAddSpeedbg", &SlotBaseList::showAddSpeedbg)
        .method("showSpMovie", &SlotBaseList::showSpMovie)
        .method("showNotInDataProvider", &SlotBaseList::showNotInDataProvider)
        .method("updata", &SlotBaseList::updata)
        .property("scrollY", &SlotBaseList::scrollY, &SlotBaseList::setScrollY)
        .property("dataProvider", &SlotBaseList::dataProvider, &SlotBaseList::setDataProvider)
        .property("showdataProvider", &SlotBaseList::showdataProvider, &SlotBaseList::setShowdataProvider)
        .method("showDataProvider", &SlotBaseList::showDataProvider)
        .method("getStopDatamY", &SlotBaseList::getStopDatamY)
        .method("removeAllNotMove", &SlotBaseList::removeAllNotMove)
        .method("showAllNotMove", &SlotBaseList::showAllNotMove)
        .field("showNumber", &SlotBaseList::showNumber)
        .field("itemHeight", &SlotBaseList::itemHeight)
        .field("topComp", &SlotBaseList::topComp)
        .readonly("inactiveRenderers", &SlotBaseList::inactiveRenderers)
        .readonly("activeRenderers", &SlotBaseList::activeRenderers)
        .readonly("notMoveRenderers", &SlotBaseList::notMoveRenderers)
        .field("speed", &SlotBaseList::speed)
        .field("addSpeedf", &SlotBaseList::addSpeedf)
        .field("startIndex", &SlotBaseList::startIndex)
        .field("index", &SlotBaseList::index)
        .field("nextAddspeed", &SlotBaseList::nextAddspeed)
        .field("isOverHide", &SlotBaseList::isOverHide)
        .field("itemmaxy", &SlotBaseList::itemmaxy)
        .field("fristChildIndex", &SlotBaseList::fristChildIndex)
        .field("defaultSpeed", &SlotBaseList::defaultSpeed)
        .field("notScrollTween", &SlotBaseList::notScrollTween)
        .field("overheight", &SlotBaseList::overheight)
        .field("overwidth", &SlotBaseList::overwidth)
        .field("overhide", &SlotBaseList::overhide)
        .field("easeback", &SlotBaseList::easeback)
        .field("stopback", &SlotBaseList::stopback)
        .field("stopbackTime", &SlotBaseList::stopbackTime)
        .field("beginAddSpeed", &SlotBaseList::beginAddSpeed)
        .field("maxScroll", &SlotBaseList::maxScroll)
        .field("startback", &SlotBaseList::startback)
        .field("stopIndex", &SlotBaseList::stopIndex)
        .field("isMove", &SlotBaseList::isMove)
        .field("delay", &SlotBaseList::delay)
        .field("loop", &SlotBaseList::loop);
}

SCRIPT_GLOBAL_CLASS(SlotBaseList);
