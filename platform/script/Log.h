#pragma once

#include <functional>
#include <string_view>

namespace script {

// Where script errors caught at the C++ boundary go. An empty sink restores the default (stderr).
using LogSink = std::function<void(std::string_view)>;
void setLogSink(LogSink sink);
void logError(std::string_view message);

}  // namespace script
