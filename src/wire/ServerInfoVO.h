#pragma once

#include <cstdint>
#include <string>

#include "wire/WireRecord.h"

// A server descriptor from the login replies: where to connect and under which game id.
struct ServerInfoVO {
    std::int32_t appId = 0;
    std::string ip{};
    std::int32_t onlineNum = 0;
    std::int32_t tport = 0;  // TCP port of the server's socket
    std::int32_t wport = 0;
    std::int32_t hport = 0;
    std::int32_t gameId = 0;

    WIRE_RECORD(ServerInfoVO, appId, ip, onlineNum, tport, wport, hport, gameId);
};
