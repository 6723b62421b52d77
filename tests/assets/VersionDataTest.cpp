/*
 * Checks that version data survives a trip through its JSON text, that malformed text is turned
 * down with a message, and how an md5 is spelled. The exact text is pinned as well as the round
 * trip, because a reader and a writer that changed together would still agree with each other.
 */
#include <gtest/gtest.h>

#include "assets/VersionData.h"

namespace {

TEST(VersionDataTest, WritesOneCompactLineWithFieldsInDeclarationOrderAndReadsItBack) {
    VersionData v;
    v.files.push_back({"hall.ab", "StreamingAssets/Android/hall/hall.ab", 1234, "9a0b1c", "", 2, "Android",
                       "hall/hall.ab"});
    // Empty strings and a zero version must appear in the text too, so this entry carries both.
    v.files.push_back(
        {"a_movie.zip", "StreamingAssets/Android/a_movie.zip", 7, "ff", "", 0, "", "a_movie.zip"});
    v.scenes.push_back({"hall", "hall", "hall/hall.ab"});
    const std::string text = v.ToJson();
    EXPECT_EQ(
        text,
        R"({"files":[{"assetBundle":"hall.ab","path":"StreamingAssets/Android/hall/hall.ab","fileSize":1234,)"
        R"("md5":"9a0b1c","scenePackage":"","fileVersion":2,"platform":"Android","bundleName":"hall/hall.ab"},)"
        R"({"assetBundle":"a_movie.zip","path":"StreamingAssets/Android/a_movie.zip","fileSize":7,"md5":"ff",)"
        R"("scenePackage":"","fileVersion":0,"platform":"","bundleName":"a_movie.zip"}],)"
        R"("scenes":[{"sceneName":"hall","folder":"hall","path":"hall/hall.ab"}]})");
    auto back = VersionData::FromJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v);
}

TEST(VersionDataTest, BadTextIsAnErrorAndMissingFieldsKeepDefaults) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"", false},
        {"[]", false},
        {R"({"files":{}})", false},
        {R"({"files":[{"fileSize":"big"}]})", false},
        {R"({"files":[3]})", false},
        {R"({"files":[{"path":"p"}],"extra":1})", true},
        {"{}", true},
    };
    // The failing texts go wrong at different depths: no JSON at all, the root, the file list, an
    // entry, a field. An unknown key is accepted, and so is an object without either list.
    for (auto& c : cases) {
        std::string error;
        auto v = VersionData::FromJson(c.text, &error);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
    auto v = VersionData::FromJson(R"({"files":[{"path":"p"}]})");
    // Stops the test here on failure, since the lines below dereference the optional.
    ASSERT_TRUE(v);
    EXPECT_EQ(v->files[0].path, "p");
    EXPECT_EQ(v->files[0].fileSize, 0);
    EXPECT_EQ(v->files[0].md5, "");
}

TEST(VersionDataTest, Md5TextWritesEachByteWithoutALeadingZero) {
    // md5("") = d41d8cd98f00b204e9800998ecf8427e: the bytes 00, 04 and 09 give one digit each.
    EXPECT_EQ(versionMd5Text(""), "d41d8cd98f0b24e980998ecf8427e");
    // md5("a") = 0cc175b9c0f1b6a831c399e269772661: the first byte 0c gives "c".
    EXPECT_EQ(versionMd5Text("a"), "cc175b9c0f1b6a831c399e269772661");
}

}  // namespace
