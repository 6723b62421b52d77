#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Lifetime.h"
#include "uikit/PackageItem.h"

namespace script {
template <class T>
class Binder;
}

namespace uikit {

class Object;
class PackageReader;
namespace detail {
class Builder;
}

// A loaded UI package: an id, a name and items (components, images, movie
// clips, sounds, fonts) in the toolkit's XML format (see README.md). Items are
// addressed as "ui://<package name>/<item name>" or "ui://<package id><item id>".
//
// Loading parses and checks the whole package before it is registered: a
// package with any error is rejected with a message naming the place, and
// nothing of it is kept. Adding a package whose id or name is loaded already
// answers the loaded one.
class Package {
public:
    // From a file; a path without ".xml" is tried with it too.
    static Package* addPackage(const std::string& path, std::string* error = nullptr);
    // From bytes in memory; `source` names it in messages.
    static Package* addPackageFromBytes(std::string_view bytes, const std::string& source,
                                        std::string* error = nullptr);
    // From an entry of an asset bundle (its bytes and its name).
    static Package* addPackageFromBundle(std::string_view bytes, const std::string& entryName,
                                         std::string* error = nullptr);
    // By id or name; objects built from it keep working. False when not loaded.
    static bool removePackage(const std::string& idOrName);
    static void removeAllPackages();
    static Package* getById(std::string_view id);
    static Package* getByName(std::string_view name);
    static std::vector<Package*> getPackages();

    // Builds an item (as its bound extension class when there is one); none when
    // the package or the item is missing, which is logged in every build (missing content).
    static Object* createObject(const std::string& pkgName, const std::string& resName);
    static Object* createObjectFromURL(std::string_view url);
    // "ui://" + package id + item id, empty when there is no such item (logged like createObject).
    static std::string getItemURL(const std::string& pkgName, const std::string& resName);
    // Either URL form; none when no loaded package holds the item. These look-ups and the typed
    // ones below log nothing: callers that need the item report the miss.
    static const PackageItem* getItemByURL(std::string_view url);
    static std::shared_ptr<PackageItem> getItemPtrByURL(std::string_view url);
    // The id form of a URL, empty when it names nothing loaded.
    static std::string normalizeURL(std::string_view url);
    // Typed look-ups; none when the URL names no item of that kind.
    static const PackageItem* getSoundByURL(std::string_view url);
    static const PackageItem* getFontByURL(std::string_view url);
    static std::shared_ptr<Texture> getTextureByURL(std::string_view url);

    const std::string& id() const { return id_; }
    const std::string& name() const { return name_; }
    const std::string& source() const { return source_; }
    const PackageItem* getItem(std::string_view name) const;
    const PackageItem* getItemById(std::string_view id) const;
    std::shared_ptr<PackageItem> getItemPtr(std::string_view name) const;
    std::shared_ptr<PackageItem> getItemPtrById(std::string_view id) const;
    bool hasItem(std::string_view name) const { return getItem(name) != nullptr; }
    // Whether this package holds the item a URL names (either form).
    bool containsURL(std::string_view url) const;
    std::string itemURL(std::string_view name) const;
    Object* createObject(std::string_view resName) const;
    const std::vector<std::shared_ptr<PackageItem>>& items() const { return items_; }

    // Ends when the package is removed (scripts holding it see it gone).
    std::weak_ptr<const void> aliveToken() const { return alive_.token(); }

    static void scriptBind(script::Binder<Package>& b);

private:
    friend class detail::Builder;
    friend class PackageReader;
    std::string id_, name_, source_;
    std::vector<std::shared_ptr<PackageItem>> items_;
    std::unordered_map<std::string, size_t> byId_, byName_;
    std::shared_ptr<pugi::xml_document> document_;
    engine::Lifetime alive_;
};

}  // namespace uikit
