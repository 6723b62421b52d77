/*
 * Keeps an ordered list of raw child pointers and holds parent links, stage state and scroll
 * content in step with it. New children enter through addChildAt and leave through removeChildAt;
 * both end in childGeometryChanged, which runs the layout hook and then hands the content size to
 * the scroll pane. Building from a package item makes controllers first, then children, then
 * transitions, while constructing_ holds layout back until the end. Controllers report page
 * changes through handleControllerChanged, which updates the children geared to them. Hit testing
 * walks the same list from the top down.
 */
#include "uikit/Component.h"

#include <algorithm>
#include <string>

#include "engine/Debug.h"
#include "uikit/Builder.h"
#include "uikit/Controller.h"
#include "uikit/Group.h"
#include "uikit/PackageItem.h"
#include "uikit/Runtime.h"
#include "uikit/ScriptValues.h"
#include "uikit/ScrollPane.h"
#include "uikit/Transition.h"
#include "uikit/XmlUtil.h"

namespace uikit {

Component::Component() = default;

Component::~Component() {
    if (detail::Runtime::tearingDown()) return;
    // Destroyed without dispose: the children are the toolkit's and go with it.
    if (!isDisposed()) {
        // A child's dispose may change children_, so the loop walks a copy.
        auto kids = children_;
        for (Object* c : kids)
            c->dispose();
    }
}

void Component::dispose() {
    if (isDisposed()) return;
    // Marked before the children go: a nested dispose then returns at once, addChildAt takes no
    // new child, and childGeometryChanged skips its layout.
    markDisposed();
    detail::Runtime::DispatchGuard guard;
    // Transitions stop while the children still exist.
    for (auto& t : transitions_)
        t->stop(false, false);
    // A child's dispose may already have taken it out of the list, so it is popped only if it is
    // still the last one. Without that pop, a child that stayed in the list would keep this loop
    // running forever.
    while (!children_.empty()) {
        Object* c = children_.back();
        c->dispose();
        if (!children_.empty() && children_.back() == c) children_.pop_back();
    }
    finishDispose();
}

// --- children ---

Object* Component::addChild(Object* child) {
    // For a child that is already here, setChildIndex clamps this index to the last slot, so
    // adding it again brings it to the top.
    return addChildAt(child, numChildren());
}

Object* Component::addChildAt(Object* child, int index) {
    // These cases change nothing and hand child back, while a root or an ancestor gives null and a
    // logged error. A non-null result therefore does not prove that the child was added.
    if (!child || child == this || child->isDisposed() || isDisposed()) return child;
    if (child->isRoot_) {
        engine::Debug::LogError("uikit: a root cannot be the child of '" + name() + "'");
        return nullptr;
    }
    // Without this check the tree could contain a cycle, and a walk along the parent links would
    // never end.
    if (child->containsObject(this)) {
        engine::Debug::LogError("uikit: cannot add '" + child->name() + "' to its own descendant '" + name() +
                                "'");
        return nullptr;
    }
    // Only the order changes here: the parent and stage state stay, and no layout runs.
    if (child->parent_ == this) {
        setChildIndex(child, index);
        return child;
    }
    if (child->parent_) child->parent_->removeChild(child);
    if (child->isDisposed()) return child;  // a handler disposed it
    // Clamped only now, because handlers run by the removal above may have changed this list too.
    // With 3 children, index 10 becomes 3 and index -1 becomes 0.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    childGeometryChanged(child);
    // Comes last, so that whatever runs on entering the stage finds the child in the list with its
    // parent set.
    if (onStage()) detail::setOnStage(child, true);
    return child;
}

Object* Component::removeChild(Object* child, bool dispose) {
    int i = getChildIndex(child);
    return i >= 0 ? removeChildAt(i, dispose) : nullptr;
}

Object* Component::removeChildAt(int index, bool dispose) {
    if (index < 0 || index >= numChildren()) return nullptr;
    Object* child = children_[index];
    // The child leaves the list and loses its links before layout and stage handling run, so both
    // see it as detached.
    children_.erase(children_.begin() + index);
    child->parent_ = nullptr;
    child->group_ = nullptr;
    // The gear is bound to a controller whose page changes no longer reach this child. Without the
    // reset, a child hidden by its page would stay hidden under its next parent.
    if (child->gearController_) {
        child->gearController_ = nullptr;
        child->gearVisible_ = true;
    }
    childGeometryChanged(child);
    if (child->onStage()) detail::setOnStage(child, false);
    // Disposal is the last step, so with dispose set the caller gets back an object that is
    // already disposed.
    if (dispose) child->dispose();
    return child;
}

void Component::removeChildren(int begin, int end, bool dispose) {
    // A negative or too large end means the last child: with 5 children, both -1 and 9 become 4.
    // An empty list gives -1, and the loop does not run for begin 0.
    if (end < 0 || end >= numChildren()) end = numChildren() - 1;
    // Going from the top down keeps the indexes still to be visited from shifting. The size is
    // checked again on each round, since a removal can run handlers that shorten the list further.
    for (int i = end; i >= begin && i < numChildren(); --i)
        removeChildAt(i, dispose);
}

Object* Component::getChildAt(int index) const {
    return index >= 0 && index < numChildren() ? children_[index] : nullptr;
}

Object* Component::getChild(std::string_view name) const {
    // The search starts at the bottom, so of several children with the same name the lowest one is
    // found.
    for (Object* c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

Object* Component::getChildById(std::string_view id) const {
    for (Object* c : children_)
        if (c->id() == id) return c;
    return nullptr;
}

Object* Component::getChildByPath(std::string_view path) const {
    const Object* cur = this;
    size_t start = 0;
    while (true) {
        auto* comp = dynamic_cast<const Component*>(cur);
        if (!comp) return const_cast<Object*>(cur);
        // For "a.b" the first round looks up "a" and moves start to 2; the second finds no further
        // dot, looks up "b" and returns it. An empty path looks for a child with an empty name.
        size_t dot = path.find('.', start);
        std::string_view part =
            path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        cur = comp->getChild(part);
        if (!cur) return nullptr;
        if (dot == std::string_view::npos) return const_cast<Object*>(cur);
        start = dot + 1;
    }
}

int Component::getChildIndex(const Object* child) const {
    // From the top: a dispose removes its children last first, each in one step.
    auto it = std::find(children_.rbegin(), children_.rend(), child);
    // The distance to rend() is the forward index plus one: of 4 children, the last gives 4 - 1 =
    // 3 and the first gives 1 - 1 = 0.
    return it == children_.rend() ? -1 : static_cast<int>(children_.rend() - it) - 1;
}

void Component::setChildIndex(Object* child, int index) {
    int old = getChildIndex(child);
    if (old < 0) return;
    index = std::clamp(index, 0, numChildren() - 1);
    if (index == old) return;
    // The index counts positions after the move, because the child is taken out first: moving a to
    // 2 in a, b, c gives b, c, a.
    children_.erase(children_.begin() + old);
    children_.insert(children_.begin() + index, child);
}

void Component::swapChildren(Object* a, Object* b) {
    // An object that is not a child here has index -1, which makes swapChildrenAt do nothing.
    swapChildrenAt(getChildIndex(a), getChildIndex(b));
}

void Component::swapChildrenAt(int a, int b) {
    if (a < 0 || b < 0 || a >= numChildren() || b >= numChildren()) return;
    std::swap(children_[a], children_[b]);
}

// --- controllers and transitions ---

Controller* Component::getController(std::string_view name) const {
    for (auto& c : controllers_)
        if (c->name() == name) return c.get();
    return nullptr;
}

Controller* Component::getControllerAt(int index) const {
    return index >= 0 && index < numControllers() ? controllers_[index].get() : nullptr;
}

Controller* Component::addController(std::string name, const std::vector<std::string>& pageNames) {
    auto c = std::make_unique<Controller>(this, std::move(name));
    for (auto& p : pageNames)
        c->addPage(p);
    // No child can be geared to the new controller yet and nobody listens to it, so this first
    // selection has no visible effect. Without pages the selection stays at -1.
    if (c->pageCount() > 0) c->setSelectedIndex(0);
    controllers_.push_back(std::move(c));
    // The vector holds unique_ptrs, so the returned pointer stays valid when later controllers
    // make the vector grow.
    return controllers_.back().get();
}

Transition* Component::getTransition(std::string_view name) const {
    for (auto& t : transitions_)
        if (t->name() == name) return t.get();
    return nullptr;
}

Transition* Component::getTransitionAt(int index) const {
    return index >= 0 && index < numTransitions() ? transitions_[index].get() : nullptr;
}

Transition* Component::addTransition(std::string name) {
    transitions_.push_back(std::make_unique<Transition>(this, std::move(name)));
    return transitions_.back().get();
}

void Component::handleControllerChanged(Controller* c) {
    // Controller::setSelectedIndex calls this before its listeners, so the children already follow
    // the new page when onChanged runs.
    for (Object* child : children_)
        if (child->gearController_ == c) child->setDisplayGear(c, child->gearPages_);
}

// --- scrolling ---

ScrollPane* Component::setupScroll(ScrollType type, bool pageMode) {
    // A later call keeps the existing pane and ignores its own type and pageMode; only the content
    // size is refreshed.
    if (!scrollPane_) scrollPane_ = std::make_unique<ScrollPane>(this, type, pageMode);
    updateScrollContent();
    return scrollPane_.get();
}

Rect Component::childrenBounds() const {
    if (children_.empty()) return {};
    // The limits start inverted, so the first child replaces all four of them.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (Object* c : children_) {
        float x = c->x(), y = c->y();
        // With the pivot as anchor, x and y name the pivot point rather than the top left corner:
        // x 100, pivotX 0.5 and width 40 give a left edge of 80.
        if (c->pivotAsAnchor()) {
            x -= c->pivotX() * c->width();
            y -= c->pivotY() * c->height();
        }
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x + c->actualWidth());
        maxY = std::max(maxY, y + c->actualHeight());
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Vec2 Component::contentSize() const {
    Rect b = childrenBounds();
    // Measured from the origin, not from the leftmost child: children spanning -10 to 40 give a
    // width of 40. Children wholly at negative coordinates give 0.
    return {std::max(0.0f, b.xMax()), std::max(0.0f, b.yMax())};
}

Vec2 Component::contentOffset() const {
    return scrollPane_ ? Vec2{-scrollPane_->posX(), -scrollPane_->posY()} : Vec2{0, 0};
}

void Component::updateScrollContent() {
    // Calls during construction are dropped, which is why constructFromResource calls this again
    // once constructing_ is cleared.
    if (!scrollPane_ || constructing_ || isDisposed() || deferContentUpdate()) return;
    Vec2 s = contentSize();
    scrollPane_->setContentSize(s.x, s.y);
}

void Component::childGeometryChanged(Object*) {
    // A component being disposed loses every child: laying out after each would be quadratic.
    if (constructing_ || isDisposed()) return;
    // Layout comes first because it may move or resize children, and the scroll content is
    // measured from their final places.
    handleChildrenChanged();
    updateScrollContent();
}

void Component::handleSizeChanged() {
    updateScrollContent();
}

void Component::handleAddedToStage() {
    for (auto& t : transitions_)
        t->ownerAddedToStage();
}

void Component::handleRemovedFromStage() {
    for (auto& t : transitions_)
        t->ownerRemovedFromStage();
}

Object* Component::hitTest(Vec2 local) {
    const bool inside = Rect{0, 0, width(), height()}.contains(local);
    // Tested before the children, so a child reaching outside the clip area cannot be hit there.
    if (clipping() && !clipArea().contains(local)) return nullptr;
    // The last child lies on top, so it is asked first and the first hit wins. An invisible or
    // untouchable child is skipped together with its whole subtree.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        Object* c = *it;
        if (!c->internalVisible() || !c->touchable()) continue;
        if (Object* hit = c->hitTest(c->parentToLocal(local))) return hit;
    }
    // The component's own rectangle matters only here: without clipping, a child lying outside it
    // can still be hit.
    return opaque_ && inside ? this : nullptr;
}

// --- building ---

void Component::constructFromResource() {
    using namespace detail;
    if (!item_ || item_->type != ItemType::Component || !item_->xml) return;
    const pugi::xml_node x = item_->xml;
    constructing_ = true;
    setSize(item_->width, item_->height);

    // Controllers are made before the children, so they exist when the children's set-up runs.
    for (auto cx : x.children("controller")) {
        std::vector<std::string> pages;
        for (auto p : cx.children("page"))
            pages.push_back(attrStr(p, "name"));
        Controller* c = addController(attrStr(cx, "name"), pages);
        // addController has already selected page 0 if there are pages. Without a "selected"
        // attribute the fallback equals the current selection, and the call changes nothing.
        c->setSelectedIndex(attrInt(cx, "selected", c->pageCount() > 0 ? 0 : -1));
    }

    std::vector<std::pair<Object*, pugi::xml_node>> built;
    int index = 0;
    for (auto e : x.children()) {
        if (!Builder::isDisplayElement(e.name())) continue;
        // The counter advances even when createChild yields nothing, so fallback ids follow the
        // position in the XML: if the second of three elements fails, the third is still "n2".
        const int n = index++;
        Object* child = Builder::createChild(e, *item_);
        if (!child) continue;
        child->id_ = attrStr(e, "id", "n" + std::to_string(n));
        child->setupBeforeAdd(e);
        addChild(child);
        built.emplace_back(child, e);
    }
    // A second pass is needed because a child may name a group that comes later in the XML. An id
    // that is unknown or belongs to something other than a Group leaves the child ungrouped.
    for (auto& [child, e] : built) {
        if (auto g = e.attribute("group"))
            if (auto* grp = dynamic_cast<Group*>(getChildById(g.value()))) child->setGroup(grp);
        child->setupAfterAdd(e);
    }

    auto overflow = attrEnum(x, "overflow", OverflowType::Visible, parseOverflow);
    // Only Hidden needs the flag, since clipping() already answers true once a scroll pane exists.
    if (overflow == OverflowType::Hidden) clipping_ = true;
    opaque_ = attrBool(x, "opaque", true);

    for (auto tx : x.children("transition"))
        addTransition(attrStr(tx, "name"))->setup(tx);

    constructExtension(x);
    // Must be cleared before setupScroll, whose content update would otherwise return early. The
    // update further down also serves a pane made while updates were held back.
    constructing_ = false;
    if (overflow == OverflowType::Scroll)
        setupScroll(attrEnum(x, "scroll", ScrollType::Vertical, parseScroll), attrBool(x, "pageMode", false));
    updateScrollContent();
    onConstruct();
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::Component);

// Optional script arguments fall back to the defaults of the C++ declarations: dispose false,
// begin 0, end -1 and pageMode false.
void Component::scriptBind(script::Binder<Component>& b) {
    using detail::ScriptOptional;
    b.name("uikit.Component")
        .base<Object>()
        .function("create", [] { return create<Component>(); })
        .method("addChild", &Component::addChild)
        .method("addChildAt", &Component::addChildAt)
        .method("removeChild",
                [](Component& c, Object* child, ScriptOptional<bool> dispose) {
                    return c.removeChild(child, dispose.valueOr(false));
                })
        .method("removeChildAt",
                [](Component& c, int index, ScriptOptional<bool> dispose) {
                    return c.removeChildAt(index, dispose.valueOr(false));
                })
        .method("removeChildren",
                [](Component& c, ScriptOptional<int> begin, ScriptOptional<int> end,
                   ScriptOptional<bool> dispose) {
                    c.removeChildren(begin.valueOr(0), end.valueOr(-1), dispose.valueOr(false));
                })
        .method("getChildAt", &Component::getChildAt)
        .method("getChild", [](Component& c, std::string_view name) { return c.getChild(name); })
        .method("getChildById", &Component::getChildById)
        .method("getChildByPath", &Component::getChildByPath)
        .method("getChildIndex", &Component::getChildIndex)
        .method("setChildIndex", &Component::setChildIndex)
        .method("swapChildren", &Component::swapChildren)
        .method("swapChildrenAt", &Component::swapChildrenAt)
        .property("numChildren", &Component::numChildren)
        .property("children", &Component::children)
        .method("getController", &Component::getController)
        .method("getControllerAt", &Component::getControllerAt)
        .property("numControllers", &Component::numControllers)
        .method("addController",
                [](Component& c, std::string name, std::vector<std::string> pages) {
                    return c.addController(std::move(name), pages);
                })
        .method("getTransition", &Component::getTransition)
        .method("getTransitionAt", &Component::getTransitionAt)
        .property("numTransitions", &Component::numTransitions)
        .property("clipping", &Component::clipping, &Component::setClipping)
        .property("hasClipRect", &Component::hasClipRect)
        .property("clipRect", &Component::clipRect)
        .method("setClipRect",
                [](Component& c, float x, float y, float w, float h) {
                    c.setClipRect(Rect{x, y, w, h});
                })
        .method("clearClipRect", &Component::clearClipRect)
        .property("opaque", &Component::opaque, &Component::setOpaque)
        .property("scrollPane", &Component::scrollPane)
        .method("setupScroll",
                [](Component& c, ScrollType type, ScriptOptional<bool> pageMode) {
                    return c.setupScroll(type, pageMode.valueOr(false));
                })
        .method("invalidateBatchingState", &Component::invalidateBatchingState);
}

}  // namespace uikit
