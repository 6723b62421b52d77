#pragma once

#include <cstdint>
#include <string>

#include "wire/WireRecord.h"

// A server message of the inbox (one per element of the 2000030 reply).
struct ImsVO {
    std::int64_t id = 0;  // sent back when the message is deleted
    std::string title{};
    std::string context{};  // the text shown
    std::int64_t formatId = 0;
    std::int64_t createTime = 0;  // ms since 1970-01-01
    std::int32_t flag = 0;
    std::int32_t type = 0;  // sent back when the message is deleted

    WIRE_RECORD(ImsVO, id, title, context, formatId, createTime, flag, type);
};
