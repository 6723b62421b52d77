#pragma once

#include <memory>

#include <pugixml.hpp>

namespace uikit {

class Object;
struct PackageItem;

namespace detail {

// Builds objects from package items.
class Builder {
public:
    // A new object for the item, constructed from it; none (logged) when it cannot be.
    static Object* build(const std::shared_ptr<PackageItem>& item);
    // The object of one display-list entry of a component item, constructed, not yet placed.
    static Object* createChild(const pugi::xml_node& entry, const PackageItem& owner);
    // An item named by a display-list "src" (id or name in the same package, or a URL).
    static std::shared_ptr<PackageItem> resolve(std::string_view src, const PackageItem& owner);
    static bool isDisplayElement(std::string_view name);
};

}  // namespace detail
}  // namespace uikit
