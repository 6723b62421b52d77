#include "script/Log.h"

#include <cstdio>
#include <utility>

namespace script {

namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
LogSink& faultSink() {
    static LogSink s;
    return s;
}

void write(LogSink& s, std::string_view message) {
    if (s) {
        try {
            s(message);
            return;
        } catch (...) {
            // A failing sink must not turn a logged script error into a C++ failure.
        }
    }
    std::fprintf(stderr, "[script] %.*s\n", static_cast<int>(message.size()), message.data());
}
}  // namespace

void setLogSink(LogSink s) {
    sink() = std::move(s);
}

void logError(std::string_view message) {
    write(sink(), message);
}

void setFaultSink(LogSink s) {
    faultSink() = std::move(s);
}

void logFault(std::string_view message) {
    write(faultSink(), message);
}

}  // namespace script
