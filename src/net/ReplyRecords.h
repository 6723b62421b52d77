#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "wire/MessageVO.h"
#include "wire/WireCodec.h"

// Reading the records of a reply's data list. A failure is logged as an error that names the reply's
// action, what was expected and its position, and the handling goes on without the record.
namespace net {

// Whether the reply carries a record at `pos`.
inline bool hasRecord(const MessageVO& mess, std::size_t pos = 0) {
    return mess.data && pos < mess.data->data.size();
}

// Logs a record that is missing (empty `error`) or could not be decoded.
void logRecordFailure(const MessageVO& mess, std::size_t pos, std::string_view what, std::string_view error);

// Record `pos` of the reply as a T, or none (logged) when it is missing or broken.
template <class T>
std::optional<T> recordAt(const MessageVO& mess, std::size_t pos, std::string_view what) {
    if (!hasRecord(mess, pos)) {
        logRecordFailure(mess, pos, what, {});
        return std::nullopt;
    }
    auto rec = decode<T>(mess.data->data[pos]);
    if (!rec) {
        logRecordFailure(mess, pos, what, rec.error());
        return std::nullopt;
    }
    return std::move(*rec);
}

// Every record of the reply as a T (none at all is an empty list), or none when one of them is
// broken: a partly read list is never taken for the whole.
template <class T>
std::optional<std::vector<T>> recordsOf(const MessageVO& mess, std::string_view what) {
    std::vector<T> out;
    if (!mess.data) return out;
    out.reserve(mess.data->data.size());
    for (std::size_t pos = 0; pos < mess.data->data.size(); ++pos) {
        auto rec = recordAt<T>(mess, pos, what);
        if (!rec) return std::nullopt;
        out.push_back(std::move(*rec));
    }
    return out;
}

}  // namespace net
