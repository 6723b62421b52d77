/*
 * Writes the error for a record that recordAt could not supply: an empty error text selects the
 * missing wording, other text is appended as the reason.
 */
#include "net/ReplyRecords.h"

#include <fmt/format.h>

#include "engine/Debug.h"

namespace net {

void logRecordFailure(const MessageVO& mess, std::size_t pos, std::string_view what, std::string_view error) {
    if (error.empty())
        engine::Debug::LogError(fmt::format("reply {}: no {} at data position {}", mess.action, what, pos));
    else
        engine::Debug::LogError(
            fmt::format("reply {}: {} at data position {}: {}", mess.action, what, pos, error));
}

}  // namespace net
