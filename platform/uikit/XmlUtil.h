#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "uikit/Ease.h"
#include "uikit/Transition.h"
#include "uikit/Types.h"

// Reading the package format's values. The parse functions answer none for a
// malformed value (the package reader reports it); the attr functions read a
// checked document and fall back to the default.
namespace uikit::detail {

std::optional<float> parseFloat(std::string_view s);
std::optional<int> parseInt(std::string_view s);
std::optional<bool> parseBool(std::string_view s);
// "#rrggbb" or "#aarrggbb"
std::optional<Color> parseColor(std::string_view s);
// "a,b"
std::optional<Vec2> parsePair(std::string_view s);
std::optional<std::vector<int>> parseIntList(std::string_view s);
std::vector<std::string> splitList(std::string_view s, char sep = ',');

std::optional<AlignType> parseAlign(std::string_view s);
std::optional<VertAlignType> parseVertAlign(std::string_view s);
std::optional<AutoSizeType> parseAutoSize(std::string_view s);
std::optional<FillType> parseFill(std::string_view s);
std::optional<FillMethod> parseFillMethod(std::string_view s);
std::optional<FlipType> parseFlip(std::string_view s);
std::optional<ButtonMode> parseButtonMode(std::string_view s);
std::optional<ProgressTitleType> parseTitleType(std::string_view s);
std::optional<ListLayout> parseLayout(std::string_view s);
std::optional<ListSelectionMode> parseSelectionMode(std::string_view s);
std::optional<OverflowType> parseOverflow(std::string_view s);
std::optional<ScrollType> parseScroll(std::string_view s);
std::optional<GraphShape> parseShape(std::string_view s);
std::optional<EaseType> parseEase(std::string_view s);
std::optional<Transition::Kind> parseTransitionKind(std::string_view s);
// Component item extensions: "button", "label", "progressbar", "slider", "combobox".
std::optional<ObjectType> parseExtension(std::string_view s);
// One relation side pair, "right-right", "width", "size" ...
std::optional<RelationType> parseRelation(std::string_view s);

inline bool hasAttr(const pugi::xml_node& n, const char* name) {
    return !n.attribute(name).empty();
}
std::string attrStr(const pugi::xml_node& n, const char* name, std::string_view def = {});
float attrFloat(const pugi::xml_node& n, const char* name, float def);
int attrInt(const pugi::xml_node& n, const char* name, int def);
bool attrBool(const pugi::xml_node& n, const char* name, bool def);
Color attrColor(const pugi::xml_node& n, const char* name, Color def);

template <class T>
T attrEnum(const pugi::xml_node& n, const char* name, T def, std::optional<T> (*parse)(std::string_view)) {
    auto a = n.attribute(name);
    if (a.empty()) return def;
    auto v = parse(a.value());
    return v ? *v : def;
}

}  // namespace uikit::detail
