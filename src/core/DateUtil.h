#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Date arithmetic and countdown texts. Day and week boundaries are taken in the
// fixed zone UTC+8, whatever the device's zone; "local" means the device's zone.
//
// The device clock and the device zone are the one wall-clock source of the
// client: both default to the system (its clock and its TZ zone) and can be set,
// so that tests and tools get the same dates on every machine.
class DateUtil {
public:
    // A wall-clock date and time with no zone attached.
    using DateTime = std::chrono::local_time<std::chrono::milliseconds>;

    static inline const std::string F_FULL = "yyyy-MM-dd HH:mm:ss:ffff";
    static inline const std::string TICK = "HH:mm:ss";
    static inline const std::string yyyMMdd = "yyyy-MM-dd";
    static constexpr DateTime Epoch{};  // 1970-01-01 00:00:00
    static constexpr std::chrono::hours timeZone{8};
    static constexpr int64_t TIME_ZONE_MILLISECONDS = 28800000;
    static constexpr int64_t DAY_MILLISECONDS = 86400000;
    static constexpr int64_t ONE_HOUR_MILLISECONDS = 3600000;
    static constexpr int64_t WEEK_MILLISECONDS = 604800000;
    static constexpr int64_t YEAR_MILLISECONDS = 31536000000;

    // 1970-01-01 00:00 UTC on the device's wall clock.
    static DateTime TimeDateStart();

    // Now, in whole ms since 1970-01-01 00:00 UTC, from the device clock.
    static int64_t LocalNow();
    // The UTC+8 wall clock at a time given in seconds since 1970.
    static DateTime ToLocalDateTime(int64_t unixTimestamp);
    // Seconds since 1970 of a wall-clock time read in the device's zone.
    static int64_t DatetimeToUnix(DateTime time);
    // Whether two times (seconds) fall on different days when days turn at 05:00 UTC+8.
    static bool IsCrossDayOfFive(int64_t time1, int64_t time2);
    // 00:00 of the day holding `time` (ms), in UTC+8 or, with isUTC, in UTC.
    static int64_t GetDayZero(int64_t time, bool isUTC);
    // 00:00 of the latest weekday `week` (0 Sunday .. 6 Saturday) at or before `time` (ms).
    static int64_t GetWeekZero(int64_t time, int week, bool isUTC);
    // Today's local 00:00 plus dayAdd days, hours, seconds and ms, as ms since 1970.
    static int64_t GetToDayMilliseconds(int hour, int sec, int mi, int dayAdd);

    // Countdown texts of a duration: "1:day 01:02:05", "01:02:05", "02:05".
    static std::string DayTimeStampFormat_S(double timeStamp, bool addDayToHour = false,
                                            bool addHourToMinute = false);
    static std::string DayTimeStampFormat_MS(double timeStamp, bool addDayToHour = false,
                                             bool addHourToMinute = false);
    // "2 DAYS LEFT", "1 DAY LEFT", or the clock text below one day.
    static std::string DayTimeStampFormat_Day(double timeStamp);

    // "yyyy-MM-dd" of a time in ms, as a UTC date.
    static std::string msToDay(int64_t timeStamp);
    // "HH:mm:ss" and "yyyy-MM-dd" of a time in ms on the device's wall clock.
    static std::string TimeStampFormat_S(int64_t timeStamp);
    static std::string TimeStampFormat_ToDate(int64_t timeStamp);

    // --- the device clock and zone ---
    // Answers ms since 1970-01-01 00:00 UTC. An empty function restores the system clock.
    using Clock = std::function<int64_t()>;
    static void setDeviceClock(Clock clock);
    // A fixed offset east of UTC, in seconds; none restores the system's zone.
    static void setDeviceZoneOffset(std::optional<int> offsetSeconds);
    // Offset of the device's zone from UTC at an instant (ms since 1970), in ms.
    static int64_t deviceZoneOffsetMs(int64_t utcMs);
};
