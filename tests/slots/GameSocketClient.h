#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gameserver/GameServer.h"
#include "wire/ProtoBytes.h"
#include "wire/WireCodec.h"

// A client of a game server speaking the game socket's framing by hand (big-endian frames out,
// little-endian in), for the tests of the server itself.
namespace gameclient {

constexpr int kLogin = 1;
// The coins the server gives a new player.
constexpr std::int64_t kStartCoins = 1'500'000;

inline bool mentions(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

inline ParamVO bet(std::int64_t coins) {
    ParamVO p;
    p.longValues = {coins};
    return p;
}

class RawClient {
public:
    explicit RawClient(const testserver::GameServer& server) : socket_(io_) {
        socket_.connect(
            {asio::ip::make_address(server.host()), static_cast<asio::ip::port_type>(server.port())});
        // A reply that never comes fails the read instead of hanging the test.
        timeval limit{.tv_sec = 10, .tv_usec = 0};
        ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }

    void send(int action, ParamVO params = {}) {
        MessageVO m;
        m.action = action;
        m.phase = 1;
        m.data = std::move(params);
        asio::write(socket_, asio::buffer(ProtoBytes::ProtoToBytes(m, true)));
    }
    // The next frame; none when the server closed the connection (or sent nothing in time).
    std::optional<MessageVO> read() {
        std::array<unsigned char, 4> head{};
        asio::error_code ec;
        asio::read(socket_, asio::buffer(head), ec);
        if (ec) return std::nullopt;
        const std::uint32_t len = head[0] | head[1] << 8U | head[2] << 16U | std::uint32_t{head[3]} << 24U;
        std::string body(len, '\0');
        asio::read(socket_, asio::buffer(body), ec);
        if (ec) return std::nullopt;
        auto m = ProtoBytes::BytesToProto<MessageVO>(body);
        if (!m) return std::nullopt;
        return *m;
    }
    MessageVO ask(int action, ParamVO params = {}) {
        send(action, std::move(params));
        auto m = read();
        EXPECT_TRUE(m.has_value()) << "no reply to " << action;
        return m.value_or(MessageVO{});
    }

private:
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
};

inline SlotsGameResultVO resultOf(const MessageVO& m, std::size_t at = 0) {
    EXPECT_TRUE(m.data && m.data->data.size() > at) << "reply " << m.action << " carries no result";
    if (!m.data || m.data->data.size() <= at) return {};
    auto r = net::decode<SlotsGameResultVO>(m.data->data[at]);
    EXPECT_TRUE(r.ok()) << r.error();
    return r ? *r : SlotsGameResultVO{};
}

}  // namespace gameclient
