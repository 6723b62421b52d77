#pragma once

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <thread>

// The one I/O thread of every socket: an Asio context run on a worker thread from construction
// to destruction. Destruction stops the context, joins the thread and drops pending operations.
class SocketIo {
public:
    SocketIo();
    ~SocketIo();
    SocketIo(const SocketIo&) = delete;
    SocketIo& operator=(const SocketIo&) = delete;

    asio::io_context& context() { return io_; }

private:
    asio::io_context io_{1};
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::thread thread_;
};
