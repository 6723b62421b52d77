#pragma once

#include <functional>
#include <memory>
#include <string>

#include "uikit/Types.h"

namespace uikit {

class Object;
class Loader;
struct PackageItem;

// Makes the toolkit's objects. An item URL can be bound to a class (an item
// extension): every object built from that item, directly, as a child of
// another item or as a list row, is made by the bound factory. A factory makes
// an object of the item's kind or a class derived from it (a button item wants
// a Button); a script class comes later through the same registry.
class ObjectFactory {
public:
    using Creator = std::function<std::unique_ptr<Object>()>;
    using LoaderCreator = std::function<std::unique_ptr<Loader>()>;

    // A creator that makes a T.
    template <class T>
    static Creator creatorOf() {
        return [] { return std::unique_ptr<Object>(new T()); };
    }

    // Binds an item, by either URL form; false (and logged) when the URL names
    // no loaded item or the factory is empty.
    static bool setPackageItemExtension(const std::string& url, Creator creator);
    template <class T>
    static bool setPackageItemExtension(const std::string& url) {
        return setPackageItemExtension(url, creatorOf<T>());
    }
    static bool hasPackageItemExtension(const std::string& url);
    static void removePackageItemExtension(const std::string& url);
    // Every loader built from then on is made by this factory.
    static void setLoaderExtension(LoaderCreator creator);
    template <class T>
    static void setLoaderExtension() {
        setLoaderExtension([] { return std::unique_ptr<Loader>(new T()); });
    }
    // Forgets every binding.
    static void clear();

    // An object for an item (its extension class when bound), not yet built.
    static Object* newObject(const PackageItem& item);
    // An object of a kind (loaders through the loader extension).
    static Object* newObject(ObjectType type);
    static Loader* newLoader();
};

}  // namespace uikit
