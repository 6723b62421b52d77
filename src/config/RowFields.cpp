/*
 * Turns the text of table cells into strings, numbers, bools and lists. The public readValue
 * overloads pass numbers to readNumber and lists to readList, which calls readValue again for each
 * item between commas. Results are built in local variables and stored after the last check, so a
 * failed read leaves the target as it was.
 */
#include "config/RowFields.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace LocalDB {

namespace {

// A fixed ASCII set, which unlike std::isspace does not depend on the locale and has no undefined
// behaviour for negative char values.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// from_chars refuses a leading '+', which the tables may carry.
std::string_view numberText(std::string_view text) {
    text = trimBlanks(text);
    // "+5" becomes "5". A lone "+" and "+-5" keep their sign so that from_chars refuses them;
    // stripping the second would let it read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

template <class N>
bool readNumber(std::string_view text, N& out) {
    text = numberText(text);
    if (text.empty()) return false;
    N value{};
    const char* end = text.data() + text.size();
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<N>) {
        // The general format takes both fixed and exponent notation, so "1e3" reads as 1000.
        r = std::from_chars(text.data(), end, value, std::chars_format::general);
    } else {
        r = std::from_chars(text.data(), end, value, 10);
    }
    // Checking the end pointer refuses trailing text such as "12abc", which from_chars alone would
    // accept as 12. The error code covers overflow, such as "3000000000" for an int32_t.
    if (r.ec != std::errc() || r.ptr != end) return false;
    // from_chars also reads "nan" and "inf": no table value means either.
    if constexpr (std::is_floating_point_v<N>) {
        if (!std::isfinite(value)) return false;
    }
    out = value;
    return true;
}

template <class N>
bool readList(std::string_view text, std::vector<N>& out) {
    std::vector<N> values;
    size_t start = 0;
    // For "1, 2" the first pass takes "1" and moves start to 2, the second takes " 2", finds no
    // further comma and stops. The loop runs at least once, so empty text is one empty item: a
    // failure for numbers, a single empty string for strings.
    while (true) {
        size_t comma = text.find(',', start);
        std::string_view item =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        N v{};
        if (!readValue(item, v)) return false;
        values.push_back(std::move(v));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    out = std::move(values);
    return true;
}

}  // namespace

// The result is a view into the caller's characters and lives no longer than they do. Text made of
// blanks alone gives an empty view.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool readValue(std::string_view text, std::string& out) {
    // Blanks are kept, so the list "a, b" reads as "a" and " b".
    out.assign(text.data(), text.size());
    return true;
}

bool readValue(std::string_view text, std::vector<std::string>& out) {
    return readList(text, out);
}
bool readValue(std::string_view text, float& out) {
    return readNumber(text, out);
}
bool readValue(std::string_view text, std::vector<float>& out) {
    return readList(text, out);
}
bool readValue(std::string_view text, double& out) {
    return readNumber(text, out);
}
bool readValue(std::string_view text, int32_t& out) {
    return readNumber(text, out);
}
bool readValue(std::string_view text, std::vector<int32_t>& out) {
    return readList(text, out);
}
bool readValue(std::string_view text, int64_t& out) {
    return readNumber(text, out);
}

bool readValue(std::string_view text, bool& out) {
    text = trimBlanks(text);
    // Lower-cases the first argument alone, so the second must already be in lower case.
    auto equalsNoCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char c = a[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != b[i]) return false;
        }
        return true;
    };
    if (equalsNoCase(text, "true")) {
        out = true;
        return true;
    }
    if (equalsNoCase(text, "false")) {
        out = false;
        return true;
    }
    // Numbers are not accepted as bools: "1" and "0" end here.
    return false;
}

}  // namespace LocalDB
