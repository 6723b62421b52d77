#pragma once

#include <csignal>

namespace testserver {

// SIGINT and SIGTERM for a server executable: block them before any server thread
// starts (so no thread takes them), then wait for one on the main thread.
class StopSignals {
public:
    StopSignals() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    }
    int wait() {
        int sig = 0;
        sigwait(&set_, &sig);
        return sig;
    }

private:
    sigset_t set_;
};

}  // namespace testserver
