#include <gtest/gtest.h>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <array>
#include <memory>
#include <string>

#include "LoginFixture.h"
#include "loginbackend/LoginBackend.h"
#include "net/NetConst.h"
#include "wire/ProtoBytes.h"

namespace {

// The backend goes while its lobby thread still works through requests whose answers each push
// to every session (the scripted push after the staged load).
TEST(BackendShutdown, TheBackendGoesWhileItsLobbyPushes) {
    const std::string host = loginLoopback();
    auto backend = std::make_unique<testserver::LoginBackend>(host);
    backend->setPushAfterLoad(1);

    asio::io_context io;
    asio::ip::tcp::socket client(io);
    client.connect({asio::ip::make_address(host), static_cast<asio::ip::port_type>(backend->lobby().port())});
    MessageVO request;
    request.action = NetConst::Task_Update_Info;
    request.phase = 1;
    std::string flood;
    for (int i = 0; i < 5000; ++i)
        flood += ProtoBytes::ProtoToBytes(request, true);
    asio::write(client, asio::buffer(flood));
    // The first answer is back: the lobby thread is inside the flood now.
    std::array<char, 4> head{};
    asio::read(client, asio::buffer(head));

    backend.reset();  // ASan: SEGV in LoginBackend::pushPoints when the lobby is dropped first

    // The lobby closed the connection on its way out.
    std::array<char, 65536> rest{};
    asio::error_code ec;
    while (!ec)
        client.read_some(asio::buffer(rest), ec);
    EXPECT_TRUE(ec == asio::error::eof || ec == asio::error::connection_reset) << ec.message();
}

}  // namespace
