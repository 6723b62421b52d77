/*
 * Decides which class is instantiated for a package item or an object kind. One shared registry
 * maps item URLs to bound creators and holds a single loader creator. The item overload of
 * newObject tries a bound creator first and otherwise falls back to the overload for kinds, which
 * sends loaders through newLoader. On either path the new object is handed to detail::adopt, here
 * or inside create, so the toolkit keeps it until it is disposed.
 */
#include "uikit/ObjectFactory.h"

#include <unordered_map>

#include "engine/Debug.h"
#include "uikit/Button.h"
#include "uikit/ComboBox.h"
#include "uikit/Graph.h"
#include "uikit/Group.h"
#include "uikit/Image.h"
#include "uikit/InputField.h"
#include "uikit/Label.h"
#include "uikit/List.h"
#include "uikit/Loader.h"
#include "uikit/MovieClip.h"
#include "uikit/Package.h"
#include "uikit/ProgressBar.h"
#include "uikit/RichTextField.h"
#include "uikit/Slider.h"
#include "uikit/TextField.h"

namespace uikit {

namespace {

// Keys are the id form that Package::normalizeURL answers, so both URL forms of an item reach one
// entry. An empty loader means plain Loader objects.
struct Registry {
    std::unordered_map<std::string, ObjectFactory::Creator> extensions;
    ObjectFactory::LoaderCreator loader;
};

Registry& registry() {
    // Built on first use, so a binding made during static initialisation elsewhere still finds it
    // ready.
    static Registry r;
    return r;
}

}  // namespace

bool ObjectFactory::setPackageItemExtension(const std::string& url, Creator creator) {
    const std::string key = Package::normalizeURL(url);
    if (key.empty()) {
        engine::Debug::LogFault("uikit: cannot bind a class to '" + url +
                                "': no loaded package holds that item");
        return false;
    }
    if (!creator) {
        engine::Debug::LogError("uikit: cannot bind an empty factory to '" + url + "'");
        return false;
    }
    // Binding the same item again replaces the earlier creator.
    registry().extensions[key] = std::move(creator);
    return true;
}

bool ObjectFactory::hasPackageItemExtension(const std::string& url) {
    const std::string key = Package::normalizeURL(url);
    return !key.empty() && registry().extensions.count(key) > 0;
}

void ObjectFactory::removePackageItemExtension(const std::string& url) {
    // A URL that names nothing loaded gives the empty key, which setPackageItemExtension refuses
    // to store, so the erase then does nothing.
    registry().extensions.erase(Package::normalizeURL(url));
}

void ObjectFactory::setLoaderExtension(LoaderCreator creator) {
    registry().loader = std::move(creator);
}

void ObjectFactory::clear() {
    registry().extensions.clear();
    registry().loader = nullptr;
}

Object* ObjectFactory::newObject(const PackageItem& item) {
    auto& ext = registry().extensions;
    if (!ext.empty()) {
        auto it = ext.find(item.url());
        if (it != ext.end())
            if (auto made = it->second()) {
                // The unique_ptr gives up the object before adopt takes it, leaving one owner. A
                // creator that answers null lands in the switch below instead.
                Object* o = made.release();
                detail::adopt(o);
                return o;
            }
    }
    switch (item.type) {
        case ItemType::Component:
            // A component item carries its own kind, so a button item arrives at the Button case.
            return newObject(item.objectType);
        case ItemType::Image:
            return newObject(ObjectType::Image);
        case ItemType::MovieClip:
            return newObject(ObjectType::MovieClip);
        default:
            engine::Debug::LogError("uikit: " + item.urlByName() + " is not an item objects are built from");
            return nullptr;
    }
}

Object* ObjectFactory::newObject(ObjectType type) {
    switch (type) {
        case ObjectType::Component:
            return create<Component>();
        case ObjectType::Button:
            return create<Button>();
        case ObjectType::Label:
            return create<Label>();
        case ObjectType::ProgressBar:
            return create<ProgressBar>();
        case ObjectType::Slider:
            return create<Slider>();
        case ObjectType::ComboBox:
            return create<ComboBox>();
        case ObjectType::Image:
            return create<Image>();
        case ObjectType::MovieClip:
            return create<MovieClip>();
        case ObjectType::Text:
            return create<TextField>();
        case ObjectType::RichText:
            return create<RichTextField>();
        case ObjectType::Input:
            return create<InputField>();
        case ObjectType::Graph:
            return create<Graph>();
        case ObjectType::Loader:
            return newLoader();
        case ObjectType::List:
            return create<List>();
        case ObjectType::Group:
            return create<Group>();
    }
    return nullptr;
}

Loader* ObjectFactory::newLoader() {
    // Two checks: a loader creator must be set, and it must answer an object; failing either, a
    // plain Loader is made.
    if (auto& make = registry().loader)
        if (auto made = make()) {
            Loader* l = made.release();
            detail::adopt(l);
            return l;
        }
    return create<Loader>();
}

}  // namespace uikit
