#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/PlayerPrefs.h"

// An empty folder of the running test alone (its name carries the process and the test), made anew.
inline std::filesystem::path freshTestFolder(const std::string& prefix) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      (prefix + "_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The player preferences kept in that folder, starting empty.
inline void emptyPreferencesIn(const std::filesystem::path& dir) {
    engine::PlayerPrefs::setFilePath((dir / "prefs.json").string());
    engine::PlayerPrefs::reload();
    engine::PlayerPrefs::DeleteAll();
}
