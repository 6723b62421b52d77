#pragma once

#include <vector>

#include "uikit/Types.h"

namespace uikit {

class Object;

// The relations of one object (the owner) to its targets. A relation keeps an
// edge or the size of the owner at the same distance from (or in step with) the
// target as the target moves or is resized; a relation to the parent follows
// only the parent's size, since children are placed in its coordinates.
class Relations {
public:
    explicit Relations(Object* owner) : owner_(owner) {}
    ~Relations();
    Relations(const Relations&) = delete;
    Relations& operator=(const Relations&) = delete;

    void add(Object* target, RelationType type, bool usePercent);
    void remove(Object* target, RelationType type);
    void removeTarget(Object* target);  // every relation to target
    void clear();
    bool contains(const Object* target, RelationType type) const;
    bool empty() const { return items_.empty(); }

    // Called by a target after it moved or was resized.
    void targetChanged(Object* target);

private:
    struct Def {
        RelationType type;
        bool percent;
    };
    struct Item {
        Object* target;
        std::vector<Def> defs;
        float tx, ty, tw, th;  // the target as last seen
    };
    void apply(Item& item, float dx, float dy, float dw, float dh, float oldW, float oldH);

    Object* owner_;
    std::vector<Item> items_;
    bool applying_ = false;
};

}  // namespace uikit
