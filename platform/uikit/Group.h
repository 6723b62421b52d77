#pragma once

#include <vector>

#include "uikit/Object.h"

namespace uikit {

// A named set of siblings (the objects whose group is this one): hiding the
// group hides them, moving it moves them, and its rectangle is theirs.
class Group : public Object {
public:
    ObjectType type() const override { return ObjectType::Group; }

    std::vector<Object*> members() const;
    // Takes the rectangle around the members.
    void updateBounds();
    Object* hitTest(Vec2) override { return nullptr; }

    static void scriptBind(script::Binder<Group>& b);

protected:
    void handlePositionChanged() override;

private:
    float lastX_ = 0, lastY_ = 0;
    bool moving_ = false;
};

}  // namespace uikit
