/*
 * Keeps the list of loaded packages and resolves item URLs against it. Files, bundle entries and
 * raw bytes all enter through addPackageFromBytes, which registers a package only after it has
 * parsed and its id has been checked against the loaded ones. URL look-ups of either form go
 * through getItemPtrByURL, and object creation hands the item found to detail::Builder. Package
 * pointers given out here stay valid until that package is removed.
 */
#include "uikit/Package.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/Debug.h"
#include "uikit/Builder.h"
#include "uikit/PackageReader.h"
#include "uikit/ScriptValues.h"

namespace uikit {

namespace {

// Holding packages by unique_ptr keeps their addresses fixed when the vector grows or closes a
// gap, which the raw pointers given to callers depend on.
std::vector<std::unique_ptr<Package>>& registry() {
    static std::vector<std::unique_ptr<Package>> r;
    return r;
}

bool readFile(const std::string& path, std::string& out) {
    // Binary mode keeps the bytes exactly as stored, with no line-ending translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    // An empty file counts as read: rdbuf() is copied without touching the state of the input
    // stream, so the result is true with out empty.
    return static_cast<bool>(in) || in.eof();
}

}  // namespace

// Looked up by id on each call rather than stored, since objects can keep an item alive after its
// package has gone.
Package* PackageItem::owner() const {
    Package* p = Package::getById(packageId);
    return p && p->getItemById(id) ? p : nullptr;
}

Package* Package::addPackage(const std::string& path, std::string* error) {
    std::string bytes;
    std::string used = path;
    bool ok = readFile(path, bytes);
    if (!ok && !path.ends_with(".xml")) {
        // "ui/Shop" is tried as given, then as "ui/Shop.xml"; the path that worked becomes the
        // package's source, while a failure is reported with the path the caller passed.
        used = path + ".xml";
        ok = readFile(used, bytes);
    }
    if (!ok) {
        std::string msg = "cannot read package file '" + path + "'";
        engine::Debug::LogFault("uikit: " + msg);
        if (error) *error = msg;
        return nullptr;
    }
    return addPackageFromBytes(bytes, used, error);
}

Package* Package::addPackageFromBytes(std::string_view bytes, const std::string& source, std::string* error) {
    std::string err;
    std::unique_ptr<Package> pkg = PackageReader::read(bytes, source, err);
    if (!pkg) {
        engine::Debug::LogError("uikit: " + err);
        if (error) *error = err;
        return nullptr;
    }
    // These two checks must come before the prefix test below: an equal id is also a prefix, so
    // adding a loaded package again would be refused as ambiguous. The newly parsed copy is
    // dropped, and error is left untouched.
    if (Package* existing = getById(pkg->id())) return existing;
    if (Package* existing = getByName(pkg->name())) return existing;
    // "ui://" + id + item id must name one item: no id may begin another.
    for (auto& p : registry())
        if (p->id().starts_with(pkg->id()) || pkg->id().starts_with(p->id())) {
            std::string msg = source + ": package id '" + pkg->id() + "' and the loaded package '" +
                              p->name() + "' (id '" + p->id() + "') make ambiguous item URLs";
            engine::Debug::LogError("uikit: " + msg);
            if (error) *error = msg;
            return nullptr;
        }
    registry().push_back(std::move(pkg));
    return registry().back().get();
}

Package* Package::addPackageFromBundle(std::string_view bytes, const std::string& entryName,
                                       std::string* error) {
    // The entry name serves only as the source text shown in messages.
    return addPackageFromBytes(bytes, "bundle entry '" + entryName + "'", error);
}

bool Package::removePackage(const std::string& idOrName) {
    auto& r = registry();
    auto it = std::find_if(r.begin(), r.end(), [&](auto& p) { return p->id() == idOrName; });
    // Names are searched only after no id has matched, so when one package's id equals another's
    // name, the id wins.
    if (it == r.end()) it = std::find_if(r.begin(), r.end(), [&](auto& p) { return p->name() == idOrName; });
    if (it == r.end()) return false;
    // Textures are disposed explicitly because objects can share the items, so erasing the package
    // alone might not release them.
    for (auto& item : (*it)->items_)
        if (item->texture) item->texture->dispose();
    r.erase(it);
    return true;
}

void Package::removeAllPackages() {
    auto& r = registry();
    // The same texture disposal as in removePackage, done for every package while the items can
    // still be reached through the list.
    for (auto& p : r)
        for (auto& item : p->items_)
            if (item->texture) item->texture->dispose();
    r.clear();
}

Package* Package::getById(std::string_view id) {
    for (auto& p : registry())
        if (p->id() == id) return p.get();
    return nullptr;
}

Package* Package::getByName(std::string_view name) {
    for (auto& p : registry())
        if (p->name() == name) return p.get();
    return nullptr;
}

// Answers a separate vector, so packages may be added or removed while walking it; the pointer to
// a removed one must not be used.
std::vector<Package*> Package::getPackages() {
    std::vector<Package*> out;
    for (auto& p : registry())
        out.push_back(p.get());
    return out;
}

std::shared_ptr<PackageItem> Package::getItemPtrByURL(std::string_view url) {
    if (!url.starts_with("ui://")) return nullptr;
    std::string_view rest = url.substr(5);
    if (size_t slash = rest.find('/'); slash != std::string_view::npos) {
        Package* p = getByName(rest.substr(0, slash));
        return p ? p->getItemPtr(rest.substr(slash + 1)) : nullptr;
    }
    // "ui://" + package id + item id: the longest package id that prefixes it.
    Package* best = nullptr;
    for (auto& p : registry())
        if (!p->id().empty() && rest.starts_with(p->id()) && (!best || p->id().size() > best->id().size()))
            best = p.get();
    return best ? best->getItemPtrById(rest.substr(best->id().size())) : nullptr;
}

const PackageItem* Package::getItemByURL(std::string_view url) {
    // The temporary shared_ptr ends here, so the raw pointer lasts only as long as the package or
    // another holder keeps the item.
    return getItemPtrByURL(url).get();
}

std::string Package::normalizeURL(std::string_view url) {
    const PackageItem* item = getItemByURL(url);
    // The URL is rebuilt from the item found, so an id-form URL comes back unchanged and a
    // name-form one is converted.
    return item ? item->url() : std::string();
}

const PackageItem* Package::getSoundByURL(std::string_view url) {
    const PackageItem* item = getItemByURL(url);
    return item && item->type == ItemType::Sound ? item : nullptr;
}

const PackageItem* Package::getFontByURL(std::string_view url) {
    const PackageItem* item = getItemByURL(url);
    return item && item->type == ItemType::Font ? item : nullptr;
}

std::shared_ptr<Texture> Package::getTextureByURL(std::string_view url) {
    const PackageItem* item = getItemByURL(url);
    // Null can mean no such item, an item of another kind, or an image that has no texture set.
    return item && item->type == ItemType::Image ? item->texture : nullptr;
}

Object* Package::createObject(const std::string& pkgName, const std::string& resName) {
    Package* p = getByName(pkgName);
    if (!p) {
        engine::Debug::LogFault("uikit: no package '" + pkgName + "' (creating '" + resName + "')");
        return nullptr;
    }
    return p->createObject(resName);
}

Object* Package::createObjectFromURL(std::string_view url) {
    // Holding the shared_ptr keeps the item alive through the build, even if its package is
    // removed meanwhile.
    auto item = getItemPtrByURL(url);
    if (!item) {
        engine::Debug::LogFault("uikit: no item " + std::string(url));
        return nullptr;
    }
    return detail::Builder::build(item);
}

std::string Package::getItemURL(const std::string& pkgName, const std::string& resName) {
    Package* p = getByName(pkgName);
    if (!p) {
        engine::Debug::LogFault("uikit: no package '" + pkgName + "' (looking up '" + resName + "')");
        return {};
    }
    std::string url = p->itemURL(resName);
    // itemURL stays silent on a miss, so the report is made here, where the package name the
    // caller used is known.
    if (url.empty())
        engine::Debug::LogFault("uikit: package '" + pkgName + "' has no item '" + resName + "'");
    return url;
}

const PackageItem* Package::getItem(std::string_view name) const {
    return getItemPtr(name).get();
}

const PackageItem* Package::getItemById(std::string_view id) const {
    return getItemPtrById(id).get();
}

std::shared_ptr<PackageItem> Package::getItemPtr(std::string_view name) const {
    // The map holds an index into items_, not a pointer, so reordering items_ would require
    // rebuilding byName_ and byId_. The view is copied because the map is keyed by std::string.
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : items_[it->second];
}

std::shared_ptr<PackageItem> Package::getItemPtrById(std::string_view id) const {
    auto it = byId_.find(std::string(id));
    return it == byId_.end() ? nullptr : items_[it->second];
}

bool Package::containsURL(std::string_view url) const {
    const PackageItem* item = getItemByURL(url);
    // The URL is resolved among the registered packages, then the result is compared by address
    // with this package's own item, so matching ids alone are not enough.
    return item && item->packageId == id_ && getItemById(item->id) == item;
}

std::string Package::itemURL(std::string_view name) const {
    const PackageItem* item = getItem(name);
    return item ? item->url() : std::string();
}

Object* Package::createObject(std::string_view resName) const {
    auto item = getItemPtr(resName);
    if (!item) {
        engine::Debug::LogFault("uikit: package '" + name_ + "' has no item '" + std::string(resName) + "'");
        return nullptr;
    }
    return detail::Builder::build(item);
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::Package);

// Scripts can find packages and build from them, but loading and removal are not bound. The
// lambdas settle which overload is meant, as createObject exists both as a static function taking
// a package name and as a method of one package.
void Package::scriptBind(script::Binder<Package>& b) {
    using Self = Package;
    b.name("uikit.Package")
        .function("createObject", [](std::string pkgName,
                                     std::string resName) { return Self::createObject(pkgName, resName); })
        .function("createObjectFromURL", [](std::string_view url) { return Self::createObjectFromURL(url); })
        .function("getItemURL",
                  [](std::string pkgName, std::string resName) { return Self::getItemURL(pkgName, resName); })
        .function("normalizeURL", [](std::string_view url) { return Self::normalizeURL(url); })
        .function("getByName", [](std::string_view name) { return Self::getByName(name); })
        .function("getById", [](std::string_view id) { return Self::getById(id); })
        .property("id", &Package::id)
        .property("name", &Package::name)
        .property("source", &Package::source)
        .method("hasItem", &Package::hasItem)
        .method("containsURL", &Package::containsURL)
        .method("itemURL", &Package::itemURL)
        .method("createObject", [](Package& p, std::string_view resName) { return p.createObject(resName); });
}

}  // namespace uikit
