/*
 * Ties a rectangle to a set of siblings, found afresh on each call by scanning the parent's
 * children. Moving the group shifts its members by the same distance, and updateBounds goes the
 * other way, fitting the group to them. The moving_ flag keeps one direction from setting off the
 * other.
 */
#include "uikit/Group.h"

#include <algorithm>

#include "uikit/Component.h"
#include "uikit/ScriptValues.h"

namespace uikit {

std::vector<Object*> Group::members() const {
    std::vector<Object*> out;
    if (Component* p = parent())
        for (Object* c : p->children())
            if (c->group() == this) out.push_back(c);
    return out;
}

void Group::updateBounds() {
    auto ms = members();
    if (ms.empty()) return;
    // Members at x 10 (width 20) and x 50 (width 30) give minX 10 and maxX 80, so a width of 70.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (Object* m : ms) {
        minX = std::min(minX, m->x());
        minY = std::min(minY, m->y());
        maxX = std::max(maxX, m->x() + m->actualWidth());
        maxY = std::max(maxY, m->y() + m->actualHeight());
    }
    moving_ = true;
    setXY(minX, minY);
    setSize(maxX - minX, maxY - minY);
    moving_ = false;
    lastX_ = x();
    lastY_ = y();
}

void Group::handlePositionChanged() {
    const float dx = x() - lastX_, dy = y() - lastY_;
    // Recorded even while moving_ is set, so the next shift is measured from the true position.
    lastX_ = x();
    lastY_ = y();
    if (moving_) return;
    moving_ = true;
    for (Object* m : members())
        m->setXY(m->x() + dx, m->y() + dy);
    moving_ = false;
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::Group);

void Group::scriptBind(script::Binder<Group>& b) {
    b.name("uikit.Group")
        .base<Object>()
        .function("create", [] { return create<Group>(); })
        .property("members", &Group::members)
        .method("updateBounds", &Group::updateBounds);
}

}  // namespace uikit
