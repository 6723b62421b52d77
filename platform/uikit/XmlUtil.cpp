/*
 * Turns the text of XML attributes into typed values. The parse functions return nullopt for text
 * they don't accept, which keeps a bad value apart from a real one such as 0, false or "none".
 * Numbers, booleans and colors are trimmed and must match as a whole; enum names go through one
 * shared table lookup that wants the exact spelling. The attr functions sit on top for reading a
 * node: they fetch the attribute, parse it and replace a failure with the caller's default, so
 * callers never see the optional.
 */
#include "uikit/XmlUtil.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace uikit::detail {

namespace {

// Scans the table in order and returns the first exact match. Case counts and nothing is trimmed,
// so "Left" or " left" finds nothing in a table holding "left". N is deduced from the array, so
// tables need no end marker.
template <class E, size_t N>
std::optional<E> lookup(std::string_view s, const std::pair<const char*, E> (&table)[N]) {
    for (auto& [name, value] : table)
        if (s == name) return value;
    return std::nullopt;
}

// Strips spaces and tabs only; a line break stays and makes a number parse fail. The result is a
// view into the caller's text, so it must not outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // A negative result marks a character that is not a hex digit, since 0 is a valid digit value.
    return -1;
}

}  // namespace

// Reads the number with from_chars, which ignores the locale, so the decimal separator is a point
// on every machine. "1e3" gives 1000; blank text gives nullopt.
std::optional<float> parseFloat(std::string_view s) {
    s = trim(s);
    if (s.empty()) return std::nullopt;
    // from_chars does not accept a leading plus, so it is removed here. A lone "+" then leaves
    // nothing to read and fails below.
    if (s.front() == '+') s.remove_prefix(1);
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end check rejects trailing text: "1.5px" stops at the p. The isfinite check is needed
    // because from_chars also accepts "inf" and "nan", which would spread through later layout
    // arithmetic.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Decimal whole numbers only: "12.5" stops at the point and "0x10" at the x, so both give nullopt,
// as does a value that does not fit an int.
std::optional<int> parseInt(std::string_view s) {
    s = trim(s);
    if (s.empty()) return std::nullopt;
    if (s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Accepts just these four spellings after trimming; "True" or "yes" gives nullopt rather than
// false.
std::optional<bool> parseBool(std::string_view s) {
    s = trim(s);
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    return std::nullopt;
}

// Takes "#" and six or eight hex digits, with alpha first in the long form. The short three-digit
// form is rejected by the length check.
std::optional<Color> parseColor(std::string_view s) {
    s = trim(s);
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s.front() != '#') return std::nullopt;
    // Order is alpha, red, green, blue. Alpha starts at 255, so a color written without it is
    // opaque.
    int bytes[4] = {255, 0, 0, 0};
    size_t n = (s.size() - 1) / 2;
    for (size_t i = 0; i < n; ++i) {
        int hi = hexDigit(s[1 + 2 * i]), lo = hexDigit(s[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The offset 4 - n lines the pairs up with the end of the array. "#FF8000" has n = 3 and
        // fills slots 1 to 3 with 255, 128, 0; "#80FF8000" has n = 4 and starts at slot 0, making
        // alpha 128.
        bytes[4 - n + i] = hi * 16 + lo;
    }
    // rgba32 gets alpha last here, while the text and the array hold it first.
    return Color::rgba32(bytes[1], bytes[2], bytes[3], bytes[0]);
}

// Splits at each separator and trims the parts, which are copied and so independent of the input.
// Empty parts are kept: with ',' as the separator, "a,,b" gives three parts and "a," gives two,
// the last one empty.
std::vector<std::string> splitList(std::string_view s, char sep) {
    std::vector<std::string> out;
    // Without this check blank text would come back as one empty part instead of an empty list.
    if (trim(s).empty()) return out;
    size_t start = 0;
    while (true) {
        size_t pos = s.find(sep, start);
        out.emplace_back(
            trim(s.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start)));
        // The last part has been added by now, so the loop ends after the push and not before it.
        if (pos == std::string_view::npos) break;
        start = pos + 1;
    }
    return out;
}

// Needs exactly two parts that both parse; one bad half rejects the pair, so no half-filled vector
// is returned.
std::optional<Vec2> parsePair(std::string_view s) {
    auto parts = splitList(s);
    if (parts.size() != 2) return std::nullopt;
    auto a = parseFloat(parts[0]), b = parseFloat(parts[1]);
    if (!a || !b) return std::nullopt;
    return Vec2{*a, *b};
}

// One bad element, an empty one included, rejects the whole list, so positions never shift
// silently. Blank text is different: it gives an empty list, not nullopt.
std::optional<std::vector<int>> parseIntList(std::string_view s) {
    std::vector<int> out;
    for (auto& p : splitList(s)) {
        auto v = parseInt(p);
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

// The table is static, so it is built once; the other enum parsers below work the same way.
std::optional<AlignType> parseAlign(std::string_view s) {
    static const std::pair<const char*, AlignType> t[] = {
        {"left", AlignType::Left}, {"center", AlignType::Center}, {"right", AlignType::Right}};
    return lookup(s, t);
}

// The centre is called "middle" on this axis; "center" belongs to parseAlign and gives nullopt
// here.
std::optional<VertAlignType> parseVertAlign(std::string_view s) {
    static const std::pair<const char*, VertAlignType> t[] = {
        {"top", VertAlignType::Top}, {"middle", VertAlignType::Middle}, {"bottom", VertAlignType::Bottom}};
    return lookup(s, t);
}

// "none" is a real result, AutoSizeType::None, and differs from the nullopt of an unknown name.
std::optional<AutoSizeType> parseAutoSize(std::string_view s) {
    static const std::pair<const char*, AutoSizeType> t[] = {{"none", AutoSizeType::None},
                                                             {"both", AutoSizeType::Both},
                                                             {"height", AutoSizeType::Height},
                                                             {"shrink", AutoSizeType::Shrink}};
    return lookup(s, t);
}

// Names are in camel case and must match it: "scalefree" is not found.
std::optional<FillType> parseFill(std::string_view s) {
    static const std::pair<const char*, FillType> t[] = {{"none", FillType::None},
                                                         {"scale", FillType::Scale},
                                                         {"scaleMatchHeight", FillType::ScaleMatchHeight},
                                                         {"scaleMatchWidth", FillType::ScaleMatchWidth},
                                                         {"scaleFree", FillType::ScaleFree},
                                                         {"scaleNoBorder", FillType::ScaleNoBorder}};
    return lookup(s, t);
}

// The number in a radial name is part of the spelling, so "radial" alone gives nullopt.
std::optional<FillMethod> parseFillMethod(std::string_view s) {
    static const std::pair<const char*, FillMethod> t[] = {
        {"none", FillMethod::None},           {"horizontal", FillMethod::Horizontal},
        {"vertical", FillMethod::Vertical},   {"radial90", FillMethod::Radial90},
        {"radial180", FillMethod::Radial180}, {"radial360", FillMethod::Radial360}};
    return lookup(s, t);
}

// "both" is a value of its own; a combination such as "horizontal,vertical" is not split and finds
// nothing.
std::optional<FlipType> parseFlip(std::string_view s) {
    static const std::pair<const char*, FlipType> t[] = {{"none", FlipType::None},
                                                         {"horizontal", FlipType::Horizontal},
                                                         {"vertical", FlipType::Vertical},
                                                         {"both", FlipType::Both}};
    return lookup(s, t);
}

std::optional<ButtonMode> parseButtonMode(std::string_view s) {
    static const std::pair<const char*, ButtonMode> t[] = {
        {"common", ButtonMode::Common}, {"check", ButtonMode::Check}, {"radio", ButtonMode::Radio}};
    return lookup(s, t);
}

// "valueAndMax" must be written as one camel-case word; an unknown name leaves the choice of a
// title form to the caller.
std::optional<ProgressTitleType> parseTitleType(std::string_view s) {
    static const std::pair<const char*, ProgressTitleType> t[] = {
        {"percent", ProgressTitleType::Percent},
        {"valueAndMax", ProgressTitleType::ValueAndMax},
        {"value", ProgressTitleType::Value},
        {"max", ProgressTitleType::Max}};
    return lookup(s, t);
}

// The two single-line layouts have shorter names in the text than in the enum: "column" is
// SingleColumn and "row" is SingleRow.
std::optional<ListLayout> parseLayout(std::string_view s) {
    static const std::pair<const char*, ListLayout> t[] = {{"column", ListLayout::SingleColumn},
                                                           {"row", ListLayout::SingleRow},
                                                           {"flowHorizontal", ListLayout::FlowHorizontal},
                                                           {"flowVertical", ListLayout::FlowVertical},
                                                           {"pagination", ListLayout::Pagination}};
    return lookup(s, t);
}

// "multiple" and "multipleSingleClick" are separate modes; the comparison covers the whole string,
// so the shared beginning cannot confuse them.
std::optional<ListSelectionMode> parseSelectionMode(std::string_view s) {
    static const std::pair<const char*, ListSelectionMode> t[] = {
        {"single", ListSelectionMode::Single},
        {"multiple", ListSelectionMode::Multiple},
        {"multipleSingleClick", ListSelectionMode::MultipleSingleClick},
        {"none", ListSelectionMode::None}};
    return lookup(s, t);
}

// "scroll" carries no direction; the directions have their own names in parseScroll.
std::optional<OverflowType> parseOverflow(std::string_view s) {
    static const std::pair<const char*, OverflowType> t[] = {{"visible", OverflowType::Visible},
                                                             {"hidden", OverflowType::Hidden},
                                                             {"scroll", OverflowType::Scroll}};
    return lookup(s, t);
}

std::optional<ScrollType> parseScroll(std::string_view s) {
    static const std::pair<const char*, ScrollType> t[] = {{"horizontal", ScrollType::Horizontal},
                                                           {"vertical", ScrollType::Vertical},
                                                           {"both", ScrollType::Both}};
    return lookup(s, t);
}

// "empty" names a shape, whereas an empty string is no name at all and gives nullopt.
std::optional<GraphShape> parseShape(std::string_view s) {
    static const std::pair<const char*, GraphShape> t[] = {
        {"empty", GraphShape::Empty}, {"rect", GraphShape::Rect}, {"ellipse", GraphShape::Ellipse}};
    return lookup(s, t);
}

// Only the curve and direction pairs listed here parse. Bounce, for one, has just its Out form, so
// "bounceIn" gives nullopt.
std::optional<EaseType> parseEase(std::string_view s) {
    static const std::pair<const char*, EaseType> t[] = {
        {"linear", EaseType::Linear},         {"sineIn", EaseType::SineIn},
        {"sineOut", EaseType::SineOut},       {"sineInOut", EaseType::SineInOut},
        {"quadIn", EaseType::QuadIn},         {"quadOut", EaseType::QuadOut},
        {"quadInOut", EaseType::QuadInOut},   {"cubicIn", EaseType::CubicIn},
        {"cubicOut", EaseType::CubicOut},     {"cubicInOut", EaseType::CubicInOut},
        {"quartIn", EaseType::QuartIn},       {"quartOut", EaseType::QuartOut},
        {"quartInOut", EaseType::QuartInOut}, {"expoIn", EaseType::ExpoIn},
        {"expoOut", EaseType::ExpoOut},       {"backIn", EaseType::BackIn},
        {"backOut", EaseType::BackOut},       {"backInOut", EaseType::BackInOut},
        {"bounceOut", EaseType::BounceOut}};
    return lookup(s, t);
}

// Each value of Transition::Kind has a name here. A kind added to the enum needs a row too, or its
// name will give nullopt.
std::optional<Transition::Kind> parseTransitionKind(std::string_view s) {
    using K = Transition::Kind;
    static const std::pair<const char*, K> t[] = {{"xy", K::XY},
                                                  {"size", K::Size},
                                                  {"scale", K::Scale},
                                                  {"pivot", K::Pivot},
                                                  {"alpha", K::Alpha},
                                                  {"rotation", K::Rotation},
                                                  {"visible", K::Visible},
                                                  {"sound", K::Sound},
                                                  {"animation", K::Animation},
                                                  {"controller", K::Controller}};
    return lookup(s, t);
}

// Covers only the component types that have an extension name; others, such as Image or List, give
// nullopt. Names are all lower case, so "progressbar" matches and "progressBar" does not.
std::optional<ObjectType> parseExtension(std::string_view s) {
    static const std::pair<const char*, ObjectType> t[] = {{"button", ObjectType::Button},
                                                           {"label", ObjectType::Label},
                                                           {"progressbar", ObjectType::ProgressBar},
                                                           {"slider", ObjectType::Slider},
                                                           {"combobox", ObjectType::ComboBox}};
    return lookup(s, t);
}

// Width and height each have a short and a doubled spelling, "width" and "width-width", with the
// same result. "size" has only the short one. The first word is the object's side and the second
// the target's, so "left-right" and "right-left" are different relations.
std::optional<RelationType> parseRelation(std::string_view s) {
    using R = RelationType;
    static const std::pair<const char*, R> t[] = {{"left-left", R::LeftLeft},
                                                  {"left-center", R::LeftCenter},
                                                  {"left-right", R::LeftRight},
                                                  {"center-center", R::CenterCenter},
                                                  {"right-left", R::RightLeft},
                                                  {"right-center", R::RightCenter},
                                                  {"right-right", R::RightRight},
                                                  {"top-top", R::TopTop},
                                                  {"top-middle", R::TopMiddle},
                                                  {"top-bottom", R::TopBottom},
                                                  {"middle-middle", R::MiddleMiddle},
                                                  {"bottom-top", R::BottomTop},
                                                  {"bottom-middle", R::BottomMiddle},
                                                  {"bottom-bottom", R::BottomBottom},
                                                  {"width", R::Width},
                                                  {"width-width", R::Width},
                                                  {"height", R::Height},
                                                  {"height-height", R::Height},
                                                  {"size", R::Size},
                                                  {"leftext-left", R::LeftExtLeft},
                                                  {"leftext-right", R::LeftExtRight},
                                                  {"rightext-left", R::RightExtLeft},
                                                  {"rightext-right", R::RightExtRight},
                                                  {"topext-top", R::TopExtTop},
                                                  {"topext-bottom", R::TopExtBottom},
                                                  {"bottomext-top", R::BottomExtTop},
                                                  {"bottomext-bottom", R::BottomExtBottom}};
    return lookup(s, t);
}

// The default stands in only for a missing attribute. One that is present with no text returns an
// empty string, because empty() on a pugi attribute tests the handle and not its value. The result
// is a copy and stays valid after the document is gone.
std::string attrStr(const pugi::xml_node& n, const char* name, std::string_view def) {
    auto a = n.attribute(name);
    return a.empty() ? std::string(def) : std::string(a.value());
}

// The default covers both a missing attribute and one that does not parse, and the two cases can't
// be told apart by the caller.
float attrFloat(const pugi::xml_node& n, const char* name, float def) {
    auto a = n.attribute(name);
    if (a.empty()) return def;
    auto v = parseFloat(a.value());
    return v ? *v : def;
}

// A fraction counts as a parse failure, so "2.0" gives the default and not 2.
int attrInt(const pugi::xml_node& n, const char* name, int def) {
    auto a = n.attribute(name);
    if (a.empty()) return def;
    auto v = parseInt(a.value());
    return v ? *v : def;
}

// An attribute without text gives the default; its mere presence does not mean true.
bool attrBool(const pugi::xml_node& n, const char* name, bool def) {
    auto a = n.attribute(name);
    if (a.empty()) return def;
    auto v = parseBool(a.value());
    return v ? *v : def;
}

// The default is used whole: a text with one bad digit does not keep its readable channels.
Color attrColor(const pugi::xml_node& n, const char* name, Color def) {
    auto a = n.attribute(name);
    if (a.empty()) return def;
    auto v = parseColor(a.value());
    return v ? *v : def;
}

}  // namespace uikit::detail
