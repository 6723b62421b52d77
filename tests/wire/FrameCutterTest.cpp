/*
 * Feeds net::FrameCutter hand-built streams and checks which bodies come out, what stays buffered
 * and when it gives up. The cycle is to feed a chunk, then call next until it returns nothing; the
 * bodies are views that hold only until the following feed, so drain copies them. Inbound frames
 * carry a little-endian length, which inbound builds, while net::encodeFramed writes a big-endian
 * one for the other direction. A bad length puts the cutter in a failed state that lasts until
 * reset.
 */
#include "wire/FrameCutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Hex.h"
#include "wire/MessageVO.h"
#include "wire/WireCodec.h"

namespace {

// Inbound frames carry a little-endian length.
std::string inbound(std::string_view body) {
    // The casts to char keep the low byte of each shift, so 300 becomes 2c 01 00 00.
    const auto n = static_cast<std::uint32_t>(body.size());
    std::string out{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                    static_cast<char>(n >> 24)};
    return out.append(body);
}

// Copies each body out, so the result stays usable after the cutter is fed again.
std::vector<std::string> drain(net::FrameCutter& c) {
    std::vector<std::string> out;
    while (auto body = c.next())
        out.emplace_back(*body);
    return out;
}

TEST(FrameCutter, SeveralFramesInOneChunkComeOutInOrder) {
    net::FrameCutter c;
    const std::string third = inbound("third");
    // The last piece is the four length bytes and "th", six bytes that must wait. The empty frame
    // is delivered at once here because more bytes follow it.
    c.feed(inbound("one") + inbound("") + inbound("three") + third.substr(0, 6));
    // Views stay valid together until the next feed.
    std::vector<std::string_view> views;
    while (auto body = c.next())
        views.push_back(*body);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0], "one");
    EXPECT_EQ(views[1], "");
    EXPECT_EQ(views[2], "three");
    EXPECT_EQ(c.buffered(), 6u);

    c.feed(third.substr(6));
    EXPECT_EQ(drain(c), std::vector<std::string>{"third"});
    EXPECT_EQ(c.buffered(), 0u);
    EXPECT_FALSE(c.failed());
}

TEST(FrameCutter, FrameSplitAnywhereIsCutOnceWhenComplete) {
    const std::string a = inbound("hello"), b = inbound("world!");
    const std::string stream = a + b;
    // The split runs from 1 to one below the size, so both chunks hold at least one byte. The
    // first frame is 4 + 5 = 9 bytes: a split at 8 gives nothing yet, a split at 9 gives "hello"
    // without waiting for more.
    for (std::size_t split = 1; split < stream.size(); ++split) {
        SCOPED_TRACE(split);
        net::FrameCutter c;
        c.feed(stream.substr(0, split));
        std::vector<std::string> got = drain(c);
        EXPECT_EQ(got.size(), split >= a.size() ? 1u : 0u);
        c.feed(stream.substr(split));
        for (auto& s : drain(c))
            got.push_back(s);
        EXPECT_EQ(got, (std::vector<std::string>{"hello", "world!"}));
    }

    // One byte at a time.
    net::FrameCutter c;
    std::vector<std::string> got;
    for (char ch : stream) {
        // The view covers a loop variable that changes with the next byte, so this passes only if
        // feed copies what it keeps.
        c.feed(std::string_view(&ch, 1));
        for (auto& s : drain(c))
            got.push_back(s);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"hello", "world!"}));
}

TEST(FrameCutter, LoneEmptyFrameWaitsForMoreBytes) {
    net::FrameCutter c;
    c.feed(hexBytes("00 00 00 00"));
    // A zero length at the very end of the buffer is held back, unlike a frame with a body, which
    // comes out as soon as it is complete.
    EXPECT_FALSE(c.next());
    EXPECT_EQ(c.buffered(), 4u);
    // Any further byte releases the empty frame. That byte is then the start of the next length,
    // so one byte stays buffered.
    c.feed(hexBytes("01"));
    auto body = c.next();
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, "");
    EXPECT_FALSE(c.next());
    EXPECT_EQ(c.buffered(), 1u);
}

TEST(FrameCutter, LengthIsLittleEndian) {
    net::FrameCutter c;
    // The bytes 2c 01 00 00 mean 300. Read the other way round they would be 738263040, far over
    // the default bound, and the cutter would fail instead of waiting for the last byte.
    c.feed(hexBytes("2c 01 00 00") + std::string(299, 'x'));
    EXPECT_FALSE(c.next());
    c.feed("y");
    auto body = c.next();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->size(), 300u);
    EXPECT_EQ(body->back(), 'y');
}

TEST(FrameCutter, BadLengthFailsAtOnceAndDropsTheBuffer) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // The length alone decides: 01 04 00 00 is 0x0401 = 1025, one above the bound given below, and
    // it is refused before any body byte arrives.
    const Case cases[] = {
        {"negative", inbound("ok") + hexBytes("fe ff ff ff"), "frame length -2 is negative"},
        {"over the bound", inbound("ok") + hexBytes("01 04 00 00"),
         "frame length 1025 exceeds the limit of 1024 bytes"},
        {"int32 minimum", inbound("ok") + hexBytes("00 00 00 80 00"), "frame length -2147483648 is negative"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        net::FrameCutter c(1024);
        c.feed(tc.bytes);
        EXPECT_EQ(drain(c), std::vector<std::string>{"ok"});  // frames before the bad one still count
        EXPECT_TRUE(c.failed());
        EXPECT_EQ(c.error(), tc.error);
        // After a bad length there is no telling where the next frame starts, so the rest of the
        // buffer is of no use.
        EXPECT_EQ(c.buffered(), 0u);
        c.feed(inbound("later"));  // nothing more is taken in
        EXPECT_FALSE(c.next());
        EXPECT_EQ(c.buffered(), 0u);

        c.reset();  // a new connection starts clean
        EXPECT_FALSE(c.failed());
        c.feed(inbound("new"));
        EXPECT_EQ(drain(c), std::vector<std::string>{"new"});
    }

    // Exactly at the bound is fine.
    net::FrameCutter c(1024);
    // The bound applies to the body alone; with its prefix this frame is 1028 bytes.
    c.feed(inbound(std::string(1024, 'b')));
    EXPECT_EQ(drain(c).size(), 1u);
    EXPECT_FALSE(c.failed());
}

TEST(FrameCutter, DefaultBoundIsSixteenMebibytes) {
    EXPECT_EQ(net::FrameCutter().maxFrameBytes(), 16u * 1024 * 1024);
    net::FrameCutter c;
    c.feed(hexBytes("01 00 00 01"));  // 16 MiB + 1
    EXPECT_FALSE(c.next());
    EXPECT_TRUE(c.failed());
}

TEST(FrameCutter, OutboundFrameIsBigEndianAndDecodesAfterCutting) {
    MessageVO m{.action = 9000000, .phase = 1, .data = ParamVO{.longValues = {5000}}, .token = "t"};
    const std::string out = net::encodeFramed(m);
    const std::string body = net::encode(m);
    ASSERT_EQ(body.size(), out.size() - 4);
    // The body is 15 bytes long, so the prefix is 00 00 00 0f and a single char can hold the
    // length.
    EXPECT_EQ(toHex(out.substr(0, 4)), toHex(std::string{0, 0, 0, static_cast<char>(body.size())}));

    // A server echoing it back frames it little-endian.
    net::FrameCutter c;
    // The extra byte belongs to the next frame and must not end up in this body.
    c.feed(inbound(out.substr(4)) + "\x01");
    auto frame = c.next();
    ASSERT_TRUE(frame);
    auto back = net::decode<MessageVO>(*frame);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, m);
}

}  // namespace
