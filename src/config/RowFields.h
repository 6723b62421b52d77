#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Object.h"

namespace LocalDB {

// Text-to-value readers of the table cells. Numbers are decimal with '.' as the point, finite, and
// may have blanks around them; lists are split at every ','; bools are "true"/"false" in any case.
// Each answers false when the text does not read as its type (the value is then untouched).
bool readValue(std::string_view text, std::string& out);
bool readValue(std::string_view text, std::vector<std::string>& out);
bool readValue(std::string_view text, float& out);
bool readValue(std::string_view text, std::vector<float>& out);
bool readValue(std::string_view text, double& out);
bool readValue(std::string_view text, bool& out);
bool readValue(std::string_view text, int32_t& out);
bool readValue(std::string_view text, std::vector<int32_t>& out);
bool readValue(std::string_view text, int64_t& out);

// The blanks that surround a cell's text.
std::string_view trimBlanks(std::string_view text);

// One field of a row record, found by its element name.
template <class T>
struct FieldDef {
    std::string name;
    // Reads the element's text into the row; answers the problem, or none when it read.
    std::function<std::optional<std::string>(T& row, std::string_view text)> read;
};

template <class T>
using FieldList = std::vector<FieldDef<T>>;

template <class T, class M>
FieldDef<T> field(std::string name, M T::*member) {
    FieldDef<T> def;
    def.name = std::move(name);
    if constexpr (requires(std::string_view s, M & m) {
                      { readValue(s, m) } -> std::same_as<bool>;
                  }) {
        def.read = [member](T& row, std::string_view text) -> std::optional<std::string> {
            M value{};
            if (!readValue(text, value))
                return "\"" + std::string(text) + "\" is not a " + engine::typeName<M>();
            row.*member = std::move(value);
            return std::nullopt;
        };
    } else {
        def.read = [](T&, std::string_view) -> std::optional<std::string> {
            return engine::typeName<M>() + " is not a supported field type";
        };
    }
    return def;
}

// field("Name", &Row::Name) with the element name spelled once.
#define LOCALDB_FIELD(Row, member) ::LocalDB::field(#member, &Row::member)

template <class T>
const FieldDef<T>* findField(const FieldList<T>& fields, std::string_view name) {
    for (const auto& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

}  // namespace LocalDB
