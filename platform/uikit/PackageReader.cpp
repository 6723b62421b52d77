/*
 * Turns the bytes of a package document into a Package, or into an error text that tells where the
 * first mistake was found. The attribute tables say which attributes an element may carry and of
 * what kind; the Reader adds the rules that tie elements together, such as references, page
 * numbers and duplicates. It works in three steps whose order matters: all items are made first,
 * then the inside of each component is checked against them, then components are searched for
 * cycles. A failed check throws BadPackage, which the read method catches, so no half-checked
 * package leaves it. Component items keep handles into the XML tree, so the parsed document is
 * shared with them and with the package.
 */
#include "uikit/PackageReader.h"

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "uikit/Builder.h"
#include "uikit/Package.h"
#include "uikit/XmlUtil.h"

namespace uikit {

namespace {

using namespace detail;

// The kinds of attribute values of the format.
enum class K {
    // A new kind needs a case in valid and in describe. Without them valid falls through to false,
    // so each use of the attribute is refused, and the message ends in "is not valid".
    Str,
    Float,
    NonNeg,
    Positive,
    Int,
    Count,
    Bool,
    Color,
    Align,
    VAlign,
    AutoSize,
    Fill,
    FillMethod,
    Flip,
    ButtonMode,
    TitleType,
    Layout,
    Selection,
    Overflow,
    Scroll,
    Shape,
    Ease,
    Type,
    Extension,
    Sides,
    IntList,
};

// One row of a table: an attribute name and the kind its value must have. A table says what is
// allowed, not what must be there; mandatory attributes are asked for with require.
struct Attr {
    const char* name;
    K kind;
};
using Schema = std::vector<Attr>;

// Carries the finished message from a failed check up to the read method, the one place that
// catches it.
struct BadPackage {
    std::string message;
};

// Never returns, so code after a failed test may rely on the tested condition without an else
// branch or a result code passed up the call chain.
[[noreturn]] void fail(const std::string& at, const std::string& what) {
    throw BadPackage{at + ": " + what};
}

// Tests a value by running the parser for its kind and dropping the result. Where later code reads
// the attribute with the same parser, as readItems does with parseExtension, a value that passed
// here cannot fail there.
bool valid(K k, std::string_view v) {
    switch (k) {
        case K::Str:
            return true;
        case K::Float:
            return parseFloat(v).has_value();
        // The sign test comes after the parse test, as the optional may only be dereferenced when
        // it holds a number. The other ranged kinds follow the same pattern.
        case K::NonNeg: {
            auto f = parseFloat(v);
            return f && *f >= 0;
        }
        case K::Positive: {
            auto f = parseFloat(v);
            return f && *f > 0;
        }
        case K::Int:
            return parseInt(v).has_value();
        case K::Count: {
            auto i = parseInt(v);
            return i && *i >= 0;
        }
        case K::Bool:
            return parseBool(v).has_value();
        case K::Color:
            return parseColor(v).has_value();
        case K::Align:
            return parseAlign(v).has_value();
        case K::VAlign:
            return parseVertAlign(v).has_value();
        case K::AutoSize:
            return parseAutoSize(v).has_value();
        case K::Fill:
            return parseFill(v).has_value();
        case K::FillMethod:
            return parseFillMethod(v).has_value();
        case K::Flip:
            return parseFlip(v).has_value();
        case K::ButtonMode:
            return parseButtonMode(v).has_value();
        case K::TitleType:
            return parseTitleType(v).has_value();
        case K::Layout:
            return parseLayout(v).has_value();
        case K::Selection:
            return parseSelectionMode(v).has_value();
        case K::Overflow:
            return parseOverflow(v).has_value();
        case K::Scroll:
            return parseScroll(v).has_value();
        case K::Shape:
            return parseShape(v).has_value();
        case K::Ease:
            return parseEase(v).has_value();
        case K::Type:
            return parseTransitionKind(v).has_value();
        case K::Extension:
            return parseExtension(v).has_value();
        case K::Sides: {
            auto parts = splitList(v);
            // The loop below would accept an empty list, since it finds no bad part in it, so
            // emptiness is refused first.
            if (parts.empty()) return false;
            for (auto& p : parts)
                if (!parseRelation(p)) return false;
            return true;
        }
        // Emptiness is tested apart from the parsing, so a list needs at least one entry whatever
        // parseIntList makes of blank text.
        case K::IntList:
            return parseIntList(v).has_value() && !splitList(v).empty();
    }
    return false;
}

// The words complete the sentence built in checkAttrs. With interval='0' on a movieclip the
// message ends in "attribute interval='0' is not a number above 0", so each text must read well
// after "is not".
const char* describe(K k) {
    switch (k) {
        case K::Str:
            return "text";
        case K::Float:
            return "a number";
        case K::NonNeg:
            return "a number of 0 or more";
        case K::Positive:
            return "a number above 0";
        case K::Int:
            return "a whole number";
        case K::Count:
            return "a whole number of 0 or more";
        case K::Bool:
            return "true or false";
        case K::Color:
            return "a colour (#rrggbb or #aarrggbb)";
        case K::Align:
            return "left, center or right";
        case K::VAlign:
            return "top, middle or bottom";
        case K::AutoSize:
            return "none, both, height or shrink";
        case K::Fill:
            return "none, scale, scaleMatchHeight, scaleMatchWidth, scaleFree or scaleNoBorder";
        case K::FillMethod:
            return "none, horizontal, vertical, radial90, radial180 or radial360";
        case K::Flip:
            return "none, horizontal, vertical or both";
        case K::ButtonMode:
            return "common, check or radio";
        case K::TitleType:
            return "percent, valueAndMax, value or max";
        case K::Layout:
            return "column, row, flowHorizontal, flowVertical or pagination";
        case K::Selection:
            return "single, multiple, multipleSingleClick or none";
        case K::Overflow:
            return "visible, hidden or scroll";
        case K::Scroll:
            return "horizontal, vertical or both";
        case K::Shape:
            return "empty, rect or ellipse";
        case K::Ease:
            return "an ease name (linear, quadOut, backOut ...)";
        case K::Type:
            return "xy, size, scale, pivot, alpha, rotation, visible, sound, animation or controller";
        case K::Extension:
            return "button, label, progressbar, slider or combobox";
        case K::Sides:
            return "a list of relation sides (width, height, size, left-left, right-right, center-center "
                   "...)";
        case K::IntList:
            return "a list of whole numbers";
    }
    return "valid";
}

// Looks up each attribute of the node in the given tables and fails on an unknown name or an
// ill-formed value. The tables are treated as one combined list. Attributes that are absent go
// unnoticed here, so callers follow up with require where one is needed.
void checkAttrs(const pugi::xml_node& n, const std::string& at,
                std::initializer_list<const Schema*> schemas) {
    for (auto a : n.attributes()) {
        const Attr* rule = nullptr;
        // The search does not stop at the first hit, so if two tables held the same name, the rule
        // of the later table would win.
        for (const Schema* s : schemas)
            for (const Attr& x : *s)
                if (std::strcmp(x.name, a.name()) == 0) rule = &x;
        // This must come before the value test, which dereferences the rule.
        if (!rule) fail(at, "unknown attribute '" + std::string(a.name()) + "' on <" + n.name() + ">");
        if (!valid(rule->kind, a.value()))
            fail(at, "attribute " + std::string(a.name()) + "='" + a.value() + "' is not " +
                         describe(rule->kind));
    }
}

// Returns the value of a mandatory attribute. pugixml gives an empty string for a missing
// attribute, so a missing and a blank one fail with the same message.
std::string require(const pugi::xml_node& n, const char* attr, const std::string& at) {
    std::string v = n.attribute(attr).value();
    if (v.empty()) fail(at, "<" + std::string(n.name()) + "> needs a non-empty '" + attr + "'");
    return v;
}

const Schema kPackage = {{"id", K::Str}, {"name", K::Str}};
// Goes with the table of the item's own kind in readItems.
const Schema kItemBase = {{"id", K::Str}, {"name", K::Str}, {"exported", K::Bool}};
// Joined in for components, images and movie clips. Sounds and fonts are checked without it, so a
// width on one of them is an unknown attribute.
const Schema kSized = {{"width", K::NonNeg}, {"height", K::NonNeg}};
const Schema kComponentItem = {{"extension", K::Extension},
                               {"overflow", K::Overflow},
                               {"scroll", K::Scroll},
                               {"pageMode", K::Bool},
                               {"opaque", K::Bool}};
const Schema kImageItem = {{"file", K::Str}};
// The interval must be above 0, while frames and repeatDelay may be 0.
const Schema kMovieItem = {{"file", K::Str},
                           {"frames", K::Count},
                           {"interval", K::Positive},
                           {"repeatDelay", K::NonNeg},
                           {"swing", K::Bool}};
const Schema kSoundItem = {{"file", K::Str}, {"duration", K::NonNeg}};
const Schema kFontItem = {{"file", K::Str}, {"size", K::NonNeg}};

// The table only asks for a whole number in selected; checkComponent compares it with the number
// of pages once they are counted.
const Schema kController = {{"name", K::Str}, {"selected", K::Int}};
const Schema kPage = {{"name", K::Str}};
const Schema kTransition = {{"name", K::Str}, {"autoPlay", K::Bool}, {"times", K::Int}, {"delay", K::NonNeg}};
// The from, to and value attributes are plain text here because their form depends on the type
// attribute beside them; checkTransition tests them once it knows the type.
const Schema kTransitionItem = {{"time", K::NonNeg}, {"target", K::Str},      {"type", K::Type},
                                {"tween", K::Bool},  {"duration", K::NonNeg}, {"ease", K::Ease},
                                {"from", K::Str},    {"to", K::Str},          {"value", K::Str},
                                {"label", K::Str},   {"endLabel", K::Str},    {"volume", K::NonNeg}};
const Schema kTransitionLabel = {{"name", K::Str}, {"time", K::NonNeg}};

// Allowed on each display element, whatever its tag; checkChild adds up to two more tables for the
// tag.
const Schema kCommon = {{"id", K::Str},       {"name", K::Str},     {"x", K::Float},
                        {"y", K::Float},      {"width", K::NonNeg}, {"height", K::NonNeg},
                        {"scaleX", K::Float}, {"scaleY", K::Float}, {"pivotX", K::Float},
                        {"pivotY", K::Float}, {"anchor", K::Bool},  {"rotation", K::Float},
                        {"alpha", K::Float},  {"visible", K::Bool}, {"touchable", K::Bool},
                        {"grayed", K::Bool},  {"group", K::Str}};
const Schema kText = {{"text", K::Str},           {"font", K::Str},        {"fontSize", K::NonNeg},
                      {"color", K::Color},        {"align", K::Align},     {"vAlign", K::VAlign},
                      {"autoSize", K::AutoSize},  {"singleLine", K::Bool}, {"bold", K::Bool},
                      {"italic", K::Bool},        {"underline", K::Bool},  {"leading", K::Float},
                      {"letterSpacing", K::Float}};
const Schema kInput = {
    {"prompt", K::Str}, {"maxLength", K::Count}, {"password", K::Bool}, {"editable", K::Bool}};
const Schema kImage = {{"src", K::Str},         {"color", K::Color},
                       {"flip", K::Flip},       {"fillMethod", K::FillMethod},
                       {"fillOrigin", K::Int},  {"fillClockwise", K::Bool},
                       {"fillAmount", K::Float}};
const Schema kMovie = {{"src", K::Str}, {"playing", K::Bool}, {"frame", K::Int}, {"color", K::Color}};
const Schema kGraph = {
    {"type", K::Shape}, {"fillColor", K::Color}, {"lineColor", K::Color}, {"lineSize", K::NonNeg}};
const Schema kLoader = {{"url", K::Str},     {"align", K::Align},     {"vAlign", K::VAlign},
                        {"fill", K::Fill},   {"shrinkOnly", K::Bool}, {"autoSize", K::Bool},
                        {"color", K::Color}, {"playing", K::Bool},    {"frame", K::Int}};
const Schema kComponentChild = {{"src", K::Str}};
const Schema kList = {{"defaultItem", K::Str},
                      {"layout", K::Layout},
                      {"lineGap", K::Float},
                      {"columnGap", K::Float},
                      {"lineCount", K::Int},
                      {"columnCount", K::Int},
                      {"selectionMode", K::Selection},
                      {"overflow", K::Overflow},
                      {"scroll", K::Scroll},
                      {"pageMode", K::Bool},
                      {"virtual", K::Bool},
                      {"loop", K::Bool},
                      {"align", K::Align},
                      {"vAlign", K::VAlign},
                      {"autoResizeItem", K::Bool},
                      {"scrollStep", K::NonNeg}};
// An empty table that stands in where a tag has no table of its own, so checkChild can pass three
// pointers in each case and none is null.
const Schema kNone = {};

// An absent target passes the table; checkChild looks it up only when it is not empty.
const Schema kRelation = {{"target", K::Str}, {"sides", K::Sides}, {"percent", K::Bool}};
const Schema kGear = {{"controller", K::Str}, {"pages", K::IntList}};
const Schema kListItem = {
    {"url", K::Str}, {"name", K::Str}, {"title", K::Str}, {"icon", K::Str}, {"selected", K::Bool}};
const Schema kComboItem = {{"title", K::Str}, {"value", K::Str}, {"icon", K::Str}};

// Extensions have two tables each: the Item one for the configuration inside the component's own
// definition, the Child one for the overrides where the component is placed. They differ: mode can
// be set only in the definition, controller and page only on the placed button.
const Schema kButtonItem = {{"mode", K::ButtonMode},  {"sound", K::Str},    {"volume", K::NonNeg},
                            {"title", K::Str},        {"icon", K::Str},     {"selectedTitle", K::Str},
                            {"selectedIcon", K::Str}, {"selected", K::Bool}};
const Schema kButtonChild = {{"title", K::Str},        {"icon", K::Str},       {"selectedTitle", K::Str},
                             {"selectedIcon", K::Str}, {"selected", K::Bool},  {"sound", K::Str},
                             {"volume", K::NonNeg},    {"controller", K::Str}, {"page", K::Int}};
const Schema kLabelItem = {{"title", K::Str}, {"icon", K::Str}};
const Schema kLabelChild = {
    {"title", K::Str}, {"icon", K::Str}, {"titleColor", K::Color}, {"titleFontSize", K::NonNeg}};
// Shared by progress bars and sliders. A slider definition adds the next table to it, while the
// placed instances of both use kBarChild alone.
const Schema kBarItem = {{"min", K::Float},
                         {"max", K::Float},
                         {"value", K::Float},
                         {"titleType", K::TitleType},
                         {"reverse", K::Bool}};
const Schema kSliderItem = {{"wholeNumbers", K::Bool}};
const Schema kBarChild = {{"min", K::Float}, {"max", K::Float}, {"value", K::Float}};
const Schema kComboItemCfg = {{"dropdown", K::Str}, {"visibleItemCount", K::Int}};
const Schema kComboChild = {{"selectedIndex", K::Int}, {"visibleItemCount", K::Int}};

// Tells which kinds may carry a tween. They are the ones whose values are numbers or pairs; the
// rest, such as visible or sound, must give a single value instead.
bool isTweenable(Transition::Kind k) {
    using T = Transition::Kind;
    return k == T::XY || k == T::Size || k == T::Scale || k == T::Pivot || k == T::Alpha || k == T::Rotation;
}

// A display element as the checks see it, with the defaults for id and name already filled in. The
// node is a handle into the document, not a copy of the element.
struct Child {
    std::string id, name, kind;
    pugi::xml_node node;
};

// What the parts of one component may refer to. checkComponent fills it completely before the
// first child is checked and from then on it is only read.
struct Scope {
    std::string at;
    const PackageItem* item = nullptr;
    std::map<std::string, int> controllers;  // name -> page count
    std::vector<Child> children;
    // Holds ids only, so a child's group attribute has to give the id of the group and not its
    // name.
    std::set<std::string> groups;
    // Looks through all ids before any name. If one child has the id "bg" and an earlier one has
    // the name "bg", the result is the child with the id. Names may repeat, and then the first in
    // document order is found. The pointer leads into the children vector, so that must not grow
    // while it is in use.
    const Child* find(std::string_view idOrName) const {
        for (auto& c : children)
            if (c.id == idOrName) return &c;
        for (auto& c : children)
            if (c.name == idOrName) return &c;
        return nullptr;
    }
};

// Checks one package document and makes its items.
class Reader {
public:
    Reader(std::string source, std::string id, std::string name)
        : source_(std::move(source)), id_(std::move(id)), name_(std::move(name)) {}

    // In document order. The index maps hold positions in this vector, so entries must not be
    // reordered or removed while the lookups are in use; the read method moves the vector out
    // after the last check.
    std::vector<std::shared_ptr<PackageItem>> items;

    // Makes one item per element and registers its id and name. It looks at the attributes of each
    // item only; what lies inside a component waits for checkComponents, when later items are
    // known too.
    void readItems(const pugi::xml_node& root, const std::shared_ptr<pugi::xml_document>& doc) {
        for (auto n : root.children()) {
            // Text between the elements is a node as well and is passed over.
            if (n.type() != pugi::node_element) continue;
            const std::string kind = n.name();
            // Built before the name is checked, so a message about an unnamed item shows empty
            // quotes here.
            const std::string at = source_ + ": <" + kind + "> '" + n.attribute("name").value() + "'";
            auto item = std::make_shared<PackageItem>();
            item->packageId = id_;
            item->packageName = name_;
            if (kind == "component") {
                checkAttrs(n, at, {&kItemBase, &kSized, &kComponentItem});
                item->type = ItemType::Component;
                // The value has passed checkAttrs, so the fallback applies when the attribute is
                // absent: a component without an extension is a plain component.
                item->objectType = attrEnum(n, "extension", ObjectType::Component, parseExtension);
                item->xml = n;
                // Sharing ownership keeps the node handle above valid for as long as the item
                // lives, even if the package is gone.
                item->document = doc;
            } else if (kind == "image") {
                checkAttrs(n, at, {&kItemBase, &kSized, &kImageItem});
                item->type = ItemType::Image;
                item->objectType = ObjectType::Image;
            } else if (kind == "movieclip") {
                checkAttrs(n, at, {&kItemBase, &kSized, &kMovieItem});
                item->type = ItemType::MovieClip;
                item->objectType = ObjectType::MovieClip;
                item->frameCount = attrInt(n, "frames", 0);
                // The fallback keeps the interval above 0 when it is absent, in line with the
                // table, which refuses a written 0.
                item->interval = attrFloat(n, "interval", 0.1f);
                item->repeatDelay = attrFloat(n, "repeatDelay", 0);
                item->swing = attrBool(n, "swing", false);
            } else if (kind == "sound") {
                checkAttrs(n, at, {&kItemBase, &kSoundItem});
                item->type = ItemType::Sound;
                item->duration = attrFloat(n, "duration", 0);
            } else if (kind == "font") {
                checkAttrs(n, at, {&kItemBase, &kFontItem});
                item->type = ItemType::Font;
                item->fontSize = attrFloat(n, "size", 0);
            } else {
                fail(source_,
                     "unknown item kind <" + kind + "> (component, image, movieclip, sound or font)");
            }
            // From here on the steps are common to all kinds. Attributes a kind does not allow
            // were refused above, so for a sound or a font the reads of width and height give 0.
            item->id = require(n, "id", at);
            item->name = require(n, "name", at);
            item->width = attrFloat(n, "width", 0);
            item->height = attrFloat(n, "height", 0);
            item->exported = attrBool(n, "exported", false);
            item->file = attrStr(n, "file");
            // The texture gets its name and size from the item, so this has to follow the lines
            // that set the ids, names and sizes. No image data is read here.
            if (item->type == ItemType::Image) {
                item->texture = std::make_shared<Texture>();
                item->texture->name = item->url();
                item->texture->width = item->width;
                item->texture->height = item->height;
            }
            // Ids and names are kept unique separately: one item's id may equal another item's
            // name, and byRef then prefers the id.
            if (byId_.count(item->id)) fail(at, "a second item with id '" + item->id + "'");
            if (byName_.count(item->name)) fail(at, "a second item named '" + item->name + "'");
            // The size before the push is the position the item is about to get. The push must
            // come last, as it moves the pointer away.
            byId_[item->id] = items.size();
            byName_[item->name] = items.size();
            items.push_back(std::move(item));
        }
    }

    // Needs the complete item list, because a component may use an item that is declared after it.
    void checkComponents() {
        for (auto& item : items)
            if (item->type == ItemType::Component) checkComponent(*item);
    }

    // An item that contains itself would be built for ever.
    void checkCycles() {
        // Items not yet seen have no entry, and the map's operator[] then gives 0, which stands
        // for unvisited.
        std::map<std::string, int> state;  // 1 on the path, 2 done
        std::vector<std::string> path;
        // A depth-first walk along component references. If A places B and B places A, the walk
        // marks A, then B, then meets A still marked 1 and fails at item B with the chain "A > B >
        // A". An item marked 2 was fully explored, so reaching it by a second route is no cycle
        // and it is not walked again. It is a std::function so that the lambda can call itself.
        std::function<void(const PackageItem&)> visit = [&](const PackageItem& it) {
            state[it.id] = 1;
            path.push_back(it.name);
            for (const PackageItem* ref : componentRefs(it)) {
                if (state[ref->id] == 1) {
                    std::string chain;
                    for (auto& p : path)
                        chain += p + " > ";
                    // The chain starts where the walk began, so it can list items that lead to the
                    // cycle without being part of it.
                    fail(source_ + ": item '" + it.name + "'", "contains itself (" + chain + ref->name + ")");
                }
                if (state[ref->id] == 0) visit(*ref);
            }
            // Taking the item off the path and marking it done belong together; an item left at 1
            // would make a second, harmless use of it look like a cycle.
            path.pop_back();
            state[it.id] = 2;
        };
        for (auto& item : items)
            if (item->type == ItemType::Component && state[item->id] == 0) visit(*item);
    }

private:
    // Resolves a bare reference, first as an id and then as a name. Returns null when neither
    // matches.
    const PackageItem* byRef(std::string_view ref) const {
        const std::string key(ref);
        if (auto it = byId_.find(key); it != byId_.end()) return items[it->second].get();
        if (auto it = byName_.find(key); it != byName_.end()) return items[it->second].get();
        return nullptr;
    }

    // The item of a URL that names this package; isLocal tells whether it does.
    const PackageItem* byURL(std::string_view url, bool& isLocal) const {
        // The two results are read together: null with isLocal set means the URL names this
        // package but no item in it, which callers report; null without it means the URL is
        // outside this package and cannot be judged here.
        isLocal = false;
        if (!url.starts_with("ui://")) return nullptr;
        std::string_view rest = url.substr(5);
        const std::string byName = name_ + "/";
        if (rest.starts_with(byName)) {
            isLocal = true;
            auto it = byName_.find(std::string(rest.substr(byName.size())));
            return it == byName_.end() ? nullptr : items[it->second].get();
        }
        if (rest.find('/') == std::string_view::npos && rest.starts_with(id_)) {
            isLocal = true;
            auto it = byId_.find(std::string(rest.substr(id_.size())));
            return it == byId_.end() ? nullptr : items[it->second].get();
        }
        return nullptr;
    }

    // The item a display entry's src names, when it is in this package.
    const PackageItem* srcItem(std::string_view src, bool& isLocal) const {
        if (src.starts_with("ui://")) return byURL(src, isLocal);
        isLocal = true;
        return byRef(src);
    }

    // Lists the local items that the component places directly as <component> children, repeats
    // included. References that resolve to nothing here, such as those into other packages, are
    // left out, so the cycle search stays within this package.
    std::vector<const PackageItem*> componentRefs(const PackageItem& item) const {
        std::vector<const PackageItem*> out;
        for (auto e : item.xml.children("component")) {
            bool isLocal = false;
            if (auto* ref = srcItem(e.attribute("src").value(), isLocal)) out.push_back(ref);
        }
        return out;
    }

    void checkURL(std::string_view url, const std::string& at, const char* what, bool component) const {
        if (url.empty()) return;
        if (!url.starts_with("ui://")) return;  // external (loaders)
        bool isLocal = false;
        const PackageItem* it = byURL(url, isLocal);
        if (!isLocal) return;  // another package, loaded later
        if (!it) fail(at, std::string(what) + " '" + std::string(url) + "' names no item of this package");
        if (component && it->type != ItemType::Component)
            fail(at, std::string(what) + " '" + std::string(url) + "' is not a component");
    }

    // Checks a configuration element such as <button>, either in a component's definition (onItem)
    // or on a placed instance. When known is false the instance comes from another package and its
    // extension cannot be seen, so the match between tag and extension is skipped while the
    // attributes are still checked.
    void checkConfig(const pugi::xml_node& n, ObjectType ext, bool onItem, bool known,
                     const std::string& at) {
        const std::string tag = n.name();
        auto wrong = [&] {
            fail(at,
                 "<" + tag + "> does not belong to " + (onItem ? "this item" : "an instance of this item"));
        };
        if (tag == "button") {
            if (known && ext != ObjectType::Button) wrong();
            checkAttrs(n, at, {onItem ? &kButtonItem : &kButtonChild});
            checkURL(n.attribute("sound").value(), at, "sound", false);
        } else if (tag == "label") {
            // A button accepts a <label> element too, so both extensions pass.
            if (known && ext != ObjectType::Label && ext != ObjectType::Button) wrong();
            checkAttrs(n, at, {onItem ? &kLabelItem : &kLabelChild});
        } else if (tag == "progressbar") {
            if (known && ext != ObjectType::ProgressBar) wrong();
            checkAttrs(n, at, {onItem ? &kBarItem : &kBarChild});
        } else if (tag == "slider") {
            if (known && ext != ObjectType::Slider) wrong();
            if (onItem)
                checkAttrs(n, at, {&kBarItem, &kSliderItem});
            else
                checkAttrs(n, at, {&kBarChild});
        } else if (tag == "combobox") {
            if (known && ext != ObjectType::ComboBox) wrong();
            checkAttrs(n, at, {onItem ? &kComboItemCfg : &kComboChild});
            // An instance has no dropdown attribute in its table, so there is nothing to look up
            // in that case.
            if (onItem) checkURL(n.attribute("dropdown").value(), at, "dropdown", true);
            for (auto li : n.children()) {
                if (li.type() != pugi::node_element) continue;
                // Entries belong to placed combo boxes. In the definition any child element is
                // refused, even <li>.
                if (onItem || std::strcmp(li.name(), "li") != 0)
                    fail(at, "unknown element <" + std::string(li.name()) + "> in <combobox>");
                checkAttrs(li, at, {&kComboItem});
            }
            // Returns early because the test after the chain refuses child elements altogether,
            // which would reject the <li> entries just checked.
            return;
        } else {
            fail(at, "unknown element <" + tag + ">");
        }
        for (auto c : n.children())
            if (c.type() == pugi::node_element)
                fail(at, "unknown element <" + std::string(c.name()) + "> in <" + tag + ">");
    }

    // Works in two passes. The first collects controllers and children and checks the
    // configuration, which needs nothing but the item's extension. Children and transitions come
    // afterwards, since they may name a controller or child that is written further down.
    void checkComponent(const PackageItem& item) {
        Scope scope;
        scope.item = &item;
        scope.at = source_ + ": item '" + item.name + "'";
        const pugi::xml_node x = item.xml;
        int index = 0;
        std::set<std::string> ids;
        for (auto e : x.children()) {
            if (e.type() != pugi::node_element) continue;
            const std::string tag = e.name();
            if (tag == "controller") {
                checkAttrs(e, scope.at, {&kController});
                std::string name = require(e, "name", scope.at);
                const std::string at = scope.at + " controller '" + name + "'";
                if (scope.controllers.count(name)) fail(scope.at, "a second controller named '" + name + "'");
                int pages = 0;
                for (auto p : e.children()) {
                    if (p.type() != pugi::node_element) continue;
                    if (std::strcmp(p.name(), "page") != 0)
                        fail(at, "unknown element <" + std::string(p.name()) + "> (pages are <page>)");
                    checkAttrs(p, at, {&kPage});
                    ++pages;
                }
                // A controller with pages starts on page 0 by default, one without pages on -1, so
                // the default always passes the test below. With three pages the allowed values
                // run from -1 to 2; with none, only -1 is left.
                int sel = attrInt(e, "selected", pages > 0 ? 0 : -1);
                if (sel < -1 || sel >= pages)
                    fail(at, "selected page " + std::to_string(sel) + " is not one of its " +
                                 std::to_string(pages));
                scope.controllers[name] = pages;
            } else if (Builder::isDisplayElement(tag)) {
                Child c;
                c.kind = tag;
                c.node = e;
                // The index counts display elements only, and also those with an id of their own.
                // If the first child has the id "bg" and the second has none, the second becomes
                // "n1".
                c.id = attrStr(e, "id", "n" + std::to_string(index));
                c.name = attrStr(e, "name", c.id);
                ++index;
                // Generated ids take part in this test, so an explicit "n0" clashes with a first
                // child that was given that id by default.
                if (!ids.insert(c.id).second) fail(scope.at, "a second child with id '" + c.id + "'");
                if (tag == "group") scope.groups.insert(c.id);
                scope.children.push_back(std::move(c));
            } else if (tag != "transition") {
                checkConfig(e, item.objectType, true, true, scope.at);
            }
        }
        // Safe to take references into the scope now, as nothing is added to it after this point.
        for (auto& c : scope.children)
            checkChild(scope, c);
        std::set<std::string> transitions;
        for (auto t : x.children("transition")) {
            checkAttrs(t, scope.at, {&kTransition});
            std::string name = require(t, "name", scope.at);
            if (!transitions.insert(name).second) fail(scope.at, "a second transition named '" + name + "'");
            checkTransition(scope, t, scope.at + " transition '" + name + "'");
        }
    }

    // Checks one display element: its attributes by tag, then what its src, URL and group point
    // to, then its child elements. The scope belongs to the component that holds the child, not to
    // the component the child may place.
    void checkChild(const Scope& scope, const Child& c) {
        const std::string at = scope.at + " child '" + c.name + "'";
        const pugi::xml_node e = c.node;
        const std::string& k = c.kind;
        // Tags without a branch below, such as group, keep the empty tables and so take the common
        // attributes only.
        const Schema* extra = &kNone;
        const Schema* extra2 = &kNone;
        if (k == "text" || k == "richtext") {
            extra = &kText;
        } else if (k == "input") {
            extra = &kText;
            extra2 = &kInput;
        } else if (k == "image") {
            extra = &kImage;
        } else if (k == "movieclip") {
            extra = &kMovie;
        } else if (k == "graph") {
            extra = &kGraph;
        } else if (k == "loader") {
            extra = &kLoader;
        } else if (k == "component") {
            extra = &kComponentChild;
        } else if (k == "list") {
            extra = &kList;
        }
        checkAttrs(e, at, {&kCommon, extra, extra2});

        // These two are passed on to checkConfig below. They stay at their defaults for items of
        // other packages, whose extension is not available here.
        bool known = false;
        ObjectType ext = ObjectType::Component;
        if (k == "component" || k == "image" || k == "movieclip") {
            std::string src = require(e, "src", at);
            bool isLocal = false;
            const PackageItem* it = srcItem(src, isLocal);
            if (isLocal) {
                // The tag and the kind of the item must agree: an <image> whose src names a movie
                // clip fails just as one whose src names nothing.
                const ItemType want = k == "component" ? ItemType::Component
                                      : k == "image"   ? ItemType::Image
                                                       : ItemType::MovieClip;
                if (!it || it->type != want)
                    fail(at, "src '" + src + "' names no " + k + " item of this package");
                known = true;
                ext = it->objectType;
            } else if (!src.starts_with("ui://")) {
                fail(at, "src '" + src + "' is neither an item of this package nor a ui:// URL");
            }
        }
        if (k == "list") {
            checkURL(e.attribute("defaultItem").value(), at, "defaultItem", true);
            if (attrBool(e, "loop", false) && !attrBool(e, "virtual", false))
                fail(at, "a looping list must be virtual");
        }
        if (k == "loader") checkURL(e.attribute("url").value(), at, "url", false);
        // For a pugixml attribute empty() means that it is absent. A group that is present but
        // blank is looked up like any other value.
        if (auto g = e.attribute("group"); !g.empty() && !scope.groups.count(g.value()))
            fail(at, "group '" + std::string(g.value()) + "' is no group of this item");

        for (auto n : e.children()) {
            if (n.type() != pugi::node_element) continue;
            const std::string tag = n.name();
            if (tag == "relation") {
                checkAttrs(n, at, {&kRelation});
                require(n, "sides", at);
                std::string target = attrStr(n, "target");
                if (!target.empty()) {
                    const Child* t = scope.find(target);
                    if (!t) fail(at, "relation target '" + target + "' is no child of this item");
                    // Nodes compare by identity, so this catches a child that names itself by id
                    // as well as by name.
                    if (t->node == e) fail(at, "relation to itself");
                }
            } else if (tag == "gear") {
                checkAttrs(n, at, {&kGear});
                std::string ctrl = require(n, "controller", at);
                require(n, "pages", at);
                auto it = scope.controllers.find(ctrl);
                if (it == scope.controllers.end())
                    fail(at, "gear controller '" + ctrl + "' is no controller of this item");
                // The list has already passed checkAttrs and require, so the parse succeeds; the
                // fallback just avoids dereferencing the optional.
                const std::vector<int> pages =
                    parseIntList(n.attribute("pages").value()).value_or(std::vector<int>{});
                // Pages count from 0 and -1 is not accepted, unlike in a controller's selected.
                // For a controller with three pages, a gear that lists 0 and 3 fails at 3.
                for (int p : pages)
                    if (p < 0 || p >= it->second)
                        fail(at, "gear page " + std::to_string(p) + " is not a page of controller '" + ctrl +
                                     "'");
            } else if (tag == "li" && k == "list") {
                checkAttrs(n, at, {&kListItem});
                checkURL(n.attribute("url").value(), at, "li url", true);
                // An entry has to get its component from somewhere: from its own url or from the
                // list's defaultItem.
                if (n.attribute("url").empty() && e.attribute("defaultItem").empty())
                    fail(at, "<li> without url in a list without defaultItem");
            } else if (k == "component") {
                checkConfig(n, ext, false, known, at);
                // This controller is looked up among those of the surrounding component, not those
                // of the button itself.
                if (tag == "button" && !n.attribute("controller").empty()) {
                    std::string ctrl = n.attribute("controller").value();
                    auto it = scope.controllers.find(ctrl);
                    if (it == scope.controllers.end())
                        fail(at, "button controller '" + ctrl + "' is no controller of this item");
                    // The page falls back to 0, which must exist as well: a controller without
                    // pages fails here even when no page is given.
                    int page = attrInt(n, "page", 0);
                    if (page < 0 || page >= it->second)
                        fail(at, "button page " + std::to_string(page) + " is not a page of '" + ctrl + "'");
                }
            } else {
                fail(at, "unknown element <" + tag + "> in <" + k + ">");
            }
        }
    }

    // Checks the entries of one transition. It needs the finished scope, because entries refer to
    // children and controllers of the component.
    void checkTransition(const Scope& scope, const pugi::xml_node& t, const std::string& tat) {
        int n = 0;
        for (auto e : t.children()) {
            if (e.type() != pugi::node_element) continue;
            const std::string tag = e.name();
            // Entries are numbered from 1 in messages, with labels and items counted together.
            const std::string at = tat + " entry " + std::to_string(++n);
            if (tag == "label") {
                checkAttrs(e, at, {&kTransitionLabel});
                require(e, "name", at);
                require(e, "time", at);
                continue;
            }
            if (tag != "item") fail(at, "unknown element <" + tag + "> (entries are <item> and <label>)");
            checkAttrs(e, at, {&kTransitionItem});
            // The optional can be dereferenced directly: checkAttrs has accepted the value of type
            // if there is one, and require stops when it is missing or blank.
            const auto kind = *parseTransitionKind(require(e, "type", at));
            std::string target = attrStr(e, "target");
            // An item without a target passes; one that is given must match a child by id or name.
            if (!target.empty() && !scope.find(target))
                fail(at, "target '" + target + "' is no child of this item");
            const bool tween = attrBool(e, "tween", false);
            if (tween && !isTweenable(kind)) fail(at, "a " + attrStr(e, "type") + " item cannot tween");
            if (!tween && !e.attribute("endLabel").empty()) fail(at, "endLabel belongs to tweens only");
            // Tests one value attribute against the form its type asks for. The attribute must be
            // present and not blank. Bad forms clear ok and share the message at the end, while a
            // bad reference fails at once with a message of its own.
            auto checkValue = [&](const char* attr) {
                std::string v = require(e, attr, at);
                bool ok = true;
                using T = Transition::Kind;
                switch (kind) {
                    case T::XY:
                    case T::Size:
                    case T::Scale:
                    case T::Pivot:
                        ok = parsePair(v).has_value();
                        break;
                    case T::Alpha:
                    case T::Rotation:
                        ok = parseFloat(v).has_value();
                        break;
                    case T::Visible:
                        ok = parseBool(v).has_value();
                        break;
                    case T::Sound:
                        // Leaves ok untouched, since checkURL throws by itself when the URL names
                        // no item of this package.
                        checkURL(v, at, "sound", false);
                        break;
                    case T::Animation: {
                        auto parts = splitList(v);
                        // One or two parts: a boolean, then optionally a whole number. The size
                        // tests come first so that parts[0] and parts[1] are read only when they
                        // exist.
                        ok = !parts.empty() && parts.size() <= 2 && parseBool(parts[0]).has_value() &&
                             (parts.size() < 2 || parseInt(parts[1]).has_value());
                        break;
                    }
                    case T::Controller: {
                        auto parts = splitList(v);
                        // Exactly a controller name and a page number. The number is proved to
                        // parse here, which allows the direct dereference below.
                        ok = parts.size() == 2 && parseInt(parts[1]).has_value();
                        if (ok) {
                            auto it = scope.controllers.find(parts[0]);
                            if (it == scope.controllers.end())
                                fail(at, "controller '" + parts[0] + "' is no controller of this item");
                            int page = *parseInt(parts[1]);
                            // Here -1 is allowed, as it is for a controller's selected attribute.
                            // For a controller with two pages the values -1, 0 and 1 pass.
                            if (page < -1 || page >= it->second)
                                fail(at,
                                     "page " + parts[1] + " is not a page of controller '" + parts[0] + "'");
                        }
                        break;
                    }
                }
                if (!ok)
                    fail(at, std::string(attr) + "='" + v + "' is not a value of a " + attrStr(e, "type") +
                                 " item");
            };
            // A tween needs both ends; an item without a tween needs the single value.
            if (tween) {
                checkValue("from");
                checkValue("to");
            } else {
                checkValue("value");
            }
        }
    }

    std::string source_, id_, name_;
    // Positions in items, filled by readItems. The lookups return nothing before it has run.
    std::map<std::string, size_t> byId_, byName_;
};

}  // namespace

// Returns the package, or null with error set; on success error is left as it was. The source text
// is used to open the messages and is stored in the package. Exceptions other than BadPackage are
// not caught here.
std::unique_ptr<Package> PackageReader::read(std::string_view bytes, const std::string& source,
                                             std::string& error) {
    auto doc = std::make_shared<pugi::xml_document>();
    // load_buffer parses a private copy of the data, so the caller's bytes may go away once this
    // call returns.
    pugi::xml_parse_result parsed = doc->load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
        error = source + ": not well-formed XML at offset " + std::to_string(parsed.offset) + ": " +
                parsed.description();
        return nullptr;
    }
    try {
        pugi::xml_node root = doc->document_element();
        if (std::strcmp(root.name(), "package") != 0)
            fail(source, "the root element must be <package>, not <" + std::string(root.name()) + ">");
        checkAttrs(root, source, {&kPackage});
        std::string id = require(root, "id", source);
        std::string name = require(root, "name", source);
        if (name.find('/') != std::string::npos) fail(source, "package name '" + name + "' contains '/'");
        Reader reader(source, id, name);
        reader.readItems(root, doc);
        // Runs before the cycle search, which can then take each local reference of a <component>
        // child to be a component.
        reader.checkComponents();
        reader.checkCycles();

        // The package is filled only when all checks have passed.
        auto pkg = std::make_unique<Package>();
        pkg->id_ = id;
        pkg->name_ = name;
        pkg->source_ = source;
        pkg->document_ = doc;
        // Takes the items away from the reader, so its lookups must not be used after this line.
        pkg->items_ = std::move(reader.items);
        for (size_t i = 0; i < pkg->items_.size(); ++i) {
            // Builds the package's own index from the final positions. No entry overwrites
            // another, because readItems refused repeated ids and names.
            pkg->byId_[pkg->items_[i]->id] = i;
            pkg->byName_[pkg->items_[i]->name] = i;
        }
        return pkg;
    } catch (const BadPackage& bad) {
        error = bad.message;
        return nullptr;
    }
}

}  // namespace uikit
