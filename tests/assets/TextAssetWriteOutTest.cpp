/*
 * Checks which assets writeTextAssets() puts on disk for each MovieAssets mode. One mixed asset
 * list is written to a fresh temporary folder per mode, and the files found there are compared
 * with the expected set, together with the reported count.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assets/ReplaceFile.h"
#include "engine/AssetBundle.h"
#include "engine/VideoClip.h"

namespace {

namespace fs = std::filesystem;

// Names are relative to `folder` and use forward slashes, so a file in a subfolder compares as
// sub/Level.xml.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), folder).generic_string());
    return names;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A bundle of tables or scripts may carry a movie; only the movie write-out writes movies.
TEST(TextAssetWriteOutTest, MoviesAreWrittenOnlyWhereAsked) {
    // The package asset is expected in neither mode. sub/Level needs a subfolder that the test
    // does not create.
    const std::vector<std::shared_ptr<engine::Object>> assets{
        std::make_shared<engine::TextAsset>("GameConfig", "<Root/>"),
        std::make_shared<engine::UIPackageAsset>("Common", "<package/>"),
        std::make_shared<engine::VideoClip>("intro.mp4", "MOVIE"),
        std::make_shared<engine::TextAsset>("sub/Level", "<Root/>"),
    };
    // As the table write-out and the movie write-out call it.
    struct Case {
        MovieAssets movies;
        const char* extension;
        std::set<std::string> files;
    };
    // Of the four assets, two are written when movies are skipped and three when they are asked
    // for.
    const Case cases[] = {
        {MovieAssets::Skip, ".xml", {"GameConfig.xml", "sub/Level.xml"}},
        {MovieAssets::Write, "", {"GameConfig", "intro.mp4", "sub/Level"}},
    };
    for (const Case& c : cases) {
        const bool write = c.movies == MovieAssets::Write;
        SCOPED_TRACE(write ? "movies written" : "movies skipped");
        // The process id keeps parallel runs apart, and the suffix does so for the two modes.
        const fs::path folder = fs::temp_directory_path() / ("text-write-out-" + std::to_string(::getpid()) +
                                                             (write ? "-movies" : "-texts"));
        fs::remove_all(folder);
        fs::create_directories(folder);
        int written = 0;
        // A result that tests false means success here; the count comes back through `written`.
        EXPECT_FALSE(writeTextAssets(assets, folder.string(), c.extension, written, c.movies));
        EXPECT_EQ(filesIn(folder), c.files);
        EXPECT_EQ(written, static_cast<int>(c.files.size()));
        if (write) {
            EXPECT_EQ(contents(folder / "intro.mp4"), "MOVIE");
        }
        fs::remove_all(folder);
    }
}

}  // namespace
