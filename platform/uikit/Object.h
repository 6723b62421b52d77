#pragma once

#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Lifetime.h"
#include "engine/Object.h"
#include "uikit/EventListener.h"
#include "uikit/Types.h"

namespace pugi {
class xml_node;
}

namespace uikit {

class Component;
class Controller;
class Group;
class Root;
class Relations;
struct PackageItem;
class Object;
namespace detail {
class Runtime;
class Builder;
struct RuntimeState;
void setOnStage(Object* o, bool on);
}  // namespace detail

// Weak handle to a toolkit object: reads as none once the object is disposed.
template <class T>
using Ref = engine::Ref<T>;

// Base of everything in a UI tree. Positions are in the parent's coordinates
// (pixels, y down), x/y the top-left corner (or the pivot with an anchor pivot).
// A component owns its children: disposing it disposes them. Objects are made
// with uikit::create<T>() or from package items; until added to a parent or
// disposed they are kept by the toolkit.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // --- identity ---
    // The id of the display-list entry it was built from ("n3"), or a generated "_<n>".
    const std::string& id() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    virtual ObjectType type() const = 0;
    // The package item it was built from, none for objects made in code.
    const PackageItem* packageItem() const { return item_.get(); }
    std::string resourceURL() const;
    template <class T>
    T* as() {
        return dynamic_cast<T*>(this);
    }

    // --- lifetime ---
    std::weak_ptr<const void> aliveToken() const { return alive_.token(); }
    bool isDisposed() const { return disposed_; }
    // Removes the object from its parent, disposes its children, drops its
    // relations and handlers; handles read as none from then on.
    virtual void dispose();

    // --- geometry ---
    float x() const { return x_; }
    float y() const { return y_; }
    void setX(float v) { setXY(v, y_); }
    void setY(float v) { setXY(x_, v); }
    void setXY(float x, float y);
    Vec2 position() const { return {x_, y_}; }
    float width() const { return width_; }
    float height() const { return height_; }
    void setWidth(float w) { setSize(w, height_); }
    void setHeight(float h) { setSize(width_, h); }
    void setSize(float w, float h);
    Vec2 size() const { return {width_, height_}; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScale(float sx, float sy);
    void setScaleX(float s) { setScale(s, scaleY_); }
    void setScaleY(float s) { setScale(scaleX_, s); }
    // Width and height after scaling.
    float actualWidth() const { return width_ * scaleX_; }
    float actualHeight() const { return height_ * scaleY_; }
    float pivotX() const { return pivotX_; }
    float pivotY() const { return pivotY_; }
    bool pivotAsAnchor() const { return pivotAsAnchor_; }
    // Pivot as a fraction of the size; with asAnchor the position names the pivot point.
    void setPivot(float px, float py, bool asAnchor = false);
    float rotation() const { return rotation_; }  // degrees, clockwise
    void setRotation(float degrees) { rotation_ = degrees; }
    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
    bool visible() const { return visible_; }
    void setVisible(bool v);
    bool touchable() const { return touchable_; }
    void setTouchable(bool v) { touchable_ = v; }
    bool grayed() const { return grayed_; }
    virtual void setGrayed(bool v) { grayed_ = v; }
    // Enabled: not grayed and touchable.
    bool enabled() const { return !grayed_ && touchable_; }
    virtual void setEnabled(bool v);
    // Moves the object to the middle of its parent (of the root when it has none);
    // with restraint it stays there when the parent is resized.
    void center(bool restraint = false);

    // --- hierarchy ---
    Component* parent() const { return parent_; }
    void removeFromParent();
    // On a root (the stage) through its parents.
    bool onStage() const { return onStage_; }
    // The root it is shown on, none while off stage.
    Root* root() const;
    Group* group() const { return group_; }
    void setGroup(Group* g);
    // Visible, shown by its controller page (display gear) and its group (if any)
    // is too: what hit tests and input use.
    bool internalVisible() const;
    // Shows the object only while the parent's controller is on one of pages.
    void setDisplayGear(Controller* controller, std::vector<int> pages);

    // --- data slot ---
    const std::any& data() const { return data_; }
    void setData(std::any d) { data_ = std::move(d); }

    // --- coordinates ---
    Vec2 localToParent(Vec2 p) const;
    Vec2 parentToLocal(Vec2 p) const;
    // Root coordinates: the design space of the root this object is in.
    Vec2 localToRoot(Vec2 p) const;
    Vec2 rootToLocal(Vec2 p) const;
    // Global coordinates: the screen (root coordinates times the content scale).
    Vec2 localToGlobal(Vec2 p) const;
    Vec2 globalToLocal(Vec2 p) const;
    Rect localToRoot(const Rect& r) const;
    // A point of this object in another object's coordinates (none: the root's).
    Vec2 transformPoint(Vec2 p, const Object* target) const;

    // --- relations ---
    void addRelation(Object* target, RelationType type, bool usePercent = false);
    void removeRelation(Object* target, RelationType type);
    void clearRelations();
    bool hasRelation(const Object* target, RelationType type) const;

    // --- events ---
    EventListener onClick{this, "onClick"};
    EventListener onTouchBegin{this, "onTouchBegin"};
    EventListener onTouchEnd{this, "onTouchEnd"};
    EventListener onAddedToStage{this, "onAddedToStage"};
    EventListener onRemovedFromStage{this, "onRemovedFromStage"};
    EventListener onSizeChanged{this, "onSizeChanged"};
    EventListener onPositionChanged{this, "onPositionChanged"};

    // Per-frame hook, called every frame while the object is on stage and has
    // asked for it with setFrameUpdates(true) (after the toolkit's timers and
    // animations, in the order the objects asked), so idle objects cost nothing.
    virtual void onUpdate() {}
    // Switches the hook on or off; a disposed object stays off.
    void setFrameUpdates(bool on);
    bool frameUpdates() const { return frameUpdates_; }

    // Hit test in local coordinates: the topmost touchable visible object under the point.
    virtual Object* hitTest(Vec2 local);
    bool containsObject(const Object* o) const;  // o is this or a descendant

    static void scriptBind(script::Binder<Object>& b);

protected:
    // Internal steps of the kinds; overriding classes call the base first.
    virtual void handleSizeChanged() {}
    virtual void handlePositionChanged() {}
    virtual void handleAddedToStage() {}
    virtual void handleRemovedFromStage() {}
    virtual void handleVisibleChanged() {}
    virtual void handleTouchBegin(EventContext&) {}
    virtual void handleTouchEnd(EventContext&) {}
    virtual void handleClick(EventContext&) {}
    // Build steps from a package: the item's own content, then the entry that placed it.
    virtual void constructFromResource() {}
    virtual void setupBeforeAdd(const pugi::xml_node& entry);
    virtual void setupAfterAdd(const pugi::xml_node& entry);

    // The base part of dispose: off the parent, relations, handlers, handles.
    // Overrides check isDisposed(), do their own part, then call their base's dispose.
    void finishDispose();
    void markDisposed() { disposed_ = true; }
    Rect bounds() const { return {x_, y_, width_, height_}; }

    std::shared_ptr<PackageItem> item_;

private:
    friend class Component;
    friend class Relations;
    friend class Root;
    friend class Group;
    friend class detail::Runtime;
    friend struct detail::RuntimeState;
    friend class detail::Builder;
    friend void detail::setOnStage(Object*, bool);

    void topLeft(float& x, float& y) const;
    void collectStage(bool on, std::vector<Object*>& changed);
    void detachQuietly();

    std::string id_;
    std::string name_;
    float x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    float scaleX_ = 1, scaleY_ = 1, pivotX_ = 0, pivotY_ = 0;
    float rotation_ = 0, alpha_ = 1;
    bool pivotAsAnchor_ = false;
    bool visible_ = true, touchable_ = true, grayed_ = false;
    bool disposed_ = false;
    bool onStage_ = false;
    bool owned_ = false;  // freed by the toolkit after dispose
    bool isRoot_ = false;
    bool frameUpdates_ = false;  // listed for onUpdate by the runtime
    Component* parent_ = nullptr;
    Group* group_ = nullptr;
    // Display gear: shown only on these pages of a controller of the parent.
    Controller* gearController_ = nullptr;
    std::vector<int> gearPages_;
    bool gearVisible_ = true;
    std::any data_;
    std::unique_ptr<Relations> relations_;
    std::vector<Object*> dependents_;  // objects whose relations target this one
    engine::Lifetime alive_;
    Object* prevLive_ = nullptr;
    Object* nextLive_ = nullptr;
};

namespace detail {
void adopt(Object* o);
// Puts o and its subtree on or off stage, firing the stage events of each.
void setOnStage(Object* o, bool on);
}  // namespace detail

// Makes an object kept by the toolkit until it is disposed.
template <class T, class... Args>
T* create(Args&&... args) {
    T* o = new T(std::forward<Args>(args)...);
    detail::adopt(o);
    return o;
}

}  // namespace uikit
