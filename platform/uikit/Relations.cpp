/*
 * Keeps an owner object in step with the objects it is tied to. Each target has one Item holding
 * the relation types and the target's last seen position and size, and the target lists the owner
 * in its dependents_; adding and removing must keep both sides matched. When a target reports a
 * change, targetChanged() works out the difference from the stored state, stores the new one and
 * lets apply() move and resize the owner. A flag cuts off the recursion that relations running in
 * a circle would cause.
 */
#include "uikit/Relations.h"

#include <algorithm>

#include "uikit/Component.h"
#include "uikit/Object.h"
#include "uikit/Runtime.h"

namespace uikit {

Relations::~Relations() {
    // clear() writes into the dependents_ of the targets, so it is skipped while the runtime is
    // being torn down.
    if (!detail::Runtime::tearingDown()) clear();
}

namespace {

// An owner is listed once; the newest are at the back, and a parent disposing its children
// removes them newest first, so the search from the back keeps that linear.
void dropDependent(std::vector<Object*>& dependents, Object* owner) {
    auto it = std::find(dependents.rbegin(), dependents.rend(), owner);
    // The base of a reverse iterator lies one past its element, hence the step: in A, B, C a match
    // on B has its base at C, and the next one's base is B.
    if (it != dependents.rend()) dependents.erase(std::next(it).base());
}

}  // namespace

void Relations::add(Object* target, RelationType type, bool usePercent) {
    // Size is stored as Width and Height, so no Def of type Size ever enters an Item.
    if (type == RelationType::Size) {
        add(target, RelationType::Width, usePercent);
        add(target, RelationType::Height, usePercent);
        return;
    }
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.target == target; });
    if (it == items_.end()) {
        // The target's present geometry becomes the starting point, so only changes made after
        // this call move the owner.
        items_.push_back({target, {}, target->x(), target->y(), target->width(), target->height()});
        target->dependents_.push_back(owner_);
        // push_back may have moved the items, so the old iterator cannot be used.
        it = items_.end() - 1;
    }
    // A type is held once per target; a repeated add just changes the percent flag, otherwise the
    // same change would be applied twice.
    for (auto& d : it->defs)
        if (d.type == type) {
            d.percent = usePercent;
            return;
        }
    it->defs.push_back({type, usePercent});
}

void Relations::remove(Object* target, RelationType type) {
    if (type == RelationType::Size) {
        remove(target, RelationType::Width);
        remove(target, RelationType::Height);
        return;
    }
    for (auto& item : items_)
        if (item.target == target) std::erase_if(item.defs, [&](const Def& d) { return d.type == type; });
    // When the last relation to a target is gone the Item goes too, which also takes the owner off
    // the target's list.
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const Item& i) { return i.target == target && i.defs.empty(); });
    if (it != items_.end()) removeTarget(target);
}

void Relations::removeTarget(Object* target) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.target == target; });
    if (it == items_.end()) return;
    items_.erase(it);
    dropDependent(target->dependents_, owner_);
}

// Unlinks the owner from the targets first, while items_ still knows them.
void Relations::clear() {
    for (auto& item : items_)
        dropDependent(item.target->dependents_, owner_);
    items_.clear();
}

bool Relations::contains(const Object* target, RelationType type) const {
    // Mirrors the split made in add(): Size is present when both halves are.
    if (type == RelationType::Size)
        return contains(target, RelationType::Width) && contains(target, RelationType::Height);
    for (auto& item : items_)
        if (item.target == target)
            for (auto& d : item.defs)
                if (d.type == type) return true;
    return false;
}

void Relations::targetChanged(Object* target) {
    // The stored geometry is left as it was here, so the next change that is accepted is measured
    // from it.
    if (applying_) return;  // a cycle of relations stops here
    for (auto& item : items_) {
        if (item.target != target) continue;
        const float dx = target->x() - item.tx, dy = target->y() - item.ty;
        const float dw = target->width() - item.tw, dh = target->height() - item.th;
        // The old size is saved before the snapshot is overwritten, because percent relations need
        // the ratio of new to old.
        const float oldW = item.tw, oldH = item.th;
        // The snapshot is brought up to date before apply(), so a later report of the same state
        // yields zero differences and is ignored.
        item.tx = target->x();
        item.ty = target->y();
        item.tw = target->width();
        item.th = target->height();
        if (dx == 0 && dy == 0 && dw == 0 && dh == 0) return;
        applying_ = true;
        Item copy = item;  // applying may add or drop relations of the owner
        apply(copy, dx, dy, dw, dh, oldW, oldH);
        applying_ = false;
        return;
    }
}

// Runs the relations one after another on local copies of the owner's geometry, so a later one
// sees what an earlier one changed, for instance a new width. The result is written to the owner
// once at the end.
void Relations::apply(Item& item, float dx, float dy, float dw, float dh, float oldW, float oldH) {
    Object* o = owner_;
    const bool isParent = item.target == o->parent();
    // A parent's own position does not move its children; a sibling's does.
    const float bx = isParent ? 0 : dx, by = isParent ? 0 : dy;
    float x = o->x(), y = o->y(), w = o->width(), h = o->height();
    const float newW = item.tw, newH = item.th;
    // A former size of 0 has no usable ratio; 1 leaves percent relations without effect.
    const float rx = oldW != 0 ? newW / oldW : 1, ry = oldH != 0 ? newH / oldH : 1;
    for (const Def& d : item.defs) {
        // Percent works against the parent only, whose coordinates the owner lives in. For a
        // sibling the flag is ignored and the plain differences are used.
        const bool pct = d.percent && isParent;
        switch (d.type) {
            case RelationType::LeftLeft:
                if (pct)
                    x = x * rx;
                else
                    x += bx;
                break;
            case RelationType::LeftCenter:
                if (pct)
                    x = x * rx;
                else
                    x += bx + dw / 2;
                break;
            case RelationType::LeftRight:
                if (pct)
                    x = x * rx;
                else
                    x += bx + dw;
                break;
            // The centre is scaled, not the left edge. With x = 20, w = 20 and a parent going from
            // 100 to 200, percent gives (20 + 10) * 2 - 10 = 50; without it half the growth is
            // added, giving 70.
            case RelationType::CenterCenter:
                if (pct)
                    x = (x + w / 2) * rx - w / 2;
                else
                    x += bx + dw / 2;
                break;
            // The three right-edge types share the percent form: the right edge x + w is scaled
            // and the width taken off again, so x = 60, w = 20 in a doubled parent moves to 140.
            case RelationType::RightLeft:
                if (pct)
                    x = (x + w) * rx - w;
                else
                    x += bx;
                break;
            case RelationType::RightCenter:
                if (pct)
                    x = (x + w) * rx - w;
                else
                    x += bx + dw / 2;
                break;
            case RelationType::RightRight:
                if (pct)
                    x = (x + w) * rx - w;
                else
                    x += bx + dw;
                break;
            case RelationType::TopTop:
                if (pct)
                    y = y * ry;
                else
                    y += by;
                break;
            case RelationType::TopMiddle:
                if (pct)
                    y = y * ry;
                else
                    y += by + dh / 2;
                break;
            case RelationType::TopBottom:
                if (pct)
                    y = y * ry;
                else
                    y += by + dh;
                break;
            case RelationType::MiddleMiddle:
                if (pct)
                    y = (y + h / 2) * ry - h / 2;
                else
                    y += by + dh / 2;
                break;
            case RelationType::BottomTop:
                if (pct)
                    y = (y + h) * ry - h;
                else
                    y += by;
                break;
            case RelationType::BottomMiddle:
                if (pct)
                    y = (y + h) * ry - h;
                else
                    y += by + dh / 2;
                break;
            case RelationType::BottomBottom:
                if (pct)
                    y = (y + h) * ry - h;
                else
                    y += by + dh;
                break;
            case RelationType::Width:
                if (pct)
                    w = w * rx;
                else
                    w += dw;
                break;
            case RelationType::Height:
                if (pct)
                    h = h * ry;
                else
                    h += dh;
                break;
            // The Ext types move one edge and leave the opposite one, so what is added to x is
            // taken from w.
            case RelationType::LeftExtLeft:
                x += bx;
                w -= bx;
                break;
            // If the target's right edge moves by 10, an owner at x = 100 with w = 50 becomes x =
            // 110 with w = 40 and still ends at 150.
            case RelationType::LeftExtRight:
                x += bx + dw;
                w -= bx + dw;
                break;
            // The right edge follows while x stays, so the width alone changes.
            case RelationType::RightExtLeft:
                w += bx;
                break;
            case RelationType::RightExtRight:
                w += bx + dw;
                break;
            // The vertical Ext types work the same way with y and h.
            case RelationType::TopExtTop:
                y += by;
                h -= by;
                break;
            case RelationType::TopExtBottom:
                y += by + dh;
                h -= by + dh;
                break;
            case RelationType::BottomExtTop:
                h += by;
                break;
            case RelationType::BottomExtBottom:
                h += by + dh;
                break;
            case RelationType::Size:
                break;
        }
    }
    // Size goes first and position last, so the x and y worked out above are the final ones.
    o->setSize(w, h);
    o->setXY(x, y);
}

}  // namespace uikit
