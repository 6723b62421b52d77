/*
 * Gives the zip tests a clean engine with its own folder, preferences and captured log, plus
 * helpers to write, read and list files and to build archives in memory. The fixture sets
 * everything up before a test and undoes the global parts afterwards, so a derived fixture has to
 * call its SetUp first. Log lines may arrive from worker threads, so the captured list is touched
 * only under its mutex.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "testserver/Loopback.h"

namespace zipfixture {

namespace fs = std::filesystem;

inline void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file also reads as an empty string, so a test that cares about the difference has
    // to check fs::exists.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Bytes that differ from position to position, so a misplaced chunk shows.
inline std::string pattern(size_t size, unsigned seed = 1) {
    std::string s(size, '\0');
    // The multiple of 31 alone would repeat every 256 bytes. The last term shifts it by one per
    // 4096 bytes: with seed 1, position 0 gives 7 and position 4096 gives 8.
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 31 + seed * 7 + i / 4096) & 0xff);
    return s;
}

// Every file and folder below root: relative path ("/" at the end for a folder) -> content.
inline std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> out;
    // The directory iterator throws on a missing root, so that case is answered with an empty map.
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).generic_string();
        if (e.is_directory())
            out[rel + "/"] = "";
        else
            out[rel] = readFile(e.path());
    }
    return out;
}

// An archive written by libzip as given: any entry name (also "../x"), stored, optionally with the
// traditional password. A name ending in "/" is a folder.
inline std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries,
                           const std::string& password = "") {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    // zip_close gives up the archive's reference to the source. This extra one keeps the buffer
    // readable afterwards and is released by zip_source_free below.
    zip_source_keep(out);
    for (const auto& [name, data] : entries) {
        zip_int64_t index;
        if (!name.empty() && name.back() == '/') {
            index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // With 0 as the last argument libzip neither copies nor frees the data. It reads it in
            // zip_close, so the entries must live until then.
            zip_source_t* src = zip_source_buffer(archive, data.data(), data.size(), 0);
            index = zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8);
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
            // Encryption is set per entry and folders take the other branch, so they stay
            // unencrypted even in an archive with a password.
            if (!password.empty())
                zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE,
                                        password.c_str());
        }
        EXPECT_GE(index, 0) << name;
    }
    EXPECT_EQ(zip_close(archive), 0);
    std::string bytes;
    zip_stat_t st;
    // The archive reaches the buffer only in zip_close, so its size is asked for here. If that or
    // the opening fails, the result is an empty string.
    if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
        bytes.resize(st.size);
        zip_source_read(out, bytes.data(), st.size);
        zip_source_close(out);
    }
    zip_source_free(out);
    zip_error_fini(&error);
    return bytes;
}

using testserver::pumpUntil;

// Needs no behaviour of its own; it gives tests a component to start coroutines on.
struct Host : engine::Behaviour {};

// A fresh engine run with its own folders and preferences, logs captured.
class ZipTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        dir = fs::temp_directory_path() / ("zip-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id and test name may have left behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Application::setPaths((dir / "persistent").string());
        engine::PlayerPrefs::setFilePath((dir / "prefs.json").string());
        // Comes after the path change, so values are taken from this test's file, which does not
        // exist yet in the emptied folder.
        engine::PlayerPrefs::reload();
        engine::Application::setDebugBuild(true);
        // The line is copied because a string view does not own its text.
        engine::Debug::setSink([this](engine::LogType type, std::string_view line) {
            std::lock_guard lock(logMutex_);
            logs_.emplace_back(type, std::string(line));
        });
    }
    void TearDown() override {
        engine::Engine::reset();
        // The sink holds a pointer to this fixture, so it has to be removed before the fixture is
        // destroyed.
        engine::Debug::setSink({});
        // Settings outlive a single test, so a password set by a derived fixture is taken out
        // again.
        engine::Settings::erase("ZIP_PASS");
        fs::remove_all(dir);
    }

    bool logged(const std::string& part, engine::LogType type) {
        std::lock_guard lock(logMutex_);
        for (const auto& [t, line] : logs_)
            if (t == type && line.find(part) != std::string::npos) return true;
        return false;
    }
    bool logged(const std::string& part) {
        std::lock_guard lock(logMutex_);
        for (const auto& l : logs_)
            if (l.second.find(part) != std::string::npos) return true;
        return false;
    }
    void clearLogs() {
        std::lock_guard lock(logMutex_);
        logs_.clear();
    }
    // Meant to be streamed into a failed assertion, so the message shows what the loader logged.
    std::string allLogs() {
        std::lock_guard lock(logMutex_);
        std::string out;
        for (const auto& l : logs_)
            out += l.second + "\n";
        return out;
    }

    fs::path dir;

private:
    std::mutex logMutex_;
    std::vector<std::pair<engine::LogType, std::string>> logs_;
};

}  // namespace zipfixture
