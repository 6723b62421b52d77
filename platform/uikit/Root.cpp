/*
 * Acts as the top of the display tree: it scales the tree to the screen, stacks windows, pop-ups
 * and covering layers, and turns presses into events. Stacking is simply child order, so after
 * windows change the dimming layer is put below the topmost modal window and the waiting pane goes
 * last. Open pop-ups sit in two parallel lists, newest at the back. Input goes from a point or
 * object through deliverPress() to release(), and both send events up the parent chain with
 * bubble(). Handlers may destroy or hide objects, so references are checked again after they run.
 */
#include "uikit/Root.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "uikit/Config.h"
#include "uikit/Graph.h"
#include "uikit/Package.h"
#include "uikit/Runtime.h"
#include "uikit/ScriptValues.h"
#include "uikit/Window.h"

namespace uikit {

namespace {
// A plain pointer that does not keep the root alive; dispose() and the destructor clear it.
Root* mainRoot = nullptr;
}

Root* Root::inst() {
    if (!mainRoot) {
        // The runtime has to exist first, because the constructor registers the root with it.
        detail::Runtime::ensure();
        mainRoot = create<Root>();
        mainRoot->setName("Root");
    }
    return mainRoot;
}

// Just forgets the root without disposing of it; the next inst() makes a new one.
void Root::dropMain() {
    mainRoot = nullptr;
}

Root::Root() {
    // A root has no parent to inherit these from, so it marks itself as root and on stage.
    isRoot_ = true;
    onStage_ = true;
    detail::Runtime::addRoot(this);
    resize();
}

// Repeats the unregistering done in dispose() for a root that is destroyed without it.
Root::~Root() {
    detail::Runtime::removeRoot(this);
    if (mainRoot == this) mainRoot = nullptr;
}

void Root::dispose() {
    if (isDisposed()) return;
    // The pop-up lists are emptied before the children go, so they hold nothing from the tree
    // being taken down.
    popups_.clear();
    popupTargets_.clear();
    Component::dispose();
    onStage_ = false;
    detail::Runtime::removeRoot(this);
    if (mainRoot == this) mainRoot = nullptr;
}

// --- size ---

void Root::setContentScaleFactor(int designWidth, int designHeight, ScreenMatchMode mode) {
    // Zero or negative sizes keep the former design size, which also keeps resize() from dividing
    // by zero.
    if (designWidth > 0) designW_ = designWidth;
    if (designHeight > 0) designH_ = designHeight;
    matchMode_ = mode;
    resize();
}

void Root::setScreenSize(float width, float height) {
    // At least 1, so the scale in resize() stays above zero and can be divided by.
    screenW_ = std::max(1.0f, width);
    screenH_ = std::max(1.0f, height);
    resize();
}

// The root is scaled by s and sized in unscaled units, so it covers the screen exactly. With a
// 2000x1000 screen, a 1000x800 design and MatchWidthOrHeight, the factors are 2 and 1.25; the
// smaller one wins and the root is 1600x800, so the whole design area fits.
void Root::resize() {
    float s = 1;
    switch (matchMode_) {
        case ScreenMatchMode::MatchHeight:
            s = screenH_ / designH_;
            break;
        case ScreenMatchMode::MatchWidth:
            s = screenW_ / designW_;
            break;
        case ScreenMatchMode::MatchWidthOrHeight:
            s = std::min(screenW_ / designW_, screenH_ / designH_);
            break;
    }
    setScale(s, s);
    setSize(screenW_ / s, screenH_ / s);
}

void Root::handleSizeChanged() {
    Component::handleSizeChanged();
}

// --- windows ---

void Root::showWindow(Window* win) {
    if (!win || win->isDisposed()) return;
    // Read before addChild(), after which the parent no longer tells the two cases apart.
    const bool already = win->parent() == this;
    addChild(win);
    if (already) adjustModalLayer();
    keepOnTop();
}

void Root::hideWindow(Window* win) {
    if (win) win->hide();
}

// Takes the window out directly, without going through its hide().
void Root::hideWindowImmediately(Window* win) {
    if (win && win->parent() == this) removeChild(win);
}

void Root::bringToFront(Window* win) {
    if (!win || win->parent() != this) return;
    // The order counts: the window goes last, then the layer is placed by the new order, then the
    // waiting pane is put back over both.
    setChildIndex(win, numChildren() - 1);
    adjustModalLayer();
    keepOnTop();
}

Window* Root::getTopWindow() const {
    // The last child is drawn on top, so the search runs from the back and passes over children
    // that are not windows.
    for (auto it = children().rbegin(); it != children().rend(); ++it)
        if (auto* w = dynamic_cast<Window*>(*it)) return w;
    return nullptr;
}

void Root::closeAllWindows() {
    // A copy, because removing windows changes the child list during the loop.
    auto kids = children();
    for (Object* c : kids)
        if (auto* w = dynamic_cast<Window*>(c)) hideWindowImmediately(w);
}

void Root::closeAllExceptModals() {
    auto kids = children();
    for (Object* c : kids)
        if (auto* w = dynamic_cast<Window*>(c); w && !w->modal()) hideWindowImmediately(w);
}

// Judged by the layer, not by the windows, so the answer is as current as the last
// adjustModalLayer().
bool Root::hasModalWindow() const {
    return modalLayer_ && modalLayer_->parent() == this;
}

// Made on first use and then kept, also while it is off the root.
Graph* Root::modalLayer() {
    if (!modalLayer_) {
        auto* g = create<Graph>();
        g->setName("ModalLayer");
        g->drawRect(width(), height(), 0, Color{0, 0, 0, 0}, Config::modalLayerColor);
        g->addRelation(this, RelationType::Size);
        modalLayer_ = Ref<Graph>(g);
    }
    return modalLayer_.get();
}

// Puts the layer directly below the topmost modal window, which dims all beneath it, other modal
// windows included; without a modal window the layer is taken off.
void Root::adjustModalLayer() {
    // The flag stops a nested call, should moving the layer below lead back here.
    if (adjusting_ || isDisposed()) return;
    adjusting_ = true;
    int top = -1;
    for (int i = numChildren() - 1; i >= 0; --i)
        if (auto* w = dynamic_cast<Window*>(getChildAt(i)); w && w->modal() && !w->isDisposed()) {
            top = i;
            break;
        }
    if (top >= 0) {
        Graph* layer = modalLayer();
        // Set on each call so that a changed colour in Config takes effect on the existing layer.
        layer->setColor(Config::modalLayerColor);
        if (layer->parent() != this) {
            layer->setSize(width(), height());
            // Inserting at the window's index pushes the window up by one, so the layer ends just
            // below it.
            addChildAt(layer, top);
        } else {
            const int li = getChildIndex(layer);
            // A layer coming from below leaves a gap that lowers the window by one: with the layer
            // at 1 and the window at 3 the target is 2. From above, taking the window's index
            // pushes the window up.
            setChildIndex(layer, li < top ? top - 1 : top);
        }
    } else if (hasModalWindow()) {
        removeChild(modalLayer_.get());
    }
    adjusting_ = false;
}

// --- modal wait ---

void Root::showModalWait() {
    if (!modalWaitPane_) {
        Object* pane = Config::globalModalWaiting.empty()
                           ? nullptr
                           : Package::createObjectFromURL(Config::globalModalWaiting);
        // With no URL set, or one that yields nothing, an empty shape stands in. Blocking input
        // does not depend on its look, as canReceiveInput() tests whether the pane is on the root.
        if (!pane) pane = create<Graph>();
        pane->setName("ModalWaiting");
        pane->setSize(width(), height());
        pane->addRelation(this, RelationType::Size);
        modalWaitPane_ = Ref<Object>(pane);
    }
    addChild(modalWaitPane_.get());
}

void Root::closeModalWait() {
    // The pane is removed but still referenced, so the next wait reuses it.
    if (modalWaiting()) removeChild(modalWaitPane_.get());
}

bool Root::modalWaiting() const {
    return modalWaitPane_ && modalWaitPane_->parent() == this;
}

void Root::keepOnTop() {
    if (modalWaiting()) setChildIndex(modalWaitPane_.get(), numChildren() - 1);
}

// --- pop-ups ---

Vec2 Root::getPopupPosition(Object* popup, Object* target, PopupDirection dir) const {
    const float w = popup->actualWidth(), h = popup->actualHeight();
    float x, y;
    if (target) {
        Rect r = target->localToRoot(Rect{0, 0, target->width(), target->height()});
        x = r.x;
        y = r.yMax();
        // Auto opens downwards unless that overruns the bottom. In a root 600 high, a target from
        // 550 to 580 and a pop-up 100 high would reach 680, so it goes up to y = 450. If that is
        // above the top edge, Auto returns to below.
        if (dir == PopupDirection::Up || (dir == PopupDirection::Auto && y + h > height())) {
            y = r.y - h;
            if (y < 0 && dir == PopupDirection::Auto) y = r.yMax();
        }
    } else {
        // Without a target the pop-up opens at the last pointer position.
        x = pointer_.x;
        y = pointer_.y;
    }
    if (x + w > width()) x = width() - w;
    if (y + h > height()) y = height() - h;
    // The lower limit comes last, so a pop-up larger than the root starts at its top left corner
    // and overruns at the right or bottom.
    return {std::max(0.0f, x), std::max(0.0f, y)};
}

void Root::showPopup(Object* popup, Object* target, PopupDirection dir) {
    if (!popup || popup->isDisposed()) return;
    // The index is compared with the size on each turn, because closing one pop-up can run code
    // that removes others.
    for (int i = static_cast<int>(popups_.size()) - 1; i >= 0 && i < static_cast<int>(popups_.size()); --i) {
        Object* p = popups_[i].get();
        if (!p || p == popup) continue;
        if (target && p->containsObject(target)) continue;  // a pop-up beside a pop-up
        closePopup(p);
    }
    // A pop-up that is already listed is taken out and added again at the back, so it counts as
    // the newest and is listed once.
    for (size_t i = 0; i < popups_.size(); ++i)
        if (popups_[i].get() == popup) {
            popups_.erase(popups_.begin() + i);
            popupTargets_.erase(popupTargets_.begin() + i);
            break;
        }
    // The two lists share their indexes, so whatever is added to or erased from one must be in the
    // other as well.
    popups_.emplace_back(popup);
    popupTargets_.emplace_back(target);
    Vec2 pos = getPopupPosition(popup, target, dir);
    popup->setXY(pos.x, pos.y);
    addChild(popup);
    keepOnTop();
}

void Root::togglePopup(Object* popup, Object* target, PopupDirection dir) {
    if (isPopupShowing(popup))
        hidePopup(popup);
    else
        showPopup(popup, target, dir);
}

// The entry leaves the lists before the object is hidden, so code run by hiding already finds it
// gone. Windows go through their own hide(); other objects are simply removed.
void Root::closePopup(Object* popup) {
    for (size_t i = 0; i < popups_.size(); ++i)
        if (popups_[i].get() == popup) {
            popups_.erase(popups_.begin() + i);
            popupTargets_.erase(popupTargets_.begin() + i);
            break;
        }
    if (!popup || popup->parent() != this) return;
    if (auto* w = dynamic_cast<Window*>(popup))
        w->hide();
    else
        removeChild(popup);
}

// Null closes all pop-ups, newest first.
void Root::hidePopup(Object* popup) {
    if (popup) {
        closePopup(popup);
        return;
    }
    while (!popups_.empty()) {
        Object* p = popups_.back().get();
        if (p)
            closePopup(p);
        else {
            // The object is gone, so there is nothing to close, but the entry must still go or the
            // loop would not end.
            popups_.pop_back();
            popupTargets_.pop_back();
        }
    }
}

bool Root::hasAnyPopup() const {
    for (auto& p : popups_)
        if (p && p->parent() == this) return true;
    return false;
}

bool Root::isPopupShowing(const Object* popup) const {
    for (auto& p : popups_)
        if (p.get() == popup && popup->parent() == this) return true;
    return false;
}

// Closes pop-ups from the newest down to the first one that contains the object hit. Pressing
// inside a nested pop-up keeps it and those under it; a hit outside them all, or none, closes
// everything. Entries no longer on the root are dropped on the way.
void Root::checkPopups(Object* hit) {
    while (!popups_.empty()) {
        Object* p = popups_.back().get();
        if (!p || p->parent() != this) {
            popups_.pop_back();
            popupTargets_.pop_back();
            continue;
        }
        if (hit && p->containsObject(hit)) break;
        closePopup(p);
    }
}

// --- sound ---

bool Root::playOneShotSound(const std::string& url, float volumeScale) {
    // Comes before the lookup, so an unknown URL is not reported while sound is off.
    if (!soundEnabled_) return false;
    const PackageItem* item = Package::getSoundByURL(url);
    if (!item) {
        engine::Debug::LogFault("uikit: no sound " + url);
        return false;
    }
    // The scale is multiplied by the root's volume: 0.5 at a volume of 0.8 is recorded as 0.4.
    lastSound_ = PlayedSound{item->url(), item->name, volumeScale * soundVolume_, item->duration};
    ++playedCount_;
    return true;
}

engine::GameObject* Root::stageObject() {
    if (!stageObject_) {
        engine::GameObject* go = engine::GameObject::New("Stage");
        // Marked so that it outlasts a change of scene.
        go->markDontDestroyOnLoad();
        stageObject_ = engine::Ref<engine::GameObject>(go);
    }
    return stageObject_.get();
}

// --- input ---

bool Root::canReceiveInput(const Object* obj) const {
    if (!obj || obj->isDisposed() || !obj->onStage() || obj->root() != this) return false;
    // One hidden or untouchable ancestor is enough to refuse; the root itself is checked too.
    for (const Object* o = obj; o; o = o->parent()) {
        if (!o->internalVisible() || !o->touchable()) return false;
        if (o == this) break;
    }
    // The root lies beneath the modal layers, so it takes input only when neither is up.
    if (obj == this) return !modalWaiting() && !hasModalWindow();
    // Its middle must not be cut off by a clipping (or scrolling) parent.
    const Vec2 middle = obj->localToRoot(Vec2{obj->width() / 2, obj->height() / 2});
    for (const Component* p = obj->parent(); p && p != this; p = p->parent())
        if (p->clipping() && !p->localToRoot(p->clipArea()).contains(middle)) return false;
    const Object* top = obj;
    // Ends safely because obj->root() was checked above, so the chain does reach this root.
    while (top->parent() != this)
        top = top->parent();
    const int topIndex = getChildIndex(top);
    if (modalWaiting() && !modalWaitPane_->containsObject(obj)) return false;
    // The layer is the dividing line: with the layer at index 2, children 0 and 1 are refused and
    // the modal window at 3 is reachable.
    if (hasModalWindow() && topIndex < getChildIndex(modalLayer_.get())) return false;
    // A window can have a waiting pane of its own, which blocks the rest of that window in the
    // same way.
    for (const Object* o = obj; o && o != this; o = o->parent())
        if (auto* w = dynamic_cast<const Window*>(o);
            w && w->modalWaiting() && !w->modalWaitPane()->containsObject(obj))
            return false;
    return true;
}

Object* Root::objectUnderPoint(float x, float y) {
    if (!internalVisible() || !touchable()) return nullptr;
    return hitTest({x, y});
}

void Root::bubble(Object* target, Pointer kind, EventContext& ctx) {
    // The path is fixed before any handler runs, so moving objects about does not change who
    // receives the event; those that vanish are skipped.
    std::vector<Ref<Object>> path;
    for (Object* o = target; o; o = o->parent()) {
        path.emplace_back(o);
        if (o == this) break;
    }
    detail::Runtime::DispatchGuard guard;
    for (auto& ref : path) {
        Object* o = ref.get();
        if (!o) continue;
        // The sender changes at each step, while the initiator stays the object first hit.
        ctx.sender = o;
        switch (kind) {
            case Pointer::Begin:
                // The object's own handling precedes its listeners. Propagation is checked after
                // both, so a stop affects the parents, not the current object.
                o->handleTouchBegin(ctx);
                o->onTouchBegin.dispatch(ctx);
                break;
            case Pointer::End:
                o->handleTouchEnd(ctx);
                o->onTouchEnd.dispatch(ctx);
                break;
            case Pointer::Click:
                o->handleClick(ctx);
                o->onClick.dispatch(ctx);
                break;
        }
        if (ctx.isPropagationStopped()) break;
    }
}

void Root::deliverPress(Object* target, Vec2 point) {
    // A press still held is finished first, so its end event is not lost.
    if (pressed_) release();
    detail::Runtime::DispatchGuard guard;
    Ref<Object> ref(target);
    pointer_ = point;
    clickCancelled_ = false;
    checkPopups(target);
    // Closing pop-ups may have destroyed the target.
    if (!ref) return;
    pressed_ = ref;
    EventContext ctx;
    ctx.initiator = target;
    ctx.inputEvent = {point.x, point.y, 0};
    bubble(target, Pointer::Begin, ctx);
    // A separate context, so a stop made while bubbling has no influence on the capture listeners,
    // which are told after the bubbling.
    EventContext cap;
    cap.initiator = target;
    cap.inputEvent = ctx.inputEvent;
    onTouchBeginCapture.dispatch(cap);
}

// Tests the object and then presses its middle, the same point canReceiveInput() checks for
// clipping.
bool Root::press(Object* obj) {
    if (!canReceiveInput(obj)) return false;
    deliverPress(obj, obj->localToRoot(Vec2{obj->width() / 2, obj->height() / 2}));
    return true;
}

Object* Root::pressAt(float x, float y) {
    Object* hit = objectUnderPoint(x, y);
    if (hit) deliverPress(hit, {x, y});
    return hit;
}

bool Root::release() {
    Object* target = pressed_.get();
    // Cleared before any event goes out, so a handler that presses or releases again starts from a
    // clean state.
    pressed_.reset();
    const bool cancelled = clickCancelled_;
    clickCancelled_ = false;
    if (!target) return false;
    detail::Runtime::DispatchGuard guard;
    Ref<Object> ref(target);
    EventContext ctx;
    ctx.initiator = target;
    ctx.inputEvent = {pointer_.x, pointer_.y, 0};
    bubble(target, Pointer::End, ctx);
    EventContext cap;
    cap.initiator = target;
    cap.inputEvent = ctx.inputEvent;
    onTouchEndCapture.dispatch(cap);
    // The end event is sent in any case; the click needs the target to be alive and still
    // reachable, since an end handler may have hidden or covered it.
    if (cancelled || !ref || !canReceiveInput(target)) return false;
    EventContext click;
    click.initiator = target;
    click.inputEvent = ctx.inputEvent;
    bubble(target, Pointer::Click, click);
    return true;
}

bool Root::click(Object* obj) {
    if (!press(obj)) return false;
    return release();
}

// Returns the object hit even when release() sent no click.
Object* Root::clickAt(float x, float y) {
    Object* hit = pressAt(x, y);
    if (hit) release();
    return hit;
}

bool Root::longPress(Object* obj, float seconds) {
    // advance() runs whole frames, which cannot be nested in one already running.
    if (engine::Engine::inFrame()) {
        engine::Debug::LogError("uikit: longPress runs frames and cannot be called inside one");
        return false;
    }
    if (!press(obj)) return false;
    engine::Engine::advance(seconds);
    // The result is ignored: a hold may have cancelled the click, and true here means that the
    // press was delivered.
    release();
    return true;
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::Root);

void Root::scriptBind(script::Binder<Root>& b) {
    using detail::ScriptOptional;
    using Direction = ScriptOptional<PopupDirection>;
    b.name("uikit.Root")
        .base<Component>()
        .staticProperty("inst", [] { return inst(); })
        .property("screenWidth", &Root::screenWidth)
        .property("screenHeight", &Root::screenHeight)
        .property("contentScaleFactor", &Root::contentScaleFactor)
        .method("showWindow", &Root::showWindow)
        .method("hideWindow", &Root::hideWindow)
        .method("hideWindowImmediately", &Root::hideWindowImmediately)
        .method("bringToFront", &Root::bringToFront)
        .method("getTopWindow", &Root::getTopWindow)
        .method("closeAllWindows", &Root::closeAllWindows)
        .method("closeAllExceptModals", &Root::closeAllExceptModals)
        .method("hasModalWindow", &Root::hasModalWindow)
        .method("showModalWait", &Root::showModalWait)
        .method("closeModalWait", &Root::closeModalWait)
        .property("modalWaiting", &Root::modalWaiting)
        .method("showPopup",
                [](Root& r, Object* popup, Object* target, Direction dir) {
                    // Scripts may leave the direction out, which means Auto.
                    r.showPopup(popup, target, dir.valueOr(PopupDirection::Auto));
                })
        .method("togglePopup",
                [](Root& r, Object* popup, Object* target, Direction dir) {
                    r.togglePopup(popup, target, dir.valueOr(PopupDirection::Auto));
                })
        .method("hidePopup", &Root::hidePopup)
        .method("hasAnyPopup", &Root::hasAnyPopup)
        .method("isPopupShowing", &Root::isPopupShowing)
        .property("soundVolume", &Root::soundVolume, &Root::setSoundVolume)
        .property("soundEnabled", &Root::soundEnabled, &Root::setSoundEnabled)
        .method("playOneShotSound",
                [](Root& r, std::string url, ScriptOptional<float> volume) {
                    return r.playOneShotSound(url, volume.valueOr(1));
                })
        .method("stopOneShotSound", &Root::stopOneShotSound);
}

}  // namespace uikit
