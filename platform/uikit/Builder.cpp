#include "uikit/Builder.h"

#include <string>

#include "engine/Debug.h"
#include "uikit/Graph.h"
#include "uikit/Group.h"
#include "uikit/Image.h"
#include "uikit/InputField.h"
#include "uikit/List.h"
#include "uikit/Loader.h"
#include "uikit/MovieClip.h"
#include "uikit/ObjectFactory.h"
#include "uikit/Package.h"
#include "uikit/RichTextField.h"
#include "uikit/XmlUtil.h"

namespace uikit::detail {

namespace {
int buildDepth = 0;
constexpr int kMaxDepth = 32;
}  // namespace

bool Builder::isDisplayElement(std::string_view n) {
    return n == "component" || n == "image" || n == "movieclip" || n == "text" || n == "richtext" ||
           n == "input" || n == "graph" || n == "loader" || n == "list" || n == "group";
}

std::shared_ptr<PackageItem> Builder::resolve(std::string_view src, const PackageItem& owner) {
    if (src.starts_with("ui://")) return Package::getItemPtrByURL(src);
    Package* pkg = Package::getById(owner.packageId);
    if (!pkg) return nullptr;
    auto item = pkg->getItemPtrById(src);
    return item ? item : pkg->getItemPtr(src);
}

Object* Builder::build(const std::shared_ptr<PackageItem>& item) {
    if (!item) return nullptr;
    if (buildDepth >= kMaxDepth) {
        engine::Debug::LogError("uikit: items nested more than " + std::to_string(kMaxDepth) + " deep at " +
                                item->urlByName() + " (an item that contains itself?)");
        return nullptr;
    }
    Object* o = ObjectFactory::newObject(*item);
    if (!o) return nullptr;
    o->item_ = item;
    ++buildDepth;
    o->constructFromResource();
    --buildDepth;
    return o;
}

Object* Builder::createChild(const pugi::xml_node& e, const PackageItem& owner) {
    const std::string_view kind = e.name();
    // Only content that names what is not there gets here (the reader checked the rest).
    auto fail = [&](const std::string& why) -> Object* {
        engine::Debug::LogFault("uikit: " + owner.urlByName() + " child '" +
                                attrStr(e, "name", attrStr(e, "id")) + "': " + why);
        return nullptr;
    };
    if (kind == "component" || kind == "image" || kind == "movieclip") {
        std::string src = attrStr(e, "src");
        auto item = resolve(src, owner);
        if (!item) return fail("no item '" + src + "'");
        if (kind == "component" && item->type != ItemType::Component)
            return fail("'" + src + "' is not a component");
        if (kind == "image" && item->type != ItemType::Image) return fail("'" + src + "' is not an image");
        if (kind == "movieclip" && item->type != ItemType::MovieClip)
            return fail("'" + src + "' is not a movie clip");
        return build(item);
    }
    if (kind == "text") return ObjectFactory::newObject(ObjectType::Text);
    if (kind == "richtext") return ObjectFactory::newObject(ObjectType::RichText);
    if (kind == "input") return ObjectFactory::newObject(ObjectType::Input);
    if (kind == "graph") return ObjectFactory::newObject(ObjectType::Graph);
    if (kind == "loader") return ObjectFactory::newObject(ObjectType::Loader);
    if (kind == "list") return ObjectFactory::newObject(ObjectType::List);
    if (kind == "group") return ObjectFactory::newObject(ObjectType::Group);
    return fail("unknown kind '" + std::string(kind) + "'");
}

}  // namespace uikit::detail
