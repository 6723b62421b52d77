#include "script/Log.h"

#include <cstdio>
#include <utility>

namespace script {

namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
}  // namespace

void setLogSink(LogSink s) {
    sink() = std::move(s);
}

void logError(std::string_view message) {
    if (LogSink& s = sink()) {
        try {
            s(message);
            return;
        } catch (...) {
            // A failing sink must not turn a logged script error into a C++ failure.
        }
    }
    std::fprintf(stderr, "[script] %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace script
