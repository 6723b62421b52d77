#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace engine {

enum class LogType { Log, Warning, Error };

// The engine's debug log: silent unless the build is a debug build
// (Application::isDebugBuild), so release builds print nothing.
class Debug {
public:
    static void Log(std::string_view msg) { write(LogType::Log, msg); }
    static void LogWarning(std::string_view msg) { write(LogType::Warning, msg); }
    static void LogError(std::string_view msg) { write(LogType::Error, msg); }
    template <class... A>
    static void LogFormat(fmt::format_string<A...> f, A&&... a) {
        if (enabled()) write(LogType::Log, fmt::format(f, std::forward<A>(a)...));
    }

    using Sink = std::function<void(LogType, std::string_view)>;
    // Replaces where lines go (stderr by default); an empty sink restores it.
    static void setSink(Sink sink);
    static bool enabled();

private:
    static void write(LogType type, std::string_view msg);
};

}  // namespace engine
