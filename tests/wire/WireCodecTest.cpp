/*
 * Fixes the wire format and the error texts of the record codec, using three local records: Leaf,
 * AllTypes with the supported member kinds, and the self-nesting Chain. The golden tests compare
 * encodings with hand-written bytes and decode them again, so that a mistake shared by encoder and
 * decoder cannot hide in a round trip. The others cover what the decoder accepts beyond what the
 * encoder writes: unknown fields, packed lists, repeated members and lists in several runs.
 * Malformed input and too deep nesting have to end in an error that names the place.
 */
#include "wire/WireCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Hex.h"

namespace {

// A small record to nest. Tags follow the order given to WIRE_RECORD, so n has key 08 and s has
// key 12.
struct Leaf {
    std::int32_t n = 0;
    std::string s{};
    // The macro also brings the unknownFields member. It stands after the fields because
    // designated initialisers must follow declaration order, and the tests name unknownFields
    // last.
    WIRE_RECORD(Leaf, n, s);
};

// One member of every supported kind; tags 1..15 in this order.
struct AllTypes {
    std::int32_t i32 = 0;
    std::int64_t i64 = 0;
    bool flag = false;
    float f = 0;
    double d = 0;
    std::string text{};
    net::Bytes blob{};
    std::optional<Leaf> leaf{};
    std::vector<std::int32_t> i32s{};
    std::vector<std::int64_t> i64s{};
    std::vector<bool> flags{};
    std::vector<float> fs{};
    std::vector<double> ds{};
    std::vector<std::string> texts{};
    std::vector<Leaf> leaves{};
    // Adding, removing or moving a name here shifts the tags and breaks the golden bytes below.
    // Fifteen is also the highest tag whose key fits in one byte: 15 * 8 + 7 is 127.
    WIRE_RECORD(AllTypes, i32, i64, flag, f, d, text, blob, leaf, i32s, i64s, flags, fs, ds, texts, leaves);
};

// A record that nests itself, like a chain of reel stages.
struct Chain {
    std::int32_t step = 0;
    // A record cannot hold itself directly, nor in a std::optional, since its size is not known
    // yet at this point; the box gets round that.
    net::Box<Chain> next{};
    WIRE_RECORD(Chain, step, next);
};

// Uses EXPECT because ASSERT needs a function that returns nothing. After a failure the caller
// gets a default record and goes on, so its own checks may fail as well.
AllTypes decodeOk(std::string_view bytes) {
    auto r = net::decode<AllTypes>(bytes);
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? *r : AllTypes{};
}

TEST(WireCodecGolden, DefaultsAreNotWritten) {
    EXPECT_EQ(net::encode(AllTypes{}), "");
    // A negative zero compares equal to 0 and is left out too, so its sign does not reach the
    // other side.
    AllTypes zeros{.i32 = 0, .i64 = 0, .flag = false, .f = 0.0f, .d = -0.0, .text = "", .blob = ""};
    EXPECT_EQ(net::encode(zeros), "");

    const AllTypes back = decodeOk("");
    EXPECT_EQ(back, AllTypes{});
    EXPECT_FALSE(back.leaf.has_value());
}

TEST(WireCodecGolden, ScalarsOfEveryType) {
    // The blob is built with an explicit size, since the literal starts with a zero byte and would
    // otherwise make an empty string.
    AllTypes v{.i32 = 150,
               .i64 = -2,
               .flag = true,
               .f = 1.5f,
               .d = -0.25,
               .text = "hi",
               .blob = std::string("\0\1", 2)};
    // Fixed-width values go low byte first: 1.5f is 0x3fc00000 and gives 00 00 c0 3f. The -2 is a
    // plain 64-bit value whose lowest seven bits are 7e, hence fe; with zig-zag it would be the
    // single byte 03.
    const std::string expected = hexBytes(
        "08 96 01"                          // i32 150
        "10 fe ff ff ff ff ff ff ff ff 01"  // i64 -2, two's complement, no zig-zag
        "18 01"                             // flag
        "25 00 00 c0 3f"                    // f 1.5, fixed32 little-endian
        "29 00 00 00 00 00 00 d0 bf"        // d -0.25, fixed64
        "32 02 68 69"                       // text
        "3a 02 00 01");                     // blob
    EXPECT_EQ(toHex(net::encode(v)), toHex(expected));
    EXPECT_EQ(decodeOk(expected), v);
}

TEST(WireCodecGolden, NegativeInt32IsTenByteVarint) {
    EXPECT_EQ(toHex(net::encode(AllTypes{.i32 = -1})), "08 ff ff ff ff ff ff ff ff ff 01");
    // Widened to 64 bits, the minimum has bits 31 to 63 set. The first four groups cover bits 0 to
    // 27 and are zero, so they give 80; the fifth covers bits 28 to 34 and is 78, giving f8.
    EXPECT_EQ(toHex(net::encode(AllTypes{.i32 = std::numeric_limits<std::int32_t>::min()})),
              "08 80 80 80 80 f8 ff ff ff ff 01");
    // Some encoders send a negative int32 as five bytes; it still reads back.
    EXPECT_EQ(decodeOk(hexBytes("08 ff ff ff ff 0f")).i32, -1);
}

TEST(WireCodecGolden, ListElementsAlwaysWrittenUnpacked) {
    AllTypes v;
    v.i32s = {5, 0, -1};
    v.flags = {false, true};
    v.fs = {0.0f};
    v.texts = {"", "a"};
    v.leaves = {Leaf{}, Leaf{.n = 1}};
    // Single members drop their defaults, but list elements cannot: leaving out the 0 would turn
    // [5, 0, -1] into two elements.
    const std::string expected = hexBytes(
        "48 05 48 00 48 ff ff ff ff ff ff ff ff ff 01"  // i32s: one tag each, 0 included
        "58 00 58 01"                                   // flags
        "65 00 00 00 00"                                // fs
        "72 00 72 01 61"                                // texts: the empty one too
        "7a 00 7a 02 08 01");                           // leaves: the empty one too
    EXPECT_EQ(toHex(net::encode(v)), toHex(expected));
    EXPECT_EQ(decodeOk(expected), v);
}

TEST(WireCodecGolden, EmptyNestedRecordIsWrittenAsPresent) {
    EXPECT_EQ(toHex(net::encode(AllTypes{.leaf = Leaf{}})), "42 00");
    EXPECT_TRUE(decodeOk(hexBytes("42 00")).leaf.has_value());

    Chain c{.step = 1};
    // The emplaced record has only defaults, so it takes no bytes of its own, but the box is no
    // longer empty and 12 00 is written.
    c.next.emplace();
    EXPECT_EQ(toHex(net::encode(c)), "08 01 12 00");
    auto back = net::decode<Chain>(hexBytes("08 01 12 00"));
    ASSERT_TRUE(back.ok()) << back.error();
    ASSERT_TRUE(back->next);
    // An empty inner record reads as a Chain without a next, which is where the nesting ends.
    EXPECT_FALSE(back->next->next);
}

TEST(WireCodecUnknown, KeptAndWrittenBackAfterKnownFields) {
    // Tags from 16 up need a two-byte key: tag 20 as varint is 20 * 8 = 160, which is a0 01. The
    // four fields use the four wire types the codec can step over.
    const std::string unknown = hexBytes(
        "a0 01 07"                       // tag 20 varint
        "a9 01 01 02 03 04 05 06 07 08"  // tag 21 fixed64
        "b2 01 02 ab cd"                 // tag 22 length-delimited
        "bd 01 09 08 07 06");            // tag 23 fixed32
    // Known and unknown fields interleaved; the nested leaf carries its own unknown tag 31.
    const std::string in = hexBytes("08 01") + unknown.substr(0, 3) + hexBytes("32 01 78") +
                           unknown.substr(3) + hexBytes("42 05 08 02 f8 01 00");
    // The length 05 after key 42 takes in 08 02 f8 01 00, so tag 31 belongs to the leaf and not to
    // the outer record.
    const AllTypes v = decodeOk(in);
    EXPECT_EQ(v.i32, 1);
    EXPECT_EQ(v.text, "x");
    EXPECT_EQ(toHex(v.unknownFields), toHex(unknown));
    ASSERT_TRUE(v.leaf);
    EXPECT_EQ(toHex(v.leaf->unknownFields), "f8 01 00");

    const std::string out = net::encode(v);
    // Each record writes back its own unknown bytes: the leaf's stay inside its length, the outer
    // ones move behind all known members.
    EXPECT_EQ(toHex(out), toHex(hexBytes("08 01 32 01 78 42 05 08 02 f8 01 00") + unknown));
    // The first pass may reorder fields; from then on the encoding stays the same.
    EXPECT_EQ(net::encode(decodeOk(out)), out);
}

TEST(WireCodecUnknown, OtherWireTypesAndReservedNumbersAreKeptNotRefused) {
    // A known tag with a wire type that does not suit its member is treated like an unknown field.
    // The range 19000 to 19999 is reserved in protobuf, yet such fields are kept as well. Key c0
    // a3 09 is 19000 * 8 = 152000.
    const std::string foreign = hexBytes(
        "0a 01 07"                    // i32 as length-delimited
        "20 01"                       // f as varint
        "30 01"                       // text as varint
        "40 01"                       // leaf as varint
        "49 00 00 00 00 00 00 00 00"  // an i32s element as fixed64
        "78 00"                       // a leaves element as varint
        "c0 a3 09 00"                 // reserved number 19000, varint
        "fa e1 09 02 ab cd");         // reserved number 19999, length-delimited
    const AllTypes v = decodeOk(hexBytes("08 05") + foreign + hexBytes("32 01 78"));
    // The first foreign field carries the tag of i32, but the value stays 5, because only a varint
    // can set that member.
    EXPECT_EQ(v, (AllTypes{.i32 = 5, .text = "x", .unknownFields = foreign}));
    EXPECT_EQ(toHex(net::encode(v)), toHex(hexBytes("08 05 32 01 78") + foreign));
}

TEST(WireCodecDecode, PackedListsAccepted) {
    const AllTypes v =
        decodeOk(hexBytes("4a 0c 05 00 ff ff ff ff ff ff ff ff ff 01"  // i32s packed [5, 0, -1]
                          "48 07"                                      // then one unpacked element
                          "52 02 01 02"                                // i64s packed [1, 2]
                          "5a 03 00 01 02"                             // flags packed [false, true, true]
                          "62 08 00 00 c0 3f 00 00 80 bf"              // fs packed [1.5, -1]
                          "6a 08 00 00 00 00 00 00 d0 bf"              // ds packed [-0.25]
                          "4a 00"));                                   // an empty packed run adds nothing
    // The packed run (key 4a) and the single element (key 48) have the same tag and add to the
    // same list, in the order they arrive.
    EXPECT_EQ(v.i32s, (std::vector<std::int32_t>{5, 0, -1, 7}));
    EXPECT_EQ(v.i64s, (std::vector<std::int64_t>{1, 2}));
    // The third flag was sent as 02: any value other than 0 reads as true.
    EXPECT_EQ(v.flags, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(v.fs, (std::vector<float>{1.5f, -1.0f}));
    EXPECT_EQ(v.ds, (std::vector<double>{-0.25}));
    // Written back unpacked.
    EXPECT_EQ(toHex(net::encode(AllTypes{.i64s = v.i64s})), "50 01 50 02");
}

TEST(WireCodecDecode, RepeatedScalarOverwritesAndRepeatedNestedMerges) {
    // For plain members the last value wins. The two leaf fields are merged instead: the first
    // sets n to 5 and the second only s, and if the second replaced the first, n would be 0 again.
    const AllTypes v = decodeOk(hexBytes("08 01 08 02 32 01 61 32 01 62 42 02 08 05 42 03 12 01 7a"));
    EXPECT_EQ(v.i32, 2);
    EXPECT_EQ(v.text, "b");
    ASSERT_TRUE(v.leaf);
    EXPECT_EQ(v.leaf->n, 5);
    EXPECT_EQ(v.leaf->s, "z");
}

TEST(WireCodecDecode, RoundTripOfExtremes) {
    // The text holds bytes above 7f, and the blob of 300 bytes and the string of 200 need lengths
    // of two varint bytes.
    AllTypes v{.i32 = std::numeric_limits<std::int32_t>::min(),
               .i64 = std::numeric_limits<std::int64_t>::min(),
               .flag = true,
               .f = -std::numeric_limits<float>::infinity(),
               .d = std::numeric_limits<double>::max(),
               .text = "\xe4\xbd\xa0\xe5\xa5\xbd",
               .blob = std::string(300, '\0'),
               .leaf = Leaf{.n = -7, .s = "leaf"},
               .i32s = {std::numeric_limits<std::int32_t>::max(), 0, -1},
               .i64s = {std::numeric_limits<std::int64_t>::max(), -1},
               .flags = {true, false},
               .fs = {0.0f, 3.25f},
               .ds = {0.0, -1e300},
               .texts = {"", std::string(200, 'x')},
               .leaves = {Leaf{}, Leaf{.s = "b"}, Leaf{}}};
    v.unknownFields = hexBytes("a0 01 07");
    EXPECT_EQ(decodeOk(net::encode(v)), v);

    Chain c{.step = 1};
    Chain* tail = &c;
    for (int i = 2; i <= 50; ++i) {
        tail->next = Chain{.step = i};
        // The tail can only move on once the assignment has created the next link. The loop adds
        // 49 levels below the first, well within the depth limit.
        tail = &*tail->next;
    }
    auto back = net::decode<Chain>(net::encode(c));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, c);
}

// The varint of a length, written by hand.
std::string lengthBytes(std::size_t n) {
    std::string out;
    for (;; n >>= 7) {
        // Seven bits per byte, with the top bit set while more follow: 300 gives ac 02. The check
        // comes after the write, so 0 still gives one byte.
        out.push_back(static_cast<char>(n < 0x80 ? n : (n & 0x7f) | 0x80));
        if (n < 0x80) break;
    }
    return out;
}

TEST(WireCodecEncode, NestedLengthsAtVarintBoundariesAndAppending) {
    // Lengths are summed before anything is written: a length one byte longer at any level moves
    // everything after it, so sizes on both sides of each varint boundary are checked.
    for (const std::size_t textSize : {0U, 124U, 125U, 126U, 127U, 128U, 16'380U, 16'381U, 16'384U}) {
        SCOPED_TRACE(textSize);
        // The sizes hit the boundaries at different levels. With 124 the leaf is 2 + 1 + 1 + 124 =
        // 128 bytes and needs a two-byte length, while the list element is 126 and needs one; with
        // 126 the element reaches 128 too. The text's own length grows to two bytes at 128 and to
        // three at 16384.
        const std::string text(textSize, 't');
        Chain c{.step = 1};
        c.next = Chain{.step = 2};
        AllTypes v{.text = text, .leaf = Leaf{.n = 3, .s = text}, .leaves = {Leaf{.s = text}, Leaf{}}};
        v.unknownFields = hexBytes("a0 01 07");

        // Put together by hand, so the expected lengths do not come from the code under test. An
        // empty text is left out entirely, key included.
        const std::string leaf =
            hexBytes("08 03") + (text.empty() ? "" : "\x12" + lengthBytes(textSize) + text);
        const std::string first = text.empty() ? "" : "\x12" + lengthBytes(textSize) + text;
        // The order is text (32), leaf (42), the two list elements (7a), then the unknown field.
        // The second element is empty and still takes 7a 00.
        const std::string expected = (text.empty() ? "" : "\x32" + lengthBytes(textSize) + text) + "\x42" +
                                     lengthBytes(leaf.size()) + leaf + "\x7a" + lengthBytes(first.size()) +
                                     first + hexBytes("7a 00 a0 01 07");
        EXPECT_EQ(net::encode(v), expected);

        // Appending keeps what was there; the framed form prefixes the same bytes.
        std::string out = "head";
        // encodeTo adds to the string and does not clear it, so callers can gather several records
        // in one buffer.
        net::encodeTo(out, v);
        EXPECT_EQ(out, "head" + expected);
        const std::string framed = net::encodeFramed(v);
        ASSERT_EQ(framed.size(), expected.size() + 4);
        EXPECT_EQ(framed.substr(4), expected);
        EXPECT_EQ(decodeOk(expected), v);
    }
}

TEST(WireCodecDecode, ListsArrivingInSeveralRunsKeepEveryElementInOrder) {
    // Lists are sized from the run of values that follow one another; values that come later, after
    // other fields, still append in order, and a broken value inside a run is still reported.
    const AllTypes v =
        decodeOk(hexBytes("7a 02 08 01 7a 02 08 02"  // leaves [1, 2]
                          "72 01 61 08 09 72 01 62"  // texts "a", then i32, then "b"
                          "48 01 48 02 10 05 48 03"  // i32s [1, 2], i64, then [3]
                          "7a 02 08 03 7a 00"        // leaves [3, {}]
                          "4a 02 04 05 48 06"));     // i32s packed [4, 5], then [6]
    // The third and fourth leaf arrive after other fields, so sizing the list for a later run must
    // not drop the elements already there.
    EXPECT_EQ(v.leaves, (std::vector<Leaf>{Leaf{.n = 1}, Leaf{.n = 2}, Leaf{.n = 3}, Leaf{}}));
    EXPECT_EQ(v.texts, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(v.i32s, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(v.i32, 9);
    EXPECT_EQ(v.i64, 5);

    // The loop starts at 0, so the first leaf is empty and the first i64 is a default; both still
    // have to be kept among the thousand.
    AllTypes many;
    for (int i = 0; i < 1000; ++i) {
        many.leaves.push_back(Leaf{.n = i});
        many.texts.push_back(std::to_string(i));
        many.i64s.push_back(-i);
    }
    EXPECT_EQ(decodeOk(net::encode(many)), many);

    // The first element is whole, the second announces five bytes with two left. The whole decode
    // fails, and the good element is not handed out.
    const auto broken = net::decode<AllTypes>(hexBytes("7a 02 08 01 7a 05 08 02"));
    ASSERT_FALSE(broken.ok());
    EXPECT_NE(broken.error().find("AllTypes.leaves: length runs past the end"), std::string::npos)
        << broken.error();
}

// The expected text is searched for inside the message, so a row may give the path, the reason or
// both.
struct MalformedCase {
    const char* what;
    const char* hex;
    const char* error;  // expected part of the error text
};

TEST(WireCodecDecode, MalformedInputIsAnErrorNeverACrash) {
    // The length 81 80 80 80 10 is 2^32 + 1. Cut to 32 bits it would be 1 and the single byte 61
    // would pass as a text, so it has to be checked at full width. A key splits into tag and wire
    // type: 0b is tag 1 with type 3, a group. Where a known tag has another wire type, the path
    // says "unknown field 1", since the value is skipped and not read as i32.
    const MalformedCase cases[] = {
        {"truncated varint", "08 96", "AllTypes.i32: truncated varint"},
        {"key without a value", "18", "AllTypes.flag: truncated varint"},
        {"truncated key", "08 01 80", "AllTypes: truncated field key at byte 2"},
        {"key varint too long", "ff ff ff ff ff ff ff ff ff ff 01", "field key varint longer than 10 bytes"},
        {"value varint too long", "08 ff ff ff ff ff ff ff ff ff ff 01",
         "AllTypes.i32: varint longer than 10 bytes"},
        {"string length past end", "32 05 61", "AllTypes.text: length runs past the end of the data"},
        {"length wider than 32 bits", "32 81 80 80 80 10 61", "AllTypes.text: length runs past the end"},
        {"nested length past end", "42 05 08", "AllTypes.leaf: length runs past the end of the data"},
        {"error inside nested record", "42 02 08 80", "AllTypes.leaf > Leaf.n: truncated varint"},
        {"error inside list element", "7a 00 7a 02 12 05",
         "AllTypes.leaves > Leaf.s: length runs past the end"},
        {"truncated fixed32", "25 00 00", "AllTypes.f: truncated fixed32 value"},
        {"truncated fixed64", "29 00", "AllTypes.d: truncated fixed64 value"},
        {"field number 0", "00 00", "invalid field number 0"},
        {"group", "0b", "field 1: unsupported wire type 3 (group start)"},
        {"wire type 7", "0f", "unsupported wire type 7"},
        {"packed floats of bad length", "62 03 00 00 00",
         "AllTypes.fs: packed list length is not a multiple"},
        {"packed varint cut", "4a 01 80", "AllTypes.i32s: packed list ends inside a varint"},
        {"unknown varint cut", "a0 01 80", "AllTypes.<unknown field 20>: truncated varint"},
        {"unknown length past end", "a2 01 05 00", "AllTypes.<unknown field 20>: length runs past the end"},
        {"unknown group", "a3 01", "unsupported wire type 3"},
        {"reserved field cut", "c0 a3 09 80", "AllTypes.<unknown field 19000>: truncated varint"},
        {"reserved group", "c3 a3 09", "invalid field number 19000"},
        {"known tag, other type, cut", "0a 05 00", "AllTypes.<unknown field 1>: length runs past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = net::decode<AllTypes>(hexBytes(c.hex));
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
    }
}

TEST(WireCodecDecode, NestingDepthIsBounded) {
    // Chains 100 deep decode; one more level is refused instead of recursing on.
    auto chain = [](int depth) {
        // Builds from the innermost record outwards: each pass puts key 12 and the length in front
        // of what is there. The first pass gives 12 00, the second 12 02 12 00.
        std::string bytes{};
        for (int i = 0; i < depth; ++i) {
            std::string outer = "\x12";  // Chain.next, length-delimited
            for (std::size_t n = bytes.size();; n >>= 7) {
                outer.push_back(static_cast<char>(n < 0x80 ? n : (n & 0x7f) | 0x80));
                if (n < 0x80) break;
            }
            bytes = outer + bytes;
        }
        return bytes;
    };
    // A level costs only a few bytes, so without a limit a short input could drive the recursion
    // very deep. Exactly the limit still passes; one more does not.
    EXPECT_TRUE(net::decode<Chain>(chain(net::kMaxRecordDepth)).ok());
    const auto deep = net::decode<Chain>(chain(net::kMaxRecordDepth + 1));
    ASSERT_FALSE(deep.ok());
    EXPECT_NE(deep.error().find("nested more than 100 deep"), std::string::npos) << deep.error();
}

}  // namespace
