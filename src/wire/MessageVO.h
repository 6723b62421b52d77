#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/WireRecord.h"

// The parameter bag of a message. Positions in every list are significant; each action fixes them.
struct ParamVO {
    std::vector<std::string> strValues{};
    std::vector<std::int32_t> intValues{};
    std::vector<std::int64_t> longValues{};
    std::vector<net::Bytes> data{};  // each element one record encoded alone, typed by its position

    WIRE_RECORD(ParamVO, strValues, intValues, longValues, data);
};

// The envelope of every socket frame and HTTP body.
struct MessageVO {
    std::int32_t action = 0;
    std::int32_t phase = 0;  // 1 request; 0 or 2 success reply; 3 refused (see errorCode)
    std::optional<ParamVO> data{};
    std::int64_t sendAt = 0;  // server time of sending, ms since the epoch
    std::int64_t futureId = 0;
    std::string clientNumId{};
    std::string name{};
    std::int32_t errorCode = 0;
    bool isEncrypt = false;
    std::string token{};
    std::int32_t seqNum = 0;

    WIRE_RECORD(MessageVO, action, phase, data, sendAt, futureId, clientNumId, name, errorCode, isEncrypt,
                token, seqNum);
};
