/*
 * Checks how paths are put together: plain joining, joining that has to stay below a base, and the
 * hot-update root built on the persistent folder. In the plain form an absolute second part
 * replaces the first, while the guarded form refuses it.
 */
#include <gtest/gtest.h>

#include "core/PathUtil.h"
#include "engine/Application.h"

namespace {

TEST(PathUtilTest, CombineJoinsWithForwardSlashes) {
    struct Case {
        const char *a, *b, *joined;
    } cases[] = {
        {"/data", "HotUpdate/", "/data/HotUpdate/"},
        {"/data/", "x.lua", "/data/x.lua"},
        {"/data", "", "/data"},
        {"/data", "/abs/file", "/abs/file"},
        {"C:\\games", "a\\b", "C:/games/a/b"},
        {"", "rel", "rel"},
    };
    for (auto& c : cases)
        EXPECT_EQ(PathUtil::Combine(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

// Parts that come from outside (version files, asset and zip entry names) never lead out of the base.
TEST(PathUtilTest, CombineInsideRefusesPartsThatLeaveTheBase) {
    // A ".." component is refused wherever it stands, even in a\..\x, which would end up inside
    // /hot. The test is on whole components, so the folder "..name" passes.
    struct Case {
        const char* part;
        const char* joined;  // nullptr: refused
    } cases[] = {
        {"StreamingAssets/Android/hall/hall.ab", "/hot/StreamingAssets/Android/hall/hall.ab"},
        {"a\\b.txt", "/hot/a/b.txt"},
        {"", "/hot"},
        {"dir/..name/x", "/hot/dir/..name/x"},
        {"../x", nullptr},
        {"a/../../x", nullptr},
        {"a\\..\\x", nullptr},
        {"..", nullptr},
        {"/x", nullptr},
        {"\\x", nullptr},
        {"C:/x", nullptr},
    };
    for (auto& c : cases) {
        auto joined = PathUtil::CombineInside("/hot", c.part);
        // A null expectation means refused. For the others value_or turns an unexpected refusal
        // into a readable mismatch instead of an access to an empty result.
        if (c.joined)
            EXPECT_EQ(joined.value_or("(refused)"), c.joined) << c.part;
        else
            EXPECT_FALSE(joined) << c.part;
    }
}

TEST(PathUtilTest, HotUpdateRootIsBelowThePersistentFolder) {
    engine::Application::setPaths("/tmp/slot-persist");
    EXPECT_EQ(PathUtil::GetHotUpdatePath(), "/tmp/slot-persist/HotUpdate/");
    EXPECT_EQ(PathUtil::GetPlatformName(), "Android");
}

}  // namespace
