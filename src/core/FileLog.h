#pragma once

#include <string>

#include <fmt/format.h>

// A one-line log of the build tools in "buildOutput.txt" of the app's data folder.
// Each line is written from the start of the file over what is there; a failure
// to open or write the file is thrown to the caller.
class FileLog {
public:
    static void __LOG_FILE(const std::string& message);
    template <class... A>
    static void __LOG_FILE(fmt::format_string<A...> format, A&&... args) {
        __LOG_FILE(fmt::format(format, std::forward<A>(args)...));
    }
    static void logCallBack(const std::string& condition, const std::string& stackTrace, int type);

    static const std::string& fullPath() { return fullPath_; }

private:
    static void writeAtStart(const std::string& text);
    static inline std::string fullPath_;
};
