/*
 * Walks down a component tree one dotted name at a time.
 */
#include "ui/GObjectUtils.h"

#include "uikit/Component.h"

uikit::Object* GObjectUtils::GetChildByPath(uikit::Object* start, std::string_view path) {
    uikit::Object* cur = start;
    size_t from = 0;
    while (cur) {
        auto* comp = dynamic_cast<uikit::Component*>(cur);
        if (!comp) return cur;
        // For "a.b" the first pass looks up "a" and moves from to 2; the second finds no dot, so
        // its lookup of "b" is the answer.
        const size_t dot = path.find('.', from);
        cur = comp->getChild(
            path.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from));
        if (dot == std::string_view::npos) return cur;
        from = dot + 1;
    }
    return nullptr;
}
