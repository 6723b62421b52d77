/*
 * Reduces marked-up text to the plain characters that are shown. parsedText() makes one pass over
 * text(), dropping tags, turning breaks into newlines and decoding a few entities, with two
 * helpers to judge what lies between brackets. The source text is not changed.
 */
#include "uikit/RichTextField.h"

#include <array>
#include <cctype>
#include <string_view>

#include "uikit/ScriptValues.h"

namespace uikit {

namespace {

// Square brackets also occur in ordinary text, so only listed names count, with an optional
// leading slash and then the end, '=' or a space. "color=#ff0000" and "/b" pass, "note" does not.
// Names are case-sensitive.
bool isBracketTag(std::string_view inner) {
    static constexpr std::array<std::string_view, 10> names = {"b",    "i",   "u",   "color", "size",
                                                               "font", "url", "img", "br",    "align"};
    if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
    size_t end = 0;
    // The cast matters: isalpha is undefined for negative char values, as bytes of UTF-8 text can
    // be.
    while (end < inner.size() && std::isalpha(static_cast<unsigned char>(inner[end])))
        ++end;
    std::string_view name = inner.substr(0, end);
    for (auto n : names)
        if (name == n) return end == inner.size() || inner[end] == '=' || inner[end] == ' ';
    return false;
}

bool isBreak(std::string_view inner) {
    return inner == "br" || inner == "br/" || inner == "br /";
}

}  // namespace

// For example "<b>Hi</b> [x] &lt;" becomes "Hi [x] <".
std::string RichTextField::parsedText() const {
    const std::string& s = text();
    std::string out;
    // Each replacement is shorter than its source, so the output never outgrows this.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '<' || c == '[') {
            char close = c == '<' ? '>' : ']';
            size_t end = s.find(close, i + 1);
            // An opening bracket without its closing one is ordinary text and falls through to be
            // copied.
            if (end != std::string::npos) {
                std::string_view inner(s.data() + i + 1, end - i - 1);
                if (c == '<' || isBracketTag(inner)) {
                    if (isBreak(inner)) out += '\n';
                    // The loop's own increment then steps past the closing bracket.
                    i = end;
                    continue;
                }
            }
        } else if (c == '&') {
            static constexpr std::pair<std::string_view, char> entities[] = {
                {"&lt;", '<'},   {"&gt;", '>'},    {"&amp;", '&'},
                {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", ' '}};
            bool done = false;
            for (auto& [name, ch] : entities)
                if (std::string_view(s).substr(i, name.size()) == name) {
                    out += ch;
                    // Decoded text is not scanned again: "&amp;lt;" gives "&lt;", not "<".
                    i += name.size() - 1;
                    done = true;
                    break;
                }
            if (done) continue;
        }
        out += c;
    }
    return out;
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::RichTextField);

void RichTextField::scriptBind(script::Binder<RichTextField>& b) {
    b.name("uikit.RichTextField").base<TextField>().function("create", [] {
        return create<RichTextField>();
    });
}

}  // namespace uikit
