/*
 * Covers small helpers: number formatting, the build log file, local notifications, skeleton
 * instances and delays. There is no shared fixture, so the notification, skeleton and delay tests
 * reset the engine state they rely on themselves. Two of the formatting tests are tables that run
 * each number through a pair of functions, so that a row shows where the two agree and where they
 * part.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/DigitalFormatTool.h"
#include "core/FileLog.h"
#include "core/NotificationEase.h"
#include "core/SceneObjectUtils.h"
#include "engine/Application.h"
#include "engine/Engine.h"

namespace fs = std::filesystem;

namespace {

TEST(DigitalFormatToolTest, CommaForms) {
    struct Case {
        int64_t n;
        const char* comma;
        // In these rows the two forms differ for zero alone, where this one gives an empty text.
        const char* comma2;
    } cases[] = {
        {0, "0", ""},
        {7, "7", "7"},
        {999, "999", "999"},
        {1000, "1,000", "1,000"},
        {1234567, "1,234,567", "1,234,567"},
        {-1234, "-1,234", "-1,234"},
        {INT64_MIN, "-9,223,372,036,854,775,808", "-9,223,372,036,854,775,808"},
    };
    // INT64_MIN has no positive counterpart in 64 bits, so its row catches a formatter that merely
    // negates the number before grouping the digits.
    for (auto& c : cases) {
        EXPECT_EQ(DigitalFormatTool::DigitalToTakeComma(c.n), c.comma) << c.n;
        EXPECT_EQ(DigitalFormatTool::DigitalToTakeComma2(c.n), c.comma2) << c.n;
    }
}

TEST(DigitalFormatToolTest, ShortFormsAtTheBandEdges) {
    struct Case {
        int64_t n;
        const char* rounded;
        // 1250 is 1.25 thousand: rounding gives 1.3K, while cutting off gives 1.2K.
        const char* floored;
    } cases[] = {
        {999, "999", "999"},
        {-5000, "-5000", "-5000"},
        {1000, "1.0K", "1.0K"},
        {1234, "1.2K", "1.2K"},
        {1250, "1.3K", "1.2K"},
        {1299, "1.3K", "1.2K"},
        {999949, "999.9K", "999.9K"},
        {999999, "1.0M", "999.9K"},  // rounding up to 1000K moves to the next band
        {1999999, "2.0M", "1.9M"},
        {999999999, "1.0B", "999.9M"},
        {150000000000, "150.0B", "150.0B"},  // not "1.5T"
        {999999999999, "1.0T", "999.9B"},
        {1000000000000, "1.0T", "1.0T"},
        {INT64_MAX, "9223372.0T", "9223372.0T"},
    };
    // Numbers below 1000, negative ones included, are printed plainly without a suffix. T is the
    // last band, so INT64_MAX keeps all seven digits in front of its point.
    for (auto& c : cases) {
        EXPECT_EQ(DigitalFormatTool::DigitalToSimplify(c.n), c.rounded) << c.n;
        EXPECT_EQ(DigitalFormatTool::DigitalToSimplifyFloor(c.n), c.floored) << c.n;
    }
}

TEST(DigitalFormatToolTest, TakeDecimalPlaces) {
    EXPECT_EQ(DigitalFormatTool::TakeDecimalPlaces(12345, 2), "12");
    // A positive count takes characters from the front and a negative one from the end; a count
    // beyond the length gives the whole number.
    EXPECT_EQ(DigitalFormatTool::TakeDecimalPlaces(12345, -2), "45");
    EXPECT_EQ(DigitalFormatTool::TakeDecimalPlaces(12345, 9), "12345");
    EXPECT_EQ(DigitalFormatTool::TakeDecimalPlaces(12345, -9), "12345");
    EXPECT_EQ(DigitalFormatTool::TakeDecimalPlaces(12345, 0), "");
    // The minus sign counts as one of the two characters.
    EXPECT_EQ(DigitalFormatTool::TakeDecimalPlaces(-123, 2), "-1");
}

TEST(FileLogTest, EachLineOverwritesTheStartOfTheFile) {
    fs::path dir = fs::temp_directory_path() / ("filelog-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::Application::setPaths({}, {}, dir.string());
    FileLog::__LOG_FILE("first");
    FileLog::__LOG_FILE("{}nd", "seco");  // same length as "first" + 1: a longer line
    // Writing starts at the beginning of the file without cutting it, so this shorter line covers
    // "second" but not the very end of that line.
    FileLog::__LOG_FILE("third");
    std::ifstream in(dir / "buildOutput.txt");
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    EXPECT_EQ(FileLog::fullPath(), (dir / "buildOutput.txt").string());
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // for a prefix.
    EXPECT_EQ(text.rfind("third :", 0), 0u) << text;
    EXPECT_EQ(text.find("first"), std::string::npos);
    // "second" was one character longer, so its last character and newline are left over.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    fs::remove_all(dir);
}

TEST(FileLogTest, UnwritableFolderThrows) {
    engine::Application::setPaths({}, {}, "/nonexistent/folder");
    // The folder does not exist, so the file cannot be opened; the caller gets an exception and
    // the line is not lost in silence.
    EXPECT_THROW(FileLog::__LOG_FILE("x"), std::runtime_error);
}

TEST(NotificationEaseTest, OneTimeAndRepeatingForms) {
    engine::LocalNotifications::reset();
    // The last three arguments come back below as sound, vibrate and lights, in that order.
    int id = NotificationEase::SendLocalNotification(7, 1000, "T", "M", true, false, true);
    EXPECT_EQ(id, 7);
    const auto& once = engine::LocalNotifications::scheduled().at(7);
    EXPECT_EQ(once.repeatMs, 0);
    EXPECT_EQ(once.bigIcon, "app_icon");
    EXPECT_EQ(once.channel, "default");
    EXPECT_EQ(once.soundName, "");
    EXPECT_EQ(once.color, NotificationEase::defaultCol);
    EXPECT_TRUE(once.sound && !once.vibrate && once.lights);

    // With the three flags left out, all of them are on.
    NotificationEase::SendRepeatingLocalNotification(11, 5000, 86400000, "Daily", "Come back");
    const auto& daily = engine::LocalNotifications::scheduled().at(11);
    EXPECT_EQ(daily.repeatMs, 86400000);
    EXPECT_EQ(daily.bigIcon, "app_icon");
    EXPECT_TRUE(daily.sound && daily.vibrate && daily.lights);

    // Without an id the function picks one that is not negative and returns it. The entry then has
    // no big icon, unlike the one sent with an id.
    int rid = NotificationEase::SendRepeatingLocalNotification(std::nullopt, 1, 2, "R", "r");
    EXPECT_GE(rid, 0);
    EXPECT_EQ(engine::LocalNotifications::scheduled().at(rid).bigIcon, "");
}

TEST(SceneObjectUtilsTest, SkeletonCopyAtUiScale) {
    engine::Engine::reset();
    EXPECT_EQ(SceneObjectUtils::CreateSkeletonObject(nullptr), nullptr);
    // The factory names its object "x", so the name checked below can come only from the prefab's
    // own name with "(Clone)" added.
    engine::Prefab p{"skeleton", [](engine::Transform* parent) { return engine::GameObject::New("x", parent); }};
    auto* go = SceneObjectUtils::CreateSkeletonObject(&p);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "skeleton(Clone)");
    // Width and height are scaled by 100 while depth stays at 1.
    EXPECT_EQ(go->transform()->localScale(), (engine::Vector3{100, 100, 1}));
    engine::Engine::reset();
}

}  // namespace

#include "core/DelayUtil.h"

namespace {

TEST(DelayUtilTest, CompletesAfterItsDurationAndCanBeKilled) {
    engine::Engine::reset();
    int done = 0, killed = 0;
    // The returned handle is thrown away, and the delay has to complete all the same.
    DelayUtil::Delay(0.5f).onComplete([&] { ++done; });
    auto t = DelayUtil::Delay(0.5f).onComplete([&] { ++killed; });
    engine::Engine::advance(0.4);
    EXPECT_EQ(done, 0);
    // Killed at 0.4 s of 0.5 s. The next advance reaches 0.6 s, past the end of both delays, and
    // just the other one completes.
    t.kill();
    engine::Engine::advance(0.2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(killed, 0);
    engine::Engine::reset();
}

}  // namespace
