/*
 * Measures text with fixed advances and keeps the field's size in step with it. The setters here
 * store their value and call measure(), which walks parsedText(), records the text's width and
 * height and, depending on the auto-size mode, resizes the object. That resize may come back
 * through handleSizeChanged(), so measuring_ blocks a second pass. Setup from XML fills the fields
 * directly and measures once, through setText() at its end.
 */
#include "uikit/TextField.h"

#include <algorithm>

#include "uikit/Config.h"
#include "uikit/ScriptValues.h"
#include "uikit/XmlUtil.h"

namespace uikit {

namespace {

// Advance of one code point starting at s[i]; moves i past it.
float advanceAt(const std::string& s, size_t& i, float size) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the UTF-8 length: 0xC3 >> 5 is 0x6, so two bytes; 0xE4 >> 4 is 0xE, so
    // three. A byte that starts no valid sequence counts as one, so the caller's loop keeps moving
    // forward.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    i += len;
    return c < 0x80 ? size / 2 : size;
}

}  // namespace

TextField::TextField() {
    // Copied once at construction; a later change of the default does not reach this field.
    format_.font = Config::defaultFont;
}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    measure();
}

void TextField::setTextFormat(const TextFormat& f) {
    format_ = f;
    measure();
}

void TextField::setFontSize(float s) {
    format_.size = s;
    measure();
}

void TextField::setAutoSize(AutoSizeType a) {
    autoSize_ = a;
    measure();
}

void TextField::setSingleLine(bool on) {
    singleLine_ = on;
    measure();
}

void TextField::handleSizeChanged() {
    // A new width can move the wrap points, so the text is measured again unless measure() itself
    // made the change.
    if (!measuring_) measure();
}

void TextField::measure() {
    if (measuring_) return;
    measuring_ = true;
    const std::string shown = parsedText();
    const float size = format_.size;
    // Wrapping needs a width that does not depend on the text. In the other modes, or at width 0,
    // only line breaks in the text start new lines.
    const bool wrap =
        !singleLine_ && (autoSize_ == AutoSizeType::Height || autoSize_ == AutoSizeType::None) && width() > 0;
    // Empty text has no lines and so no height; "a\n" counts as two lines.
    int lines = shown.empty() ? 0 : 1;
    float lineW = 0, maxW = 0;
    for (size_t i = 0; i < shown.size();) {
        char c = shown[i];
        if (c == '\r' || c == '\n') {
            if (!singleLine_) {
                ++lines;
                maxW = std::max(maxW, lineW);
                lineW = 0;
            }
            // "\r\n" is one break, not two. A single-line field skips breaks without adding any
            // width.
            i += (c == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        float adv = advanceAt(shown, i, size) + format_.letterSpacing;
        // Testing lineW > 0 leaves at least one character on a line, even in a field narrower than
        // it. At size 12 and width 20 with no spacing, "abcd" puts three characters (18) on the
        // first line, as a fourth would make 24.
        if (wrap && lineW > 0 && lineW + adv > width()) {
            ++lines;
            maxW = std::max(maxW, lineW);
            lineW = 0;
        }
        lineW += adv;
    }
    maxW = std::max(maxW, lineW);
    textWidth_ = maxW;
    // Leading goes between lines only: three lines of size 12 with leading 3 are 36 + 6 = 42 high.
    textHeight_ = lines > 0 ? lines * size + (lines - 1) * format_.leading : 0;
    if (autoSize_ == AutoSizeType::Both)
        setSize(textWidth_, textHeight_);
    else if (autoSize_ == AutoSizeType::Height)
        setSize(width(), textHeight_);
    measuring_ = false;
}

void TextField::setupBeforeAdd(const pugi::xml_node& e) {
    using namespace detail;
    Object::setupBeforeAdd(e);
    format_.font = attrStr(e, "font", format_.font);
    format_.size = attrFloat(e, "fontSize", format_.size);
    format_.color = attrColor(e, "color", format_.color);
    format_.align = attrEnum(e, "align", format_.align, parseAlign);
    format_.verticalAlign = attrEnum(e, "vAlign", format_.verticalAlign, parseVertAlign);
    format_.bold = attrBool(e, "bold", false);
    format_.italic = attrBool(e, "italic", false);
    format_.underline = attrBool(e, "underline", false);
    format_.leading = attrFloat(e, "leading", format_.leading);
    format_.letterSpacing = attrFloat(e, "letterSpacing", 0);
    autoSize_ = attrEnum(e, "autoSize", AutoSizeType::None, parseAutoSize);
    singleLine_ = attrBool(e, "singleLine", false);
    // Comes last because it measures with the format, auto size and single-line flag read above.
    // The call is virtual, so a subclass that overrides it gets the text its own way.
    setText(attrStr(e, "text"));
}

// --- scripts ---

namespace {

// One member of the text format as a property of the field.
template <class M>
auto formatGetter(M TextFormat::*member) {
    return [member](TextField& t) { return t.textFormat().*member; };
}
template <class M>
auto formatSetter(M TextFormat::*member) {
    return [member](TextField& t, M v) {
        // Edits a copy and hands it back whole, so a script's change to one member goes through
        // setTextFormat() and is measured.
        TextFormat f = t.textFormat();
        f.*member = std::move(v);
        t.setTextFormat(f);
    };
}

}  // namespace

SCRIPT_GLOBAL_CLASS(uikit::TextField);

void TextField::scriptBind(script::Binder<TextField>& b) {
    using detail::ScriptColor;
    b.name("uikit.TextField")
        .base<Object>()
        .function("create", [] { return create<TextField>(); })
        .property("text", &TextField::text, &TextField::setText)
        .property(
            "color", [](TextField& t) { return ScriptColor{t.color()}; },
            [](TextField& t, ScriptColor c) { t.setColor(c.value); })
        .property("fontSize", &TextField::fontSize, &TextField::setFontSize)
        .property("font", formatGetter(&TextFormat::font), formatSetter(&TextFormat::font))
        .property("align", formatGetter(&TextFormat::align), formatSetter(&TextFormat::align))
        .property("verticalAlign", formatGetter(&TextFormat::verticalAlign),
                  formatSetter(&TextFormat::verticalAlign))
        .property("bold", formatGetter(&TextFormat::bold), formatSetter(&TextFormat::bold))
        .property("italic", formatGetter(&TextFormat::italic), formatSetter(&TextFormat::italic))
        .property("underline", formatGetter(&TextFormat::underline), formatSetter(&TextFormat::underline))
        .property("leading", formatGetter(&TextFormat::leading), formatSetter(&TextFormat::leading))
        .property("letterSpacing", formatGetter(&TextFormat::letterSpacing),
                  formatSetter(&TextFormat::letterSpacing))
        .property("autoSize", &TextField::autoSize, &TextField::setAutoSize)
        .property("singleLine", &TextField::singleLine, &TextField::setSingleLine)
        .property("textWidth", &TextField::textWidth)
        .property("textHeight", &TextField::textHeight)
        .property("parsedText", &TextField::parsedText);
}

}  // namespace uikit
