/*
 * Sends log lines to the installed sink, or to stderr when there is none, one at a time under a
 * mutex.
 */
#include "engine/Debug.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "engine/Application.h"

namespace engine {

namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
Debug::Sink& sink() {
    static Debug::Sink s;
    return s;
}
}  // namespace

void Debug::setSink(Sink s) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(s);
}

bool Debug::enabled() {
    return Application::isDebugBuild();
}

void Debug::vLogFormat(fmt::string_view f, fmt::format_args args) {
    write(LogType::Log, fmt::vformat(f, args));
}

void Debug::write(LogType type, std::string_view msg, bool always) {
    if (!always && !enabled()) return;
    // Held while the sink runs, so a sink must not log or call setSink itself: the mutex is not
    // recursive.
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(type, msg);
        return;
    }
    const char* tag = type == LogType::Error ? "[error] " : type == LogType::Warning ? "[warning] " : "";
    // A string_view need not end in a null, hence the explicit length.
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(msg.size()), msg.data());
}

}  // namespace engine
