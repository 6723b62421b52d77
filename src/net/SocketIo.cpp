#include "net/SocketIo.h"

#include <chrono>
#include <exception>
#include <string>

#include "engine/Debug.h"

namespace {

// After handling something the thread keeps polling this long before it blocks: a reply or the
// next request usually follows within it, and is then taken without waking a sleeping thread.
constexpr auto kSpin = std::chrono::microseconds(200);

}  // namespace

SocketIo::SocketIo() : work_(asio::make_work_guard(io_)) {
    thread_ = std::thread([this] {
        using Clock = std::chrono::steady_clock;
        for (;;) {
            try {
                auto lastWork = Clock::now();
                while (!io_.stopped()) {
                    if (io_.poll() > 0) {
                        lastWork = Clock::now();
                    } else if (Clock::now() - lastWork < kSpin) {
                        std::this_thread::yield();
                    } else {
                        io_.run_one();
                        lastWork = Clock::now();
                    }
                }
                return;
            } catch (const std::exception& e) {
                // Handlers catch their own failures; this is the last line before the thread dies.
                engine::Debug::LogError(std::string("socket thread: ") + e.what());
            }
        }
    });
}

SocketIo::~SocketIo() {
    work_.reset();
    io_.stop();
    if (thread_.joinable()) thread_.join();
}
