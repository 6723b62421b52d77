/*
 * Keeps the scroll position of a component's content and moves it at once or over a short eased
 * tween. Steps, pages, percentages and rectangles are first turned into pixel positions; setPos()
 * clamps the position to the content and either applies it or starts the tween that tick()
 * advances. Changes go through applyPos(), which updates the owner before firing onScroll, except
 * in shift(), which moves the numbers silently. While a tween runs, the steps and page queries
 * work from its target instead of the position shown.
 */
#include "uikit/ScrollPane.h"

#include <algorithm>
#include <cmath>

#include "uikit/Component.h"
#include "uikit/Config.h"
#include "uikit/Ease.h"
#include "uikit/ScriptValues.h"

namespace uikit {

// Both events are given the owner, not the pane. The Config defaults are read here once, so
// changing them later does not affect a pane that already exists.
ScrollPane::ScrollPane(Component* owner, ScrollType type, bool pageMode)
    : onScroll(owner, "onScroll"),
      onScrollEnd(owner, "onScrollEnd"),
      owner_(owner),
      type_(type),
      pageMode_(pageMode),
      pageAlignRatio_(Config::defaultPageAlignRatio),
      scrollStep_(Config::defaultScrollStep) {}

ScrollPane::~ScrollPane() = default;

float ScrollPane::viewWidth() const {
    return owner_->width();
}
float ScrollPane::viewHeight() const {
    return owner_->height();
}
// How far the content can scroll. Never negative, which the clamps below rely on: std::clamp needs
// its low bound to be no greater than its high one. Content 80 wide in a view of 100 gives 0, so
// it cannot move.
float ScrollPane::overlapWidth() const {
    return std::max(0.0f, contentW_ - viewWidth());
}
float ScrollPane::overlapHeight() const {
    return std::max(0.0f, contentH_ - viewHeight());
}

// A vertical pane is held at x 0 even when its content is wider than the view.
float ScrollPane::clampX(float v) const {
    if (type_ == ScrollType::Vertical) return 0;
    return std::clamp(v, 0.0f, overlapWidth());
}

float ScrollPane::clampY(float v) const {
    if (type_ == ScrollType::Horizontal) return 0;
    return std::clamp(v, 0.0f, overlapHeight());
}

void ScrollPane::applyPos(float x, float y) {
    // No event for a move that changes nothing, which also ends the recursion when an onScroll
    // handler sets the position already reached.
    if (x == x_ && y == y_) return;
    x_ = x;
    y_ = y;
    owner_->handleScrolled();
    onScroll.call();
}

void ScrollPane::setPos(float x, float y, bool ani) {
    x = clampX(x);
    y = clampY(y);
    if (!ani) {
        // A jump drops the running tween without firing onScrollEnd.
        if (ticking()) stopTicking();
        applyPos(x, y);
        return;
    }
    // While a tween runs, even a target equal to the current position must go on, or the old tween
    // would carry the content away from it.
    if (x == x_ && y == y_ && !ticking()) return;
    fromX_ = x_;
    fromY_ = y_;
    toX_ = x;
    toY_ = y;
    // A new target during a tween starts again from the position reached, with the full duration.
    tweenTime_ = 0;
    startTicking();
}

void ScrollPane::tick(float dt) {
    tweenTime_ += dt;
    // The small slack absorbs rounding in the summed frame times, so the tween does not need one
    // more frame to finish.
    float f = tweenTime_ + 1e-6 >= kTweenTime ? 1.0f : static_cast<float>(tweenTime_ / kTweenTime);
    float e = evaluateEase(EaseType::CubicOut, f);
    applyPos(fromX_ + (toX_ - fromX_) * e, fromY_ + (toY_ - fromY_) * e);
    if (f >= 1) {
        // Stopped before the event, so that a handler can start a new animation without having it
        // cancelled here.
        stopTicking();
        onScrollEnd.call();
    }
}

// Content 300 wide in a view of 100 can scroll 200, so x 50 gives 0.25. With nothing to scroll the
// answer is 0, not a division by zero.
float ScrollPane::percX() const {
    return overlapWidth() > 0 ? x_ / overlapWidth() : 0;
}
float ScrollPane::percY() const {
    return overlapHeight() > 0 ? y_ / overlapHeight() : 0;
}
void ScrollPane::setPercX(float p, bool ani) {
    setPosX(overlapWidth() * std::clamp(p, 0.0f, 1.0f), ani);
}
void ScrollPane::setPercY(float p, bool ani) {
    setPosY(overlapHeight() * std::clamp(p, 0.0f, 1.0f), ani);
}

// The nearest page, with an exact half staying on the lower one: in a view 100 wide, 150 is page 1
// and 151 is page 2. During a tween this is the page being scrolled to.
int ScrollPane::currentPageX() const {
    float w = viewWidth();
    if (w <= 0) return 0;
    float pos = ticking() ? toX_ : x_;
    int page = static_cast<int>(std::floor(pos / w));
    if (pos - page * w > w * 0.5f) ++page;
    return page;
}

int ScrollPane::currentPageY() const {
    float h = viewHeight();
    if (h <= 0) return 0;
    float pos = ticking() ? toY_ : y_;
    int page = static_cast<int>(std::floor(pos / h));
    if (pos - page * h > h * 0.5f) ++page;
    return page;
}

void ScrollPane::setCurrentPageX(int page, bool ani) {
    setPosX(page * viewWidth(), ani);
}
void ScrollPane::setCurrentPageY(int page, bool ani) {
    setPosY(page * viewHeight(), ani);
}

// At least 1, even for empty content or a view without width. The 0.001 keeps a rounding excess
// from adding a page: content 300.05 in a view of 100 counts as 3 pages, not 4.
int ScrollPane::pageCountX() const {
    float w = viewWidth();
    return w > 0 ? std::max(1, static_cast<int>(std::ceil(contentW_ / w - 0.001f))) : 1;
}

int ScrollPane::pageCountY() const {
    float h = viewHeight();
    return h > 0 ? std::max(1, static_cast<int>(std::ceil(contentH_ / h - 0.001f))) : 1;
}

// One step is scrollStep_, or a whole view in page mode, times ratio. Starting from the target of
// a running tween lets quick repeated calls add up: with a step of 20, two animated scrollRight()
// calls from 0 head for 40.
void ScrollPane::scrollLeft(float ratio, bool ani) {
    float base = ticking() ? toX_ : x_;
    setPosX(base - (pageMode_ ? viewWidth() : scrollStep_) * ratio, ani);
}

void ScrollPane::scrollRight(float ratio, bool ani) {
    float base = ticking() ? toX_ : x_;
    setPosX(base + (pageMode_ ? viewWidth() : scrollStep_) * ratio, ani);
}

void ScrollPane::scrollUp(float ratio, bool ani) {
    float base = ticking() ? toY_ : y_;
    setPosY(base - (pageMode_ ? viewHeight() : scrollStep_) * ratio, ani);
}

void ScrollPane::scrollDown(float ratio, bool ani) {
    float base = ticking() ? toY_ : y_;
    setPosY(base + (pageMode_ ? viewHeight() : scrollStep_) * ratio, ani);
}

// Outside page mode this moves no further than needed, and a rectangle already in view leaves the
// position alone. With a view 100 high at y 0, one at y 150 and 30 high ends at 180, so y becomes
// 80. One taller than the view is aligned by its top, and setFirst aligns any rectangle that way.
void ScrollPane::scrollToView(const Rect& r, bool ani, bool setFirst) {
    float x = ticking() ? toX_ : x_, y = ticking() ? toY_ : y_;
    const float vw = viewWidth(), vh = viewHeight();
    if (type_ != ScrollType::Horizontal) {
        if (setFirst || r.y < y)
            y = r.y;
        else if (r.yMax() > y + vh)
            y = r.height > vh ? r.y : r.yMax() - vh;
        if (pageMode_ && vh > 0) y = std::floor(y / vh) * vh;
    }
    if (type_ != ScrollType::Vertical) {
        if (setFirst || r.x < x)
            x = r.x;
        else if (r.xMax() > x + vw)
            x = r.width > vw ? r.x : r.xMax() - vw;
        if (pageMode_ && vw > 0) x = std::floor(x / vw) * vw;
    }
    setPos(x, y, ani);
}

void ScrollPane::scrollToView(Object* child, bool ani, bool setFirst) {
    // Only direct children count, since the position of a deeper object is relative to another
    // parent.
    if (!child || child->parent() != owner_) return;
    scrollToView(Rect{child->x(), child->y(), child->actualWidth(), child->actualHeight()}, ani, setFirst);
}

// Judged by the position shown now, not by the target of a running tween; a partial overlap is
// enough.
bool ScrollPane::isChildInView(const Object* child) const {
    if (!child) return false;
    Rect view{x_, y_, viewWidth(), viewHeight()};
    return view.overlaps({child->x(), child->y(), child->actualWidth(), child->actualHeight()});
}

// Picks where a drag settles. Up to one page of movement, pageAlignRatio_ decides: with pages of
// 100 and a ratio of 0.25, a drag from 100 to 125 goes on to 200, while one to 124 returns to 100.
// A longer drag takes the page nearest to where it ended, so 0 to 240 settles at 200. The result
// stays within the first and last page, and a page size of 0 leaves the position as it is.
float ScrollPane::pageTarget(float start, float now, float page, int pages) const {
    if (page <= 0) return now;
    const int startPage = static_cast<int>(std::lround(start / page));
    const float moved = now - start;
    int target;
    if (std::fabs(moved) <= page) {
        target = startPage;
        if (moved > 0 && moved >= pageAlignRatio_ * page) target = startPage + 1;
        if (moved < 0 && -moved >= pageAlignRatio_ * page) target = startPage - 1;
    } else {
        target = static_cast<int>(std::lround(now / page));
    }
    return std::clamp(target, 0, std::max(0, pages - 1)) * page;
}

// One call is a whole drag, from touch to release. The content follows the finger, so a positive
// dx lowers x.
void ScrollPane::drag(float dx, float dy) {
    if (!touchEffect_) return;
    if (ticking()) stopTicking();
    // Taken after the tween is stopped, so a drag that interrupts one is measured from the
    // position reached.
    const float startX = x_, startY = y_;
    applyPos(clampX(x_ - dx), clampY(y_ - dy));
    if (pageMode_) {
        float tx = type_ == ScrollType::Vertical ? x_ : pageTarget(startX, x_, viewWidth(), pageCountX());
        float ty = type_ == ScrollType::Horizontal ? y_ : pageTarget(startY, y_, viewHeight(), pageCountY());
        if (tx != x_ || ty != y_) {
            // When a tween starts here, tick() fires onScrollEnd at its end; falling through would
            // fire it now as well.
            setPos(tx, ty, true);
            return;
        }
    }
    onScrollEnd.call();
}

void ScrollPane::setContentSize(float w, float h) {
    contentW_ = w;
    contentH_ = h;
    // The target is clamped too, so a running tween does not end beyond content that has shrunk.
    // With a view of 100 and content cut from 300 to 150, a target of 200 becomes 50.
    if (ticking()) {
        toX_ = clampX(toX_);
        toY_ = clampY(toY_);
    }
    applyPos(clampX(x_), clampY(y_));
}

// Moves position, tween start and target together, so a running tween keeps its course: 0 to 100,
// now at 40, becomes 50 to 150, now at 90, for a shift of 50. Nothing is clamped, and neither the
// owner nor onScroll is told.
void ScrollPane::shift(float dx, float dy) {
    x_ += dx;
    y_ += dy;
    fromX_ += dx;
    fromY_ += dy;
    toX_ += dx;
    toY_ += dy;
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::ScrollPane);

// Lambdas fill in what a script leaves out, because a member pointer does not carry C++ default
// arguments. A missing or nil ani means no animation and a missing ratio means 1, so scrollDown()
// without arguments jumps one full step.
void ScrollPane::scriptBind(script::Binder<ScrollPane>& b) {
    using detail::ScriptOptional;
    using Ani = ScriptOptional<bool>;
    using Ratio = ScriptOptional<float>;
    b.name("uikit.ScrollPane")
        .property("owner", &ScrollPane::owner)
        .property("scrollType", &ScrollPane::scrollType)
        .property("posX", &ScrollPane::posX, [](ScrollPane& s, float v) { s.setPosX(v); })
        .property("posY", &ScrollPane::posY, [](ScrollPane& s, float v) { s.setPosY(v); })
        .method("setPos",
                [](ScrollPane& s, float x, float y, Ani ani) { s.setPos(x, y, ani.valueOr(false)); })
        .property("percX", &ScrollPane::percX, [](ScrollPane& s, float p) { s.setPercX(p); })
        .property("percY", &ScrollPane::percY, [](ScrollPane& s, float p) { s.setPercY(p); })
        .property("viewWidth", &ScrollPane::viewWidth)
        .property("viewHeight", &ScrollPane::viewHeight)
        .property("contentWidth", &ScrollPane::contentWidth)
        .property("contentHeight", &ScrollPane::contentHeight)
        .property("overlapWidth", &ScrollPane::overlapWidth)
        .property("overlapHeight", &ScrollPane::overlapHeight)
        .property("pageMode", &ScrollPane::pageMode, &ScrollPane::setPageMode)
        .property("currentPageX", &ScrollPane::currentPageX,
                  [](ScrollPane& s, int p) { s.setCurrentPageX(p); })
        .property("currentPageY", &ScrollPane::currentPageY,
                  [](ScrollPane& s, int p) { s.setCurrentPageY(p); })
        .method("setCurrentPageX",
                [](ScrollPane& s, int p, Ani ani) { s.setCurrentPageX(p, ani.valueOr(false)); })
        .method("setCurrentPageY",
                [](ScrollPane& s, int p, Ani ani) { s.setCurrentPageY(p, ani.valueOr(false)); })
        .property("pageCountX", &ScrollPane::pageCountX)
        .property("pageCountY", &ScrollPane::pageCountY)
        .property("scrollStep", &ScrollPane::scrollStep, &ScrollPane::setScrollStep)
        .method("scrollLeft",
                [](ScrollPane& s, Ratio r, Ani ani) { s.scrollLeft(r.valueOr(1), ani.valueOr(false)); })
        .method("scrollRight",
                [](ScrollPane& s, Ratio r, Ani ani) { s.scrollRight(r.valueOr(1), ani.valueOr(false)); })
        .method("scrollUp",
                [](ScrollPane& s, Ratio r, Ani ani) { s.scrollUp(r.valueOr(1), ani.valueOr(false)); })
        .method("scrollDown",
                [](ScrollPane& s, Ratio r, Ani ani) { s.scrollDown(r.valueOr(1), ani.valueOr(false)); })
        .method("scrollTop", [](ScrollPane& s, Ani ani) { s.scrollTop(ani.valueOr(false)); })
        .method("scrollBottom", [](ScrollPane& s, Ani ani) { s.scrollBottom(ani.valueOr(false)); })
        .method("scrollToView",
                [](ScrollPane& s, Object* child, Ani ani, ScriptOptional<bool> setFirst) {
                    // Object* selects the overload for children; the one taking a Rect is not
                    // offered to scripts.
                    s.scrollToView(child, ani.valueOr(false), setFirst.valueOr(false));
                })
        .method("isChildInView", &ScrollPane::isChildInView)
        .method("isBottomMost", &ScrollPane::isBottomMost)
        .method("isRightMost", &ScrollPane::isRightMost)
        .method("isTweening", &ScrollPane::isTweening)
        .method("stopAnimation", &ScrollPane::stopAnimation)
        .property("onScroll", [](ScrollPane& s) { return &s.onScroll; })
        .property("onScrollEnd", [](ScrollPane& s) { return &s.onScrollEnd; });
}

}  // namespace uikit
