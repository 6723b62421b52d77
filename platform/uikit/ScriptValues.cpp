/*
 * Turns colours and rectangles into Lua values, and colour strings back into colours, for the
 * toolkit's script bindings.
 */
#include "uikit/ScriptValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "uikit/XmlUtil.h"

namespace script {

namespace {

// Rounds to the nearest step and clamps, so 0.5 gives 128 (hex 80) and 1.2 gives 255.
int channel(float v) {
    return std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255);
}

}  // namespace

void Convert<uikit::detail::ScriptColor>::push(lua_State* L, const uikit::detail::ScriptColor& c) {
    const uikit::Color& v = c.value;
    char text[16];
    // Compared after rounding: an alpha of 0.999 counts as opaque and is left out. Otherwise alpha
    // comes first, before red.
    if (channel(v.a) == 255) {
        std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(v.r), channel(v.g), channel(v.b));
    } else {
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", channel(v.a), channel(v.r), channel(v.g),
                      channel(v.b));
    }
    lua_pushstring(L, text);
}

bool Convert<uikit::detail::ScriptColor>::read(lua_State* L, int idx, uikit::detail::ScriptColor& out) {
    std::string_view text;
    if (!Convert<std::string_view>::read(L, idx, text)) return false;
    std::optional<uikit::Color> c = uikit::detail::parseColor(text);
    // On failure out keeps its old value.
    if (!c) return false;
    out.value = *c;
    return true;
}

void Convert<uikit::Rect>::push(lua_State* L, const uikit::Rect& r) {
    pushNumbers(L, {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}});
}

}  // namespace script
