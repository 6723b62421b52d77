/*
 * Stamps messages with the local time and writes them at the beginning of one text file. Both
 * loggers pass through writeAtStart, which sets the shared path again on each call; __LOG_FILE
 * reaches the debug echo only after the write succeeded.
 */
#include "core/FileLog.h"

#include <ctime>
#include <fstream>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Debug.h"

namespace {

// The local date and time in the platform's default text form ("12/27/2026 2:45:14 PM").
std::string localNowText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Midnight and noon both read 12: hour 0 gives 0 % 12 = 0 and becomes 12, while 14 gives 2.
    int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    return fmt::format("{}/{}/{} {}:{:02}:{:02} {}", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, hour12, tm.tm_min,
                       tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM");
}

}  // namespace

void FileLog::writeAtStart(const std::string& text) {
    fullPath_ = engine::Application::dataPath() + "/buildOutput.txt";
    {
        std::ofstream create(fullPath_, std::ios::app);  // makes the file when missing, keeps it otherwise
        if (!create) throw std::runtime_error("cannot open " + fullPath_);
    }
    // This mode does not truncate but needs an existing file, hence the append open first.
    std::fstream out(fullPath_, std::ios::in | std::ios::out | std::ios::binary);
    if (!out) throw std::runtime_error("cannot open " + fullPath_);
    out.seekp(0);
    out << text;
    // Flushing brings buffered write errors out before the check below.
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + fullPath_);
}

void FileLog::__LOG_FILE(const std::string& message) {
    writeAtStart(message + " :" + localNowText() + "\n");
    engine::Debug::Log(message);
}

void FileLog::logCallBack(const std::string& condition, const std::string& stackTrace, int /*type*/) {
    writeAtStart(condition + " : " + localNowText() + "\n" + stackTrace + "\n");
}
