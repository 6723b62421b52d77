/*
 * Gives every display object its place in the tree, its geometry, its lifetime and its setup from
 * XML. A move or resize stores the new values, runs the object's own handler, lets dependent
 * objects adjust, tells the parent and fires the event last, so listeners see a settled layout.
 * Coordinate conversions are chained from localToParent and parentToLocal, one tree level at a
 * time. Disposal cuts the links to parent, relations and listeners before the object is handed to
 * the runtime.
 */
#include "uikit/Object.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "uikit/Component.h"
#include "uikit/Controller.h"
#include "uikit/Group.h"
#include "uikit/PackageItem.h"
#include "uikit/Relations.h"
#include "uikit/Root.h"
#include "uikit/Runtime.h"
#include "uikit/ScriptValues.h"
#include "uikit/XmlUtil.h"

namespace uikit {

namespace {
// Source of the ids "_1", "_2" and so on that new objects start with.
int nextGeneratedId = 1;
}

namespace detail {

void adopt(Object* o) {
    Runtime::adopt(o);
}

// Works in two passes: first the flags of the whole subtree are switched, then the handlers run. A
// handler therefore finds onStage already right for its parents and children, and may change the
// tree without disturbing the walk.
void setOnStage(Object* o, bool on) {
    std::vector<Object*> changed;
    o->collectStage(on, changed);
    // During a reset the flags still change, but no handler or event runs.
    if (Runtime::resetting()) return;
    Runtime::DispatchGuard guard;
    for (Object* c : changed) {
        if (c->onStage_ != on) continue;  // a handler moved it again
        if (on) {
            c->handleAddedToStage();
            c->onAddedToStage.call();
        } else {
            c->handleRemovedFromStage();
            c->onRemovedFromStage.call();
        }
    }
}

}  // namespace detail

Object::Object() : id_("_" + std::to_string(nextGeneratedId++)) {
    detail::Runtime::link(this);
}

// A disposed object has already cut its links, so the quiet detach is for one destroyed without
// dispose. Unlinking from the runtime is needed either way, as the constructor linked it.
Object::~Object() {
    if (!detail::Runtime::tearingDown() && !disposed_) detachQuietly();
    detail::Runtime::unlink(this);
}

void Object::detachQuietly() {
    // Destroyed without dispose (an object the toolkit does not own): leave no
    // pointer behind, fire nothing.
    if (parent_) std::erase(parent_->children_, this);
    parent_ = nullptr;
    relations_.reset();
    // dependents_ holds the objects whose relations point at this one. The loop uses a copy, so it
    // stays valid if removeTarget changes the list.
    auto deps = dependents_;
    for (Object* d : deps)
        if (d->relations_) d->relations_->removeTarget(this);
    alive_.end();
}

std::string Object::resourceURL() const {
    return item_ ? item_->url() : std::string();
}

// The flag is raised before the work starts, so a second call, even one made from within
// finishDispose, returns at once.
void Object::dispose() {
    if (disposed_) return;
    disposed_ = true;
    finishDispose();
}

// The order matters: the object leaves its parent while its listeners are still attached, then
// relations are cut in both directions, then the listeners are cleared. Handing it to
// Runtime::bury comes last, when nothing here needs the object any more.
void Object::finishDispose() {
    disposed_ = true;
    detail::Runtime::DispatchGuard guard;
    if (parent_) parent_->removeChild(this);
    clearRelations();
    auto deps = dependents_;
    for (Object* d : deps)
        if (d->relations_) d->relations_->removeTarget(this);
    dependents_.clear();
    group_ = nullptr;
    gearController_ = nullptr;
    for (EventListener* e : {&onClick, &onTouchBegin, &onTouchEnd, &onAddedToStage, &onRemovedFromStage,
                             &onSizeChanged, &onPositionChanged})
        e->clear();
    setFrameUpdates(false);
    alive_.end();
    detail::Runtime::bury(this);
}

void Object::setFrameUpdates(bool on) {
    // A disposed object can't be switched on again, but switching off still passes, which
    // finishDispose relies on since it runs with disposed_ already set.
    if (on == frameUpdates_ || (on && disposed_)) return;
    frameUpdates_ = on;
    if (on)
        detail::Runtime::addFrameUpdate(this);
    else
        detail::Runtime::removeFrameUpdate(this);
}

void Object::setXY(float x, float y) {
    // An unchanged position ends here without notice, which also lets objects that react to each
    // other come to rest once their values settle.
    if (x == x_ && y == y_) return;
    x_ = x;
    y_ = y;
    handlePositionChanged();
    if (!dependents_.empty()) {
        // Iterates over a copy because a dependent that reacts may add or remove relations and so
        // change dependents_.
        auto deps = dependents_;
        for (Object* d : deps)
            if (d->relations_) d->relations_->targetChanged(this);
    }
    if (parent_) parent_->childGeometryChanged(this);
    onPositionChanged.call();
}

void Object::setSize(float w, float h) {
    // Negative sizes become 0 before the comparison, so setSize(-5, 0) on an object of size 0 by 0
    // counts as no change and fires nothing.
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    handleSizeChanged();
    if (!dependents_.empty()) {
        auto deps = dependents_;
        for (Object* d : deps)
            if (d->relations_) d->relations_->targetChanged(this);
    }
    if (parent_) parent_->childGeometryChanged(this);
    onSizeChanged.call();
}

// Unlike setXY and setSize, this tells neither dependents nor the parent, and fires no event.
void Object::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}

// x_ and y_ stay as they are. With asAnchor they now name the pivot point instead of the top left
// corner, so the object can shift on screen.
void Object::setPivot(float px, float py, bool asAnchor) {
    pivotX_ = px;
    pivotY_ = py;
    pivotAsAnchor_ = asAnchor;
}

void Object::setVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    handleVisibleChanged();
}

void Object::setEnabled(bool v) {
    setGrayed(!v);
    setTouchable(v);
}

void Object::center(bool restraint) {
    Object* target = parent_;
    if (!target) target = Root::inst();
    // Rounds down to whole units: an object 101 wide in a parent 300 wide goes to 99, not 99.5.
    setXY(std::floor((target->width() - width_) / 2), std::floor((target->height() - height_) / 2));
    // Without restraint the centering is done once; the two relations tie the object to the
    // target's center from then on.
    if (restraint) {
        addRelation(target, RelationType::CenterCenter);
        addRelation(target, RelationType::MiddleMiddle);
    }
}

void Object::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

// Gives null off stage, even when the object still has a chain of parents. The cast relies on
// isRoot_ being set on Root objects alone.
Root* Object::root() const {
    if (!onStage_) return nullptr;
    const Object* o = this;
    while (o && !o->isRoot_)
        o = o->parent_;
    return o ? static_cast<Root*>(const_cast<Object*>(o)) : nullptr;
}

void Object::setGroup(Group* g) {
    group_ = g;
}

// Combines the object's own flag, its gear and its group, which may itself sit in a group. The
// visibility of parents is not looked at.
bool Object::internalVisible() const {
    return visible_ && gearVisible_ && (!group_ || group_->internalVisible());
}

void Object::setDisplayGear(Controller* controller, std::vector<int> pages) {
    gearController_ = controller;
    gearPages_ = std::move(pages);
    // Without a controller the gear has no say and the object shows. With a controller and an
    // empty page list it is hidden.
    gearVisible_ = !controller || std::find(gearPages_.begin(), gearPages_.end(),
                                            controller->selectedIndex()) != gearPages_.end();
}

// Records just the objects whose flag really flips, parents ahead of their children, and
// setOnStage notifies in that order. It goes down into the children even if this object's own flag
// was already right.
void Object::collectStage(bool on, std::vector<Object*>& changed) {
    if (onStage_ != on) {
        onStage_ = on;
        changed.push_back(this);
    }
    if (auto* c = dynamic_cast<Component*>(this))
        for (Object* child : c->children_)
            child->collectStage(on, changed);
}

// The walk starts at the object itself, so an object contains itself; null gives false.
bool Object::containsObject(const Object* o) const {
    for (; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

// Expects a point already converted to local space, so scale and rotation play no part. Visibility
// and touchability are not tested here.
Object* Object::hitTest(Vec2 local) {
    return Rect{0, 0, width_, height_}.contains(local) ? this : nullptr;
}

// --- coordinates ---

void Object::topLeft(float& x, float& y) const {
    x = x_;
    y = y_;
    // With x_ at 100, a width of 80 and pivotX_ at 0.5, an anchored object has its left edge at
    // 60.
    if (pivotAsAnchor_) {
        x -= pivotX_ * width_;
        y -= pivotY_ * height_;
    }
}

// Scales around the pivot, then rotates around it, then moves to the parent's space. For an
// unrotated object of 100 by 50 at (10, 20) with pivot 0.5, 0.5 and scale 2, the local point (0,
// 0) becomes (-50, -25) from the pivot, (-100, -50) scaled, and (-40, -5) in the parent.
Vec2 Object::localToParent(Vec2 p) const {
    const float px = pivotX_ * width_, py = pivotY_ * height_;
    float lx = (p.x - px) * scaleX_, ly = (p.y - py) * scaleY_;
    if (rotation_ != 0) {
        const float r = rotation_ * std::numbers::pi_v<float> / 180;
        const float c = std::cos(r), s = std::sin(r);
        const float rx = lx * c - ly * s, ry = lx * s + ly * c;
        lx = rx;
        ly = ry;
    }
    float tx, ty;
    topLeft(tx, ty);
    Vec2 out{tx + px + lx, ty + py + ly};
    if (parent_) out = out + parent_->contentOffset();
    return out;
}

// Undoes localToParent step by step in the opposite order, so a change to one must be mirrored in
// the other. In the example there, (-40, -5) is (-100, -50) from the pivot, (-50, -25) unscaled,
// and (0, 0) again.
Vec2 Object::parentToLocal(Vec2 p) const {
    if (parent_) p = p - parent_->contentOffset();
    const float px = pivotX_ * width_, py = pivotY_ * height_;
    float tx, ty;
    topLeft(tx, ty);
    float lx = p.x - tx - px, ly = p.y - ty - py;
    if (rotation_ != 0) {
        const float r = -rotation_ * std::numbers::pi_v<float> / 180;
        const float c = std::cos(r), s = std::sin(r);
        const float rx = lx * c - ly * s, ry = lx * s + ly * c;
        lx = rx;
        ly = ry;
    }
    // A scale of 0 can't be undone, so on that axis every point falls on the pivot instead of
    // dividing by zero.
    lx = scaleX_ != 0 ? lx / scaleX_ : 0;
    ly = scaleY_ != 0 ? ly / scaleY_ : 0;
    return {lx + px, ly + py};
}

Vec2 Object::localToRoot(Vec2 p) const {
    // Stops before the root, so the root's own transform is left out; localToGlobal adds it. For
    // an object without a root the result is in the space above its topmost ancestor.
    for (const Object* o = this; o && !o->isRoot_; o = o->parent_)
        p = o->localToParent(p);
    return p;
}

Vec2 Object::rootToLocal(Vec2 p) const {
    std::vector<const Object*> chain;
    for (const Object* o = this; o && !o->isRoot_; o = o->parent_)
        chain.push_back(o);
    // The chain was gathered from the object upwards, but the conversion has to start at the
    // outermost ancestor, so it is read backwards.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = (*it)->parentToLocal(p);
    return p;
}

Vec2 Object::localToGlobal(Vec2 p) const {
    p = localToRoot(p);
    if (isRoot_) return localToParent(p);
    // Without a root above the object, the point stays as localToRoot gave it.
    for (const Object* o = parent_; o; o = o->parent_)
        if (o->isRoot_) return o->localToParent(p);
    return p;
}

Vec2 Object::globalToLocal(Vec2 p) const {
    const Object* r = this;
    while (r && !r->isRoot_)
        r = r->parent_;
    // The root's own transform comes off first, the reverse of localToGlobal, where it is applied
    // last.
    if (r) p = r->parentToLocal(p);
    if (isRoot_) return p;
    return rootToLocal(p);
}

// Returns the upright box around the four converted corners. All four are needed because rotation
// or a negative scale can make any of them the extreme one: a square of side 100 turned by 45
// degrees gives a box about 141 wide.
Rect Object::localToRoot(const Rect& r) const {
    Vec2 pts[4] = {localToRoot(Vec2{r.x, r.y}), localToRoot(Vec2{r.xMax(), r.y}),
                   localToRoot(Vec2{r.x, r.yMax()}), localToRoot(Vec2{r.xMax(), r.yMax()})};
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (auto& p : pts) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Goes through root space, so the two objects need not be related; a null target leaves the point
// in root space.
Vec2 Object::transformPoint(Vec2 p, const Object* target) const {
    Vec2 r = localToRoot(p);
    return target ? target->rootToLocal(r) : r;
}

// --- relations ---

void Object::addRelation(Object* target, RelationType type, bool usePercent) {
    // A missing target, the object itself or a disposed partner is ignored without an error.
    if (!target || target == this || disposed_ || target->disposed_) return;
    // Relations are created on first use, which is why the other methods test the pointer.
    if (!relations_) relations_ = std::make_unique<Relations>(this);
    relations_->add(target, type, usePercent);
}

void Object::removeRelation(Object* target, RelationType type) {
    if (relations_) relations_->remove(target, type);
}

void Object::clearRelations() {
    if (relations_) relations_->clear();
}

bool Object::hasRelation(const Object* target, RelationType type) const {
    return relations_ && relations_->contains(target, type);
}

// --- building ---

void Object::setupBeforeAdd(const pugi::xml_node& e) {
    using namespace detail;
    name_ = attrStr(e, "name", id_);
    // A missing width or height keeps the present size, such as one taken from the package item,
    // while a missing position or scale falls back to its default.
    float w = attrFloat(e, "width", width_), h = attrFloat(e, "height", height_);
    setXY(attrFloat(e, "x", 0), attrFloat(e, "y", 0));
    setSize(w, h);
    setScale(attrFloat(e, "scaleX", 1), attrFloat(e, "scaleY", 1));
    setPivot(attrFloat(e, "pivotX", 0), attrFloat(e, "pivotY", 0), attrBool(e, "anchor", false));
    rotation_ = attrFloat(e, "rotation", 0);
    setAlpha(attrFloat(e, "alpha", 1));
    // Written straight to the field, so handleVisibleChanged does not run during setup.
    visible_ = attrBool(e, "visible", true);
    touchable_ = attrBool(e, "touchable", true);
    if (attrBool(e, "grayed", false)) setGrayed(true);
}

void Object::setupAfterAdd(const pugi::xml_node& e) {
    using namespace detail;
    // Relations and gears name siblings and controllers of the parent, so they can be resolved
    // only once the object has one.
    if (!parent_) return;
    for (auto rel : e.children("relation")) {
        std::string target = attrStr(rel, "target");
        // An empty target means the parent. Other targets are looked up by id first and then by
        // name, and a relation whose target is not found is skipped.
        Object* t = target.empty() ? static_cast<Object*>(parent_) : parent_->getChildById(target);
        if (!t) t = parent_->getChild(target);
        if (!t) continue;
        bool percent = attrBool(rel, "percent", false);
        for (auto& side : splitList(attrStr(rel, "sides")))
            if (auto type = parseRelation(side)) addRelation(t, *type, percent);
    }
    if (auto gear = e.child("gear")) {
        Controller* c = parent_->getController(attrStr(gear, "controller"));
        auto pages = parseIntList(attrStr(gear, "pages"));
        // The gear is applied only if the controller exists and the page list parses; otherwise
        // the object keeps the gear state it had.
        if (c && pages) setDisplayGear(c, *pages);
    }
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::Object);

// Arguments that scripts may leave out are taken as ScriptOptional and given their defaults here.
// localToRoot needs a lambda to pick the point overload over the one for rectangles. The event
// properties return pointers to the object's own listeners, not copies.
void Object::scriptBind(script::Binder<Object>& b) {
    using detail::ScriptOptional;
    b.name("uikit.Object")
        .property("id", &Object::id)
        .property("name", &Object::name, &Object::setName)
        .property("type", &Object::type)
        .property("resourceURL", &Object::resourceURL)
        .method("isDisposed", &Object::isDisposed)
        .method("dispose", &Object::dispose)
        .property("x", &Object::x, &Object::setX)
        .property("y", &Object::y, &Object::setY)
        .method("setXY", &Object::setXY)
        .property("width", &Object::width, &Object::setWidth)
        .property("height", &Object::height, &Object::setHeight)
        .method("setSize", &Object::setSize)
        .property("scaleX", &Object::scaleX, &Object::setScaleX)
        .property("scaleY", &Object::scaleY, &Object::setScaleY)
        .method("setScale", &Object::setScale)
        .property("actualWidth", &Object::actualWidth)
        .property("actualHeight", &Object::actualHeight)
        .property("pivotX", &Object::pivotX)
        .property("pivotY", &Object::pivotY)
        .property("pivotAsAnchor", &Object::pivotAsAnchor)
        .method("setPivot",
                [](Object& o, float px, float py, ScriptOptional<bool> asAnchor) {
                    o.setPivot(px, py, asAnchor.valueOr(false));
                })
        .property("rotation", &Object::rotation, &Object::setRotation)
        .property("alpha", &Object::alpha, &Object::setAlpha)
        .property("visible", &Object::visible, &Object::setVisible)
        .property("touchable", &Object::touchable, &Object::setTouchable)
        .property("grayed", &Object::grayed, &Object::setGrayed)
        .property("enabled", &Object::enabled, &Object::setEnabled)
        .method("center",
                [](Object& o, ScriptOptional<bool> restraint) { o.center(restraint.valueOr(false)); })
        .property("parent", &Object::parent)
        .method("removeFromParent", &Object::removeFromParent)
        .property("onStage", &Object::onStage)
        .property("root", &Object::root)
        .property("internalVisible", &Object::internalVisible)
        .method("containsObject", &Object::containsObject)
        .method("localToParent", &Object::localToParent)
        .method("parentToLocal", &Object::parentToLocal)
        .method("localToRoot", [](Object& o, Vec2 p) { return o.localToRoot(p); })
        .method("rootToLocal", &Object::rootToLocal)
        .method("localToGlobal", &Object::localToGlobal)
        .method("globalToLocal", &Object::globalToLocal)
        .method("transformPoint", &Object::transformPoint)
        .method("addRelation",
                [](Object& o, Object* target, RelationType type, ScriptOptional<bool> usePercent) {
                    o.addRelation(target, type, usePercent.valueOr(false));
                })
        .method("removeRelation", &Object::removeRelation)
        .method("clearRelations", &Object::clearRelations)
        .method("hasRelation", &Object::hasRelation)
        .property("onClick", [](Object& o) { return &o.onClick; })
        .property("onTouchBegin", [](Object& o) { return &o.onTouchBegin; })
        .property("onTouchEnd", [](Object& o) { return &o.onTouchEnd; })
        .property("onAddedToStage", [](Object& o) { return &o.onAddedToStage; })
        .property("onRemovedFromStage", [](Object& o) { return &o.onRemovedFromStage; })
        .property("onSizeChanged", [](Object& o) { return &o.onSizeChanged; })
        .property("onPositionChanged", [](Object& o) { return &o.onPositionChanged; });
}

}  // namespace uikit
