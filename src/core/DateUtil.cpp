/*
 * Turns instants into wall-clock times, day and week boundaries and display text. The current time
 * and the device's zone come from one shared Device record, which the two setters can override.
 * Two kinds of local time exist side by side: utcToWall and wallToUtc follow the device's zone,
 * while ToLocalDateTime, GetDayZero and GetWeekZero use the fixed TIME_ZONE_MILLISECONDS. Units
 * differ as well, some calls taking seconds and others milliseconds, so check each one before
 * passing a value on.
 */
#include "core/DateUtil.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <utility>

#include <fmt/format.h>

namespace {

using i128 = __int128;
using namespace std::chrono;

// Times from servers and scripts can be anything; the arithmetic is done wide
// and clamped so that no input overflows.
int64_t clamp64(i128 v) {
    if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
    if (v < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// Division and remainder rounding toward minus infinity, so that a time before
// 1970 still belongs to the day (or second) that holds it.
i128 floorDiv(i128 a, i128 b) {
    // C++ division cuts toward zero: -1 / 1000 gives 0 with a remainder, and as the signs differ
    // the result is lowered to -1.
    i128 q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}

i128 floorMod(i128 a, i128 b) {
    // -1 % 7 is -1 in C++; adding 7 gives 6, so with a positive b the result lies in 0 to b - 1.
    i128 r = a % b;
    if (r != 0 && ((r < 0) != (b < 0))) r += b;
    return r;
}

// Overrides for the device's time; an empty field means that the system's own clock or zone is
// used.
struct Device {
    DateUtil::Clock clock;
    std::optional<int> zoneSeconds;
};

Device& device() {
    static Device d;
    return d;
}

int64_t systemNowMs() {
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The offset in force at utcMs rather than now, so dates across a daylight saving change come out
// right. A failed conversion counts as UTC.
int64_t systemZoneOffsetMs(int64_t utcMs) {
    auto t = static_cast<std::time_t>(floorDiv(utcMs, 1000));
    tzset();  // pick up a changed TZ
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

int64_t utcToWall(int64_t utcMs) {
    return clamp64(static_cast<i128>(utcMs) + DateUtil::deviceZoneOffsetMs(utcMs));
}

// The instant at which the device's wall clock reads `wallMs`; the second step
// takes the offset that holds at that instant (daylight saving).
int64_t wallToUtc(int64_t wallMs) {
    // Take a zone going from +1 h to +2 h at 01:00 UTC, and a wall time of 01:30. The first lookup
    // finds +2 h and guesses 23:30 the day before; there +1 h holds, which gives 00:30 UTC, and
    // that does read 01:30.
    int64_t guess = clamp64(static_cast<i128>(wallMs) - DateUtil::deviceZoneOffsetMs(wallMs));
    return clamp64(static_cast<i128>(wallMs) - DateUtil::deviceZoneOffsetMs(guess));
}

struct Civil {
    int64_t year;
    unsigned month, day, hour, minute, second;
};

// Proleptic Gregorian calendar fields of ms since 1970-01-01 00:00.
Civil civilOf(int64_t ms) {
    i128 days = floorDiv(ms, DateUtil::DAY_MILLISECONDS);
    auto inDay = static_cast<int64_t>(floorMod(ms, DateUtil::DAY_MILLISECONDS)) / 1000;
    // Years are counted from 1 March here, which puts the leap day last, and in eras of 400 years
    // (146097 days). Day 0 gives z = 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10: 1
    // January.
    i128 z = days + 719468;
    i128 era = floorDiv(z, 146097);
    auto doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    Civil c{};
    c.day = doy - (153 * mp + 2) / 5 + 1;
    c.month = mp < 10 ? mp + 3 : mp - 9;
    // January and February still belong to the year that began the March before, hence the 1: 4 *
    // 400 + 369 + 1 = 1970.
    c.year = clamp64(era * 400 + yoe + (c.month <= 2 ? 1 : 0));
    c.hour = static_cast<unsigned>(inDay / 3600);
    c.minute = static_cast<unsigned>(inDay % 3600 / 60);
    c.second = static_cast<unsigned>(inDay % 60);
    return c;
}

std::string dateText(int64_t ms) {
    Civil c = civilOf(ms);
    return fmt::format("{:04}-{:02}-{:02}", c.year, c.month, c.day);
}

// The shortest decimal text of a value: 12 gives "12", 12.5 gives "12.5".
std::string defaultText(double v) {
    return fmt::format("{}", v);
}

std::string pad2(double v) {
    std::string s = defaultText(v);
    // Pads but never cuts: 5 gives "05", 123 stays "123".
    return s.size() < 2 ? std::string(2 - s.size(), '0') + s : s;
}

struct Span {
    double days, hours, minutes, seconds;
};

Span splitSeconds(double timeStamp) {
    // Negative, infinite and NaN input counts as zero. 90061.9 splits into 1 day, 1 hour, 1 minute
    // and 1 second, the fraction being dropped.
    double s = std::isfinite(timeStamp) && timeStamp > 0 ? timeStamp : 0;
    return {std::floor(s / 3600 / 24), std::floor(std::fmod(s, 86400) / 3600),
            std::floor(std::fmod(s, 3600) / 60), std::floor(std::fmod(s, 60))};
}

}  // namespace

DateUtil::DateTime DateUtil::TimeDateStart() {
    return DateTime{milliseconds{utcToWall(0)}};
}

int64_t DateUtil::LocalNow() {
    const Clock& clock = device().clock;
    return clock ? clock() : systemNowMs();
}

DateUtil::DateTime DateUtil::ToLocalDateTime(int64_t unixTimestamp) {
    // Takes seconds, widened before the multiplication so that a huge input cannot overflow.
    i128 ms = static_cast<i128>(unixTimestamp) * 1000 + TIME_ZONE_MILLISECONDS;
    return Epoch + milliseconds{clamp64(ms)};
}

// Reads `time` as the device's wall clock and answers in seconds. It undoes ToLocalDateTime only
// where the device's offset equals TIME_ZONE_MILLISECONDS.
int64_t DateUtil::DatetimeToUnix(DateTime time) {
    int64_t utc = wallToUtc(time.time_since_epoch().count());
    return static_cast<int64_t>(floorDiv(utc, 1000));
}

bool DateUtil::IsCrossDayOfFive(int64_t time1, int64_t time2) {
    // Moves 05:00 at UTC+8, which is 21:00 UTC, onto a day boundary. In seconds, 75599 becomes
    // 86399 (day 0) and 75600 becomes 86400 (day 1), so these two are on different days.
    constexpr int64_t a = 8 * 3600 - 5 * 3600;
    return floorDiv(static_cast<i128>(time1) + a, 86400) != floorDiv(static_cast<i128>(time2) + a, 86400);
}

int64_t DateUtil::GetDayZero(int64_t time, bool isUTC) {
    i128 shift = isUTC ? 0 : TIME_ZONE_MILLISECONDS;
    i128 t = static_cast<i128>(time) + shift;
    // The shift is taken off again, so the result is the UTC instant of that zone's midnight. With
    // isUTC, 90000000 gives 86400000.
    return clamp64(t - floorMod(t, DAY_MILLISECONDS) - shift);
}

int64_t DateUtil::GetWeekZero(int64_t time, int week, bool isUTC) {
    i128 shift = isUTC ? 0 : TIME_ZONE_MILLISECONDS;
    i128 day = floorDiv(static_cast<i128>(time) + shift, DAY_MILLISECONDS);
    i128 weekday = floorMod(day + 4, 7);  // 1970-01-01 was a Thursday
    // Days back to the latest `week` day, with 0 for Sunday. On a Thursday (4), 1 goes back 3
    // days, 4 stays on the same day and 5 goes back 6.
    i128 back = floorMod(weekday - week, 7);
    return clamp64((day - back) * DAY_MILLISECONDS - shift);
}

int64_t DateUtil::GetToDayMilliseconds(int hour, int sec, int mi, int dayAdd) {
    int64_t wallNow = utcToWall(LocalNow());
    i128 midnight = floorDiv(wallNow, DAY_MILLISECONDS) * DAY_MILLISECONDS;
    // `sec` counts seconds and `mi` is added as milliseconds; no argument takes minutes. Values
    // out of range carry over, so hour 25 is 01:00 on the next day. The sum is made in wall time
    // and converted last, so the offset is the one of the target day.
    i128 wall = midnight + static_cast<i128>(dayAdd) * DAY_MILLISECONDS +
                static_cast<i128>(hour) * ONE_HOUR_MILLISECONDS + static_cast<i128>(sec) * 1000 + mi;
    return wallToUtc(clamp64(wall));
}

std::string DateUtil::DayTimeStampFormat_S(double timeStamp, bool addDayToHour, bool addHourToMinute) {
    Span s = splitSeconds(timeStamp);
    // Days are folded before hours, so both flags together carry days into the minutes. 90061
    // gives "1:day 01:01:01" with neither flag, "25:01:01" with the first and "1501:01" with both.
    if (addDayToHour) {
        s.hours = s.days * 24 + s.hours;
        s.days = 0;
    }
    if (addHourToMinute) {
        s.minutes = s.minutes + s.hours * 60;
        s.hours = 0;
    }
    std::string text;
    if (s.days > 0) text += defaultText(s.days) + ":day ";
    if (s.hours > 0) text += pad2(s.hours) + ":";
    return text + pad2(s.minutes) + ":" + pad2(s.seconds);
}

std::string DateUtil::DayTimeStampFormat_MS(double timeStamp, bool addDayToHour, bool addHourToMinute) {
    return DayTimeStampFormat_S(timeStamp / 1000, addDayToHour, addHourToMinute);
}

std::string DateUtil::DayTimeStampFormat_Day(double timeStamp) {
    Span s = splitSeconds(timeStamp);
    // From one day up the rest is dropped: 100000 seconds is "1 DAY LEFT". Below that it is a
    // countdown: 3725 gives "01:02:05".
    if (s.days > 1) return defaultText(s.days) + " DAYS LEFT";
    if (s.days > 0) return defaultText(s.days) + " DAY LEFT";
    std::string text = s.hours > 0 ? pad2(s.hours) + ":" : "";
    return text + pad2(s.minutes) + ":" + pad2(s.seconds);
}

std::string DateUtil::msToDay(int64_t timeStamp) {
    // No zone is applied, so this is the UTC date; TimeStampFormat_ToDate gives the device's.
    return dateText(timeStamp);
}

std::string DateUtil::TimeStampFormat_S(int64_t timeStamp) {
    // The input is in milliseconds, although the text stops at seconds.
    Civil c = civilOf(utcToWall(timeStamp));
    return fmt::format("{:02}:{:02}:{:02}", c.hour, c.minute, c.second);
}

std::string DateUtil::TimeStampFormat_ToDate(int64_t timeStamp) {
    return dateText(utcToWall(timeStamp));
}

void DateUtil::setDeviceClock(Clock clock) {
    device().clock = std::move(clock);
}

void DateUtil::setDeviceZoneOffset(std::optional<int> offsetSeconds) {
    device().zoneSeconds = offsetSeconds;
}

int64_t DateUtil::deviceZoneOffsetMs(int64_t utcMs) {
    const auto& zone = device().zoneSeconds;
    // A set offset holds for every instant, with no daylight saving; the system's is looked up for
    // the instant asked.
    return zone ? static_cast<int64_t>(*zone) * 1000 : systemZoneOffsetMs(utcMs);
}
