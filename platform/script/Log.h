#pragma once

#include <functional>
#include <string_view>

namespace script {

// Where script errors caught at the C++ boundary go. An empty sink restores the default (stderr).
using LogSink = std::function<void(std::string_view)>;
void setLogSink(LogSink sink);
void logError(std::string_view message);

// Faults a maintainer must see in every build (a failing hot-fix replacement): their own sink,
// stderr by default, so they are not silenced with the debug log.
void setFaultSink(LogSink sink);
void logFault(std::string_view message);

}  // namespace script
