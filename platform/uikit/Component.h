#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "uikit/Object.h"

namespace uikit {

class Controller;
class Transition;
class ScrollPane;

// A container of children with controllers and transitions. Child 0 is at the
// bottom, the last child on top.
class Component : public Object {
public:
    Component();
    ~Component() override;
    ObjectType type() const override { return ObjectType::Component; }
    void dispose() override;

    // --- children ---
    Object* addChild(Object* child);
    // Adds (or moves) child at index; a child of another parent is moved here.
    virtual Object* addChildAt(Object* child, int index);
    Object* removeChild(Object* child, bool dispose = false);
    virtual Object* removeChildAt(int index, bool dispose = false);
    void removeChildren(int begin = 0, int end = -1, bool dispose = false);
    Object* getChildAt(int index) const;
    Object* getChild(std::string_view name) const;
    template <class T>
    T* getChild(std::string_view name) const {
        return dynamic_cast<T*>(getChild(name));
    }
    Object* getChildById(std::string_view id) const;
    // "a.b.c": child c of child b of child a; stops at the first object that is
    // not a component (and answers it), none when a name is not found.
    Object* getChildByPath(std::string_view path) const;
    int getChildIndex(const Object* child) const;
    void setChildIndex(Object* child, int index);
    void swapChildren(Object* a, Object* b);
    void swapChildrenAt(int a, int b);
    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<Object*>& children() const { return children_; }

    // --- controllers and transitions ---
    Controller* getController(std::string_view name) const;
    Controller* getControllerAt(int index) const;
    int numControllers() const { return static_cast<int>(controllers_.size()); }
    Controller* addController(std::string name, const std::vector<std::string>& pageNames);
    Transition* getTransition(std::string_view name) const;
    Transition* getTransitionAt(int index) const;
    int numTransitions() const { return static_cast<int>(transitions_.size()); }
    Transition* addTransition(std::string name);

    // --- clipping and scrolling ---
    // Children outside the component's rectangle are cut off (and take no input there).
    bool clipping() const { return clipping_ || hasClipRect_ || scrollPane_ != nullptr; }
    void setClipping(bool on) { clipping_ = on; }
    // A clip rectangle of its own (local coordinates) cuts there instead of at the component's
    // rectangle; setting one switches clipping on, clearing it leaves clipping() as it was before.
    bool hasClipRect() const { return hasClipRect_; }
    const Rect& clipRect() const { return clipRect_; }
    void setClipRect(const Rect& r) {
        clipRect_ = r;
        hasClipRect_ = true;
    }
    void clearClipRect() {
        clipRect_ = {};
        hasClipRect_ = false;
    }
    // Where clipping cuts, in local coordinates: the clip rectangle, else the component's rectangle.
    Rect clipArea() const { return hasClipRect_ ? clipRect_ : Rect{0, 0, width(), height()}; }
    // An opaque component takes input on its whole rectangle, not only on its children.
    bool opaque() const { return opaque_; }
    void setOpaque(bool on) { opaque_ = on; }
    ScrollPane* scrollPane() const { return scrollPane_.get(); }
    // Makes the component scroll its children (clipping them).
    ScrollPane* setupScroll(ScrollType type, bool pageMode = false);
    // The rectangle around all children, in the component's content coordinates.
    Rect childrenBounds() const;
    // Content coordinates to local: minus the scroll position.
    Vec2 contentOffset() const;

    // Asks for the component's draw batching to be worked out again. Nothing is
    // drawn, so this only counts the requests.
    void invalidateBatchingState() { ++batchingInvalidations_; }
    int batchingInvalidations() const { return batchingInvalidations_; }

    // Construction hook: runs once the component is built from its package item
    // (children, controllers, transitions and its kind's own parts are in place).
    virtual void onConstruct() {}

    Object* hitTest(Vec2 local) override;

    static void scriptBind(script::Binder<Component>& b);

protected:
    friend class Controller;
    friend class ScrollPane;
    void constructFromResource() override;
    // The kind's own set-up after the children are built (button, progress bar...).
    virtual void constructExtension(const pugi::xml_node& item) { (void)item; }
    void handleSizeChanged() override;
    void handleAddedToStage() override;
    void handleRemovedFromStage() override;
    virtual void handleControllerChanged(Controller* c);
    // A child was added, removed or resized (lists lay out again).
    virtual void handleChildrenChanged() {}
    // Scroll position changed (virtual lists refresh their rows).
    virtual void handleScrolled() {}
    // The size of what a scroll pane scrolls.
    virtual Vec2 contentSize() const;
    void updateScrollContent();
    // True while the content is being rebuilt (lists), so the scroll pane waits for the result.
    virtual bool deferContentUpdate() const { return false; }
    // A child moved or was resized.
    void childGeometryChanged(Object* child);

private:
    friend class Object;
    friend class detail::Builder;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::vector<std::unique_ptr<Transition>> transitions_;
    std::unique_ptr<ScrollPane> scrollPane_;
    bool clipping_ = false;
    bool hasClipRect_ = false;
    Rect clipRect_;
    bool opaque_ = true;
    bool constructing_ = false;
    int batchingInvalidations_ = 0;
};

}  // namespace uikit
