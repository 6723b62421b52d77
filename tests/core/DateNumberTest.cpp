#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "core/DateUtil.h"
#include "core/NumberUtil.h"

namespace {

using std::chrono::milliseconds;

constexpr int64_t kHour = 3600000;
constexpr int64_t kDay = 86400000;

// Instants used below (ms since 1970, UTC).
constexpr int64_t kWed13_0000_CST = 1710259200000;  // 2024-03-13 00:00 UTC+8, a Wednesday
constexpr int64_t kWed13_0300_CST = 1710270000000;
constexpr int64_t kWed13_1000_CST = 1710295200000;
constexpr int64_t kThu14_1000_CST = 1710381600000;

// Every test leaves the device clock and zone as the system has them.
class DeviceClockTest : public ::testing::Test {
protected:
    void TearDown() override {
        DateUtil::setDeviceClock({});
        DateUtil::setDeviceZoneOffset(std::nullopt);
    }
    static void setNow(int64_t ms) {
        DateUtil::setDeviceClock([ms] { return ms; });
    }
};

TEST(NumberUtilTest, NumberToStringBands) {
    struct Case {
        double a;
        const char* text;
    } cases[] = {
        {0, "0"},
        {0.4, ""},  // "###,###" of a value that rounds to 0
        {-0.4, ""},
        {7, "7"},
        {1234, "1,234"},
        {9999, "9,999"},
        {9999.5, "10,000"},  // halves away from zero, still the whole-number band
        {-20000, "-20,000"},
        {10000, "10K"},
        {12345, "12.3K"},
        {12250, "12.2K"},  // one decimal, halves to even
        {12750, "12.8K"},
        {999949, "999.9K"},
        {999950, "1M"},  // rounds up to 1000K: shown in the next unit
        {999999, "1M"},
        {1000000, "1M"},
        {1250000, "1.2M"},
        {999999999, "1B"},  // not "1000M"
        {1000000000, "1B"},
        {150000000000, "150B"},
        {2500000000000, "2500B"},  // B is the largest unit of this form
    };
    for (auto& c : cases)
        EXPECT_EQ(NumberUtil::NumberToString(c.a), c.text) << c.a;
}

TEST(NumberUtilTest, NumberToStringMKAndP) {
    struct Case {
        double a;
        const char *m, *k, *p;
    } cases[] = {
        {0, "0", "0", "0"},
        {0.4, "", "", ""},
        {9999, "9,999", "9,999", "9,999"},
        {10000, "10K", "10K", "10,000"},
        {12345, "12.3K", "12K", "12,345"},
        {12500, "12.5K", "13K", "12,500"},  // K: 12.5 then the whole-number layout, half away
        {999999, "1M", "1,000K", "999,999"},
        {1234567, "1.2M", "1,235K", "1,234,567"},
        {5000000000, "5000M", "5,000,000K", "5,000,000,000"},
        {-1234.5, "-1,235", "-1,235", "-1,235"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(NumberUtil::NumberToStringM(c.a), c.m) << c.a;
        EXPECT_EQ(NumberUtil::NumberToStringK(c.a), c.k) << c.a;
        EXPECT_EQ(NumberUtil::NumberToStringP(c.a), c.p) << c.a;
    }
}

TEST(NumberUtilTest, NumberToString2RoundsDown) {
    struct Case {
        double a;
        const char* text;
    } cases[] = {
        {0, "0"},
        {0.4, "0"},    // not "K"
        {500, "500"},  // not "K"
        {999.9, "999"},
        {1000, "1K"},
        {1999, "1K"},
        {999999, "999K"},
        {1000000, "1M"},
        {1234567, "1M"},
        {999999999, "999M"},
        {1000000000, "1B"},
        {99999997952, "99B"},    // T starts at 10^12, not at the float value of 1e11
        {150000000000, "150B"},  // not "1T"
        {999999999999, "999B"},
        {1000000000000, "1T"},
        {2500000000000000, "2,500T"},
        {-500, "-500"},  // the size with a sign, not "-1K"
        {-5500, "-5K"},  // not "-6K"
    };
    for (auto& c : cases)
        EXPECT_EQ(NumberUtil::NumberToString2(c.a), c.text) << c.a;
}

TEST(NumberUtilTest, NonFiniteAndHugeValuesGiveTexts) {
    double nan = std::numeric_limits<double>::quiet_NaN();
    double inf = std::numeric_limits<double>::infinity();
    for (auto* f : {&NumberUtil::NumberToString, &NumberUtil::NumberToString2, &NumberUtil::NumberToStringK,
                    &NumberUtil::NumberToStringM, &NumberUtil::NumberToStringP}) {
        EXPECT_EQ(f(nan), "NaN");
        EXPECT_EQ(f(inf), "Infinity");
        EXPECT_EQ(f(-inf), "-Infinity");
    }
    EXPECT_EQ(NumberUtil::NumberToStringP(1e20), "100,000,000,000,000,000,000");
    EXPECT_EQ(NumberUtil::NumberToString2(-1e20), "-100,000,000T");
    EXPECT_EQ(NumberUtil::NumberToString(1e300).back(), 'B');
}

TEST(DateUtilTest, CountdownTexts) {
    struct Case {
        double s;
        bool dayToHour, hourToMinute;
        const char* text;
    } cases[] = {
        {3725, false, false, "01:02:05"},
        {90061, false, false, "1:day 01:01:01"},
        {90061, true, false, "25:01:01"},
        {3725, false, true, "62:05"},
        {90061, true, true, "1501:01"},
        {86400 + 309, false, false, "1:day 05:09"},  // a zero hour part is left out
        {360000, true, false, "100:00:00"},          // longer numbers stay whole
        {59, false, false, "00:59"},
        {59.9, false, false, "00:59"},
        {0, false, false, "00:00"},
        {-5, false, false, "00:00"},
        {std::nan(""), false, false, "00:00"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(DateUtil::DayTimeStampFormat_S(c.s, c.dayToHour, c.hourToMinute), c.text) << c.s;
        EXPECT_EQ(DateUtil::DayTimeStampFormat_MS(c.s * 1000, c.dayToHour, c.hourToMinute), c.text) << c.s;
    }
    EXPECT_EQ(DateUtil::DayTimeStampFormat_MS(3725999), "01:02:05");
}

TEST(DateUtilTest, DaysLeftTexts) {
    struct Case {
        double s;
        const char* text;
    } cases[] = {
        {172800, "2 DAYS LEFT"}, {172799, "1 DAY LEFT"}, {90000, "1 DAY LEFT"}, {86400, "1 DAY LEFT"},
        {86399, "23:59:59"},     {3725, "01:02:05"},     {59, "00:59"},         {-1, "00:00"},
    };
    for (auto& c : cases)
        EXPECT_EQ(DateUtil::DayTimeStampFormat_Day(c.s), c.text) << c.s;
}

TEST(DateUtilTest, DayZero) {
    struct Case {
        int64_t time;
        bool isUTC;
        int64_t zero;
    } cases[] = {
        {kWed13_0300_CST, false, kWed13_0000_CST},
        {kWed13_0000_CST, false, kWed13_0000_CST},
        {kWed13_0000_CST - 1, false, kWed13_0000_CST - kDay},
        {kWed13_0300_CST, true, 1710201600000},  // 2024-03-12 00:00 UTC
        {0, true, 0},
        // Before 1970 the day start lies before the time, not after it.
        {-1, true, -kDay},
        {-8 * kHour - 1, false, -kDay - 8 * kHour},
        {std::numeric_limits<int64_t>::min(), true, std::numeric_limits<int64_t>::min()},
    };
    for (auto& c : cases)
        EXPECT_EQ(DateUtil::GetDayZero(c.time, c.isUTC), c.zero) << c.time;
}

TEST(DateUtilTest, WeekZeroIsTheLatestWeekdayAtOrBeforeTheTime) {
    constexpr int64_t mon11 = 1710086400000, mon04 = 1709481600000;
    struct Case {
        int64_t time;
        int week;
        bool isUTC;
        int64_t zero;
    } cases[] = {
        {kWed13_1000_CST, 0, false, 1710000000000},  // Sunday 03-10
        {kWed13_1000_CST, 1, false, mon11},
        {kWed13_1000_CST, 3, false, kWed13_0000_CST},
        {kWed13_1000_CST, 4, false, 1709740800000},  // Thursday 03-07
        {kWed13_1000_CST, 5, false, 1709827200000},  // Friday 03-08
        {kWed13_1000_CST, 6, false, 1709913600000},  // Saturday 03-09
        // On a Thursday, Friday and Saturday are last week's, never after the time.
        {kThu14_1000_CST, 5, false, 1709827200000},
        {kThu14_1000_CST, 6, false, 1709913600000},
        {kThu14_1000_CST, 4, false, 1710345600000},
        // At exactly Monday 00:00 the week starts there, not a week earlier.
        {mon11, 1, false, mon11},
        {mon11 - 1, 1, false, mon04},
        {mon11 + 8 * kHour, 1, true, mon11 + 8 * kHour},
        {mon11 + 8 * kHour - 1, 1, true, mon04 + 8 * kHour},
        // Before 1970 (a Thursday).
        {-1, 4, true, -7 * kDay},
        {0, 4, true, 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(DateUtil::GetWeekZero(c.time, c.week, c.isUTC), c.zero) << c.time << " week " << c.week;
}

TEST(DateUtilTest, CrossDayTurnsAtFiveInTheMorning) {
    constexpr int64_t turn = 1710277200;  // 2024-03-13 05:00 UTC+8, in seconds
    struct Case {
        int64_t a, b;
        bool crossed;
    } cases[] = {
        {turn - 1, turn, true},     {turn, turn + 86399, false},
        {turn, turn + 86400, true}, {-10801, -10799, true},  // around the first turn before 1970
        {-10799, -100, false},      {-10801, -86400 - 10800, false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(DateUtil::IsCrossDayOfFive(c.a, c.b), c.crossed) << c.a << " " << c.b;
        EXPECT_EQ(DateUtil::IsCrossDayOfFive(c.b, c.a), c.crossed);
    }
}

TEST(DateUtilTest, UtcDateTexts) {
    EXPECT_EQ(DateUtil::msToDay(0), "1970-01-01");
    EXPECT_EQ(DateUtil::msToDay(-1), "1969-12-31");
    EXPECT_EQ(DateUtil::msToDay(kWed13_0300_CST), "2024-03-12");  // still the 12th in UTC
    EXPECT_EQ(DateUtil::msToDay(951782400000), "2000-02-29");
    EXPECT_EQ(DateUtil::msToDay(253402300799999), "9999-12-31");
    EXPECT_FALSE(DateUtil::msToDay(std::numeric_limits<int64_t>::max()).empty());
}

TEST_F(DeviceClockTest, LocalTextsFollowTheDeviceZone) {
    DateUtil::setDeviceZoneOffset(8 * 3600);
    EXPECT_EQ(DateUtil::TimeStampFormat_S(0), "08:00:00");
    EXPECT_EQ(DateUtil::TimeStampFormat_ToDate(kWed13_0000_CST), "2024-03-13");
    EXPECT_EQ(DateUtil::TimeDateStart(), DateUtil::Epoch + std::chrono::hours(8));
    DateUtil::setDeviceZoneOffset(-5 * 3600);
    EXPECT_EQ(DateUtil::TimeStampFormat_S(0), "19:00:00");
    EXPECT_EQ(DateUtil::TimeStampFormat_ToDate(0), "1969-12-31");
    EXPECT_EQ(DateUtil::TimeStampFormat_S(kWed13_1000_CST), "21:00:00");
}

TEST_F(DeviceClockTest, LocalNowAndTodayComeFromTheDeviceClock) {
    setNow(kWed13_1000_CST);
    DateUtil::setDeviceZoneOffset(8 * 3600);
    EXPECT_EQ(DateUtil::LocalNow(), kWed13_1000_CST);
    EXPECT_EQ(DateUtil::GetToDayMilliseconds(12, 0, 0, 1), 1710388800000);  // 03-14 12:00 UTC+8
    EXPECT_EQ(DateUtil::GetToDayMilliseconds(0, 30, 250, 0), kWed13_0000_CST + 30250);
    DateUtil::setDeviceZoneOffset(-5 * 3600);  // the same instant is 03-12 21:00 there
    EXPECT_EQ(DateUtil::GetToDayMilliseconds(18, 0, 0, 0), 1710284400000);  // 03-12 23:00 UTC
}

TEST_F(DeviceClockTest, SecondsOfAWallClockTime) {
    using DT = DateUtil::DateTime;
    DateUtil::setDeviceZoneOffset(0);
    EXPECT_EQ(DateUtil::DatetimeToUnix(DT{milliseconds{90061500}}), 90061);
    EXPECT_EQ(DateUtil::DatetimeToUnix(DT{milliseconds{-1500}}), -2);  // the second that holds it, not -1
    EXPECT_EQ(DateUtil::ToLocalDateTime(0), DateUtil::Epoch + std::chrono::hours(8));
    // The UTC+8 wall clock read back in the device's zone.
    EXPECT_EQ(DateUtil::DatetimeToUnix(DateUtil::ToLocalDateTime(1710295200)), 1710295200 + 8 * 3600);
    DateUtil::setDeviceZoneOffset(8 * 3600);
    EXPECT_EQ(DateUtil::DatetimeToUnix(DateUtil::ToLocalDateTime(1710295200)), 1710295200);
}

// With a zone that has daylight saving, "local" follows the offset of the day
// asked about, not the one of 1970.
TEST_F(DeviceClockTest, DaylightSavingZone) {
    // The zone rules are what this tests: without them (package tzdata) it fails rather than skips.
    ASSERT_TRUE(std::filesystem::exists("/usr/share/zoneinfo/America/New_York"))
        << "no zone data in /usr/share/zoneinfo: install tzdata (scripts/setup does)";
    const char* old = std::getenv("TZ");
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TZ", "America/New_York", 1);
    tzset();

    setNow(1710039600000);  // 2024-03-09 22:00 EST; summer time starts at 02:00 the next day
    EXPECT_EQ(DateUtil::LocalNow(), 1710039600000);
    EXPECT_EQ(DateUtil::GetToDayMilliseconds(12, 0, 0, 1), 1710086400000);  // 03-10 12:00 EDT = 16:00 UTC
    EXPECT_EQ(DateUtil::TimeStampFormat_S(1719835200000), "08:00:00");      // 2024-07-01 12:00 UTC
    EXPECT_EQ(DateUtil::TimeStampFormat_S(1710259200000), "12:00:00");      // 2024-03-12 16:00 UTC

    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
