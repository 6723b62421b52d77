#pragma once

#include "uikit/EventListener.h"
#include "uikit/Runtime.h"
#include "uikit/Types.h"

namespace uikit {

class Component;
class Object;

// The scrolling of a component: a view the size of the component over content
// the size of its children (or of a list's items). Positions run from 0 to
// content minus view. Setting a position at once fires onScroll; an animated
// change (0.3 s, cubic out) fires onScroll as it moves and onScrollEnd when it
// arrives, as does the end of a drag.
class ScrollPane : private detail::Tickable {
public:
    static constexpr float kTweenTime = 0.3f;

    ScrollPane(Component* owner, ScrollType type, bool pageMode);
    ~ScrollPane() override;

    Component* owner() const { return owner_; }
    ScrollType scrollType() const { return type_; }

    float posX() const { return x_; }
    float posY() const { return y_; }
    void setPosX(float v, bool ani = false) { setPos(v, y_, ani); }
    void setPosY(float v, bool ani = false) { setPos(x_, v, ani); }
    void setPos(float x, float y, bool ani = false);
    float percX() const;
    float percY() const;
    void setPercX(float p, bool ani = false);
    void setPercY(float p, bool ani = false);

    float viewWidth() const;
    float viewHeight() const;
    float contentWidth() const { return contentW_; }
    float contentHeight() const { return contentH_; }
    // How far the content can scroll.
    float overlapWidth() const;
    float overlapHeight() const;

    bool pageMode() const { return pageMode_; }
    void setPageMode(bool on) { pageMode_ = on; }
    // After a drag of up to a page the pane settles on the neighbouring page in
    // the drag's direction once this fraction of a page has been passed (else back).
    float pageAlignRatio() const { return pageAlignRatio_; }
    void setPageAlignRatio(float r) { pageAlignRatio_ = r; }
    // The page nearest the position; pages are the size of the view.
    int currentPageX() const;
    int currentPageY() const;
    void setCurrentPageX(int page, bool ani = false);
    void setCurrentPageY(int page, bool ani = false);
    int pageCountX() const;
    int pageCountY() const;

    float scrollStep() const { return scrollStep_; }
    void setScrollStep(float s) { scrollStep_ = s; }
    // By `ratio` steps (in page mode: pages).
    void scrollLeft(float ratio = 1, bool ani = false);
    void scrollRight(float ratio = 1, bool ani = false);
    void scrollUp(float ratio = 1, bool ani = false);
    void scrollDown(float ratio = 1, bool ani = false);
    void scrollTop(bool ani = false) { setPosY(0, ani); }
    void scrollBottom(bool ani = false) { setPosY(overlapHeight(), ani); }

    // Brings a rectangle of the content (or a child) into view: the least move,
    // or to the view's start with setFirst; in page mode to the page holding it.
    void scrollToView(const Rect& rect, bool ani = false, bool setFirst = false);
    void scrollToView(Object* child, bool ani = false, bool setFirst = false);
    bool isChildInView(const Object* child) const;
    bool isBottomMost() const { return y_ >= overlapHeight() - 0.5f; }
    bool isRightMost() const { return x_ >= overlapWidth() - 0.5f; }
    bool isTweening() const { return ticking(); }
    // Ends an animated scroll where it is, without the scroll end.
    void stopAnimation() { stopTicking(); }

    // A finger drag by (dx, dy) and release, as a player's: the content follows
    // the finger, then settles (page mode) and the scroll ends.
    void drag(float dx, float dy);
    bool touchEffect() const { return touchEffect_; }
    void setTouchEffect(bool on) { touchEffect_ = on; }

    EventListener onScroll;
    EventListener onScrollEnd;

    static void scriptBind(script::Binder<ScrollPane>& b);

    // Set by the owner as its content changes.
    void setContentSize(float w, float h);
    // Moves position and animation together without events (looping lists).
    void shift(float dx, float dy);

private:
    void tick(float dt) override;
    void applyPos(float x, float y);
    float clampX(float v) const;
    float clampY(float v) const;
    float pageTarget(float start, float now, float page, int pages) const;

    Component* owner_;
    ScrollType type_;
    bool pageMode_;
    float pageAlignRatio_ = 0.3f;
    float scrollStep_ = 25;
    bool touchEffect_ = true;
    float x_ = 0, y_ = 0;
    float contentW_ = 0, contentH_ = 0;
    float fromX_ = 0, fromY_ = 0, toX_ = 0, toY_ = 0;
    double tweenTime_ = 0;
};

}  // namespace uikit
