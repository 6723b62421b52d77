#pragma once

#include <functional>
#include <string_view>

#include <fmt/core.h>

namespace engine {

enum class LogType { Log, Warning, Error };

// The engine's debug log: silent unless the build is a debug build
// (Application::isDebugBuild), so release builds print nothing but LogFault.
class Debug {
public:
    static void Log(std::string_view msg) { write(LogType::Log, msg); }
    static void LogWarning(std::string_view msg) { write(LogType::Warning, msg); }
    static void LogError(std::string_view msg) { write(LogType::Error, msg); }
    // An error written in every build, release too: faults a maintainer must see in the field.
    static void LogFault(std::string_view msg) { write(LogType::Error, msg, true); }
    // The format string is checked where it is written; the formatting itself happens out of line.
    template <class... A>
    static void LogFormat(fmt::format_string<A...> f, A&&... a) {
        if (enabled()) vLogFormat(f, fmt::make_format_args(a...));
    }

    using Sink = std::function<void(LogType, std::string_view)>;
    // Replaces where lines go (stderr by default); an empty sink restores it.
    static void setSink(Sink sink);
    static bool enabled();

private:
    static void write(LogType type, std::string_view msg, bool always = false);
    static void vLogFormat(fmt::string_view f, fmt::format_args args);
};

}  // namespace engine
