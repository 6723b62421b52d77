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
    for (auto& c : cases) EXPECT_EQ(PathUtil::Combine(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

TEST(PathUtilTest, HotUpdateRootIsBelowThePersistentFolder) {
    engine::Application::setPaths("/tmp/slot-persist");
    EXPECT_EQ(PathUtil::GetHotUpdatePath(), "/tmp/slot-persist/HotUpdate/");
    EXPECT_EQ(PathUtil::GetPlatformName(), "Android");
}

}  // namespace
