/*
 * Pins the exact bytes of the message records and of the length-prefixed stream that carries them.
 * The record tests encode a value, compare its hex text with a hand-written expectation, then
 * decode it and compare members, so a changed tag or default fails here. The ProtoBytes tests
 * cover the outbound framing, a four-byte big-endian length in front of the bytes net::encode
 * gives, and how forgiving the reader is when that length and the data disagree. The tests share
 * no state, so they can run in any order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "Hex.h"
#include "wire/MessageVO.h"
#include "wire/ProtoBytes.h"
#include "wire/ServerInfoVO.h"
#include "wire/WireCodec.h"

namespace {

TEST(MessageVO, RequestEnvelopeGoldenBytes) {
    MessageVO m{.action = 9000000,
                .phase = 1,
                .data = ParamVO{.longValues = {100}},
                .clientNumId = "c7",
                .token = "tk"};
    // A key byte is tag * 8 + wire type: 08 is tag 1 as varint, 1a tag 3 as length-delimited, 52
    // tag 10 as length-delimited. The action 9000000 splits into seven-bit groups, lowest first:
    // 40, 28, 25, 04, with the top bit set on all but the last, hence c0 a8 a5 04.
    EXPECT_EQ(toHex(net::encode(m)),
              "08 c0 a8 a5 04"  // action
              " 10 01"          // phase
              " 1a 02 18 64"    // data: longValues [100]
              " 32 02 63 37"    // clientNumId
              " 52 02 74 6b");  // token (tag 10)
    auto back = net::decode<MessageVO>(net::encode(m));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, m);
}

TEST(MessageVO, ZeroPhaseAndErrorCodeAreNotWritten) {
    MessageVO reply{.action = 1, .phase = 0, .sendAt = 1700000000000, .errorCode = 0};
    const std::string bytes = net::encode(reply);
    // Only tag 1 and tag 4 (key 20) appear. The receiver fills the missing members from their
    // defaults, so a zero that was set and a member that was left out look the same after
    // decoding.
    EXPECT_EQ(toHex(bytes), "08 01 20 80 d0 95 ff bc 31");
    auto back = net::decode<MessageVO>(bytes);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->phase, 0);
    EXPECT_EQ(back->errorCode, 0);
    EXPECT_EQ(back->sendAt, 1700000000000);
    // Presence matters for data, unlike for the scalars: without key 1a it stays empty, while an
    // empty bag that was sent does decode to a value.
    EXPECT_FALSE(back->data.has_value());
    EXPECT_EQ(back->token, "");
}

TEST(MessageVO, LocalEventActionRoundTripsAsTenByteVarint) {
    const std::string bytes = net::encode(MessageVO{.action = -1000});
    // The negative int32 is widened to 64 bits before it is split, and 64 bits need ten groups of
    // seven. The lowest group of -1000 is 18 and becomes 98, the next is 78 and becomes f8, and
    // the tenth holds the one bit left over.
    EXPECT_EQ(toHex(bytes), "08 98 f8 ff ff ff ff ff ff ff 01");
    auto back = net::decode<MessageVO>(bytes);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->action, -1000);
}

TEST(MessageVO, EmptyParamBagIsSentAsPresent) {
    const std::string bytes = net::encode(MessageVO{.action = 2, .phase = 1, .data = ParamVO{}});
    // The key 1a with length 00 is written because the optional holds a value, whatever is inside
    // it. Skipping it would turn an empty bag into no bag on the other side.
    EXPECT_EQ(toHex(bytes), "08 02 10 01 1a 00");
    auto back = net::decode<MessageVO>(bytes);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_TRUE(back->data.has_value());
}

TEST(MessageVO, MalformedEnvelopeIsAnError) {
    // A reply whose parameter bag is cut short: no partial record comes back.
    const auto r = net::decode<MessageVO>(hexBytes("08 01 1a 06 10 05 10"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "MessageVO.data: length runs past the end of the data");
    // This time length 3 fits, so the fault lies one level down: 10 05 reads as the value 5, then
    // the second key 10 has nothing after it. The error text names the path from the outer member
    // to the inner one.
    const auto inner = net::decode<MessageVO>(hexBytes("08 01 1a 03 10 05 10"));
    ASSERT_FALSE(inner.ok());
    EXPECT_EQ(inner.error(), "MessageVO.data > ParamVO.intValues: truncated varint");
}

TEST(ParamVO, IntListWritesEveryElementInOrder) {
    // The zero in the middle is written although a lone zero member would not be; without it the
    // list would come back as two elements.
    ParamVO p{.intValues = {5, 0, -1}};
    const std::string bytes = net::encode(p);
    EXPECT_EQ(toHex(bytes), "10 05 10 00 10 ff ff ff ff ff ff ff ff ff 01");
    auto back = net::decode<ParamVO>(bytes);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->intValues, (std::vector<std::int32_t>{5, 0, -1}));
}

TEST(ParamVO, DataElementsAreRecordsEncodedAlone) {
    ServerInfoVO lobby{.ip = "10.0.0.2", .tport = 3000, .gameId = 1};
    ParamVO notice{.strValues = {"hello"}};
    // Each element holds the encoding of a whole record, so one list can carry different record
    // types. The bytes do not say which type they are, so the reader has to know it for each
    // position. The empty string in the middle also shows that later elements keep their index.
    ParamVO reply{.data = {net::encode(lobby), "", net::encode(notice)}};
    auto back = net::decode<ParamVO>(net::encode(reply));
    ASSERT_TRUE(back.ok()) << back.error();
    ASSERT_EQ(back->data.size(), 3u);
    auto info = ProtoBytes::BytesToProto<ServerInfoVO>(back->data[0]);
    ASSERT_TRUE(info.ok()) << info.error();
    EXPECT_EQ(*info, lobby);
    // An empty element is a record with all defaults, not none.
    auto empty = ProtoBytes::BytesToProto<ServerInfoVO>(back->data[1]);
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(*empty, ServerInfoVO{});
    auto inner = ProtoBytes::BytesToProto<ParamVO>(back->data[2]);
    ASSERT_TRUE(inner.ok());
    EXPECT_EQ(inner->strValues, std::vector<std::string>{"hello"});
}

TEST(ServerInfoVO, UnknownTagSurvivesReencoding) {
    // ip "h", tport 3000, then tag 8 (a member this client does not have) = 7.
    const std::string wire = hexBytes("12 01 68 20 b8 17 40 07");
    auto info = net::decode<ServerInfoVO>(wire);
    ASSERT_TRUE(info.ok()) << info.error();
    EXPECT_EQ(info->ip, "h");
    EXPECT_EQ(info->tport, 3000);
    // The result equals the input byte for byte only because the unknown tag already stood last.
    EXPECT_EQ(toHex(net::encode(*info)), toHex(wire));

    // Placed first, it is written back after the known members.
    auto moved = net::decode<ServerInfoVO>(hexBytes("40 07 12 01 68"));
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(toHex(net::encode(*moved)), "12 01 68 40 07");
}

TEST(ProtoBytes, LengthPrefixIsBigEndian) {
    // 1 key byte + 2 length bytes + 297 = 300 bytes of encoding.
    ParamVO p{.strValues = {std::string(297, 's')}};
    ASSERT_EQ(net::encode(p).size(), 300u);
    const std::string framed = ProtoBytes::ProtoToBytes(p, true);
    ASSERT_EQ(framed.size(), 304u);
    // 300 is 0x012c, and the high byte comes first. Inbound frames use the opposite order, so the
    // two forms cannot be swapped.
    EXPECT_EQ(toHex(framed.substr(0, 4)), "00 00 01 2c");
    EXPECT_EQ(framed.substr(4), ProtoBytes::ProtoToBytes(p, false));
    // Two routes build outbound frames, and both have to give identical bytes.
    EXPECT_EQ(net::encodeFramed(p), framed);

    auto back = ProtoBytes::BytesToProto<ParamVO>(framed, true);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, p);
}

TEST(ProtoBytes, PrefixedDecodeChecksTheLength) {
    const std::string body = net::encode(MessageVO{.action = 7});
    ProtoBytes w;
    w.WriteBytes(body, true);
    EXPECT_EQ(toHex(w.ToBytes()), "00 00 00 02 08 07");

    struct Case {
        const char* what;
        std::string bytes;
        const char* error;  // empty: decodes to action 7 (or defaults)
    };
    // A prefix that is too short or negative is refused, but one larger than the data only means
    // that the rest is used: 08 07 under length 5 still gives 7, while 08 under length 9 fails
    // later, in the record decoder. The trailing bytes 08 09 would overwrite the action with 9 if
    // they were read, so a result of 7 shows that the length ends the body.
    const Case cases[] = {
        {"exact", w.ToBytes(), ""},
        {"trailing bytes ignored", w.ToBytes() + "\x08\x09", ""},
        {"empty body", hexBytes("00 00 00 00"), ""},
        {"fewer than 4 bytes", hexBytes("00 00 01"), "length prefix: 3 bytes, 4 needed"},
        {"negative length", hexBytes("ff ff ff fe 08 07"), "length prefix: negative length -2"},
        {"prefix longer than the body: the rest decodes", hexBytes("00 00 00 05 08 07"), ""},
        {"prefix longer than the body: the rest is cut", hexBytes("00 00 00 09 08"), "varint"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = ProtoBytes::BytesToProto<MessageVO>(c.bytes, true);
        if (*c.error == '\0') {
            ASSERT_TRUE(r.ok()) << r.error();
            // Only the empty body is exactly four bytes long, and it decodes to a record with
            // action 0.
            EXPECT_EQ(r->action, c.bytes.size() > 4 ? 7 : 0);
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_THAT(r.error(), ::testing::HasSubstr(c.error));
        }
    }
}

TEST(ProtoBytes, StreamReadsAndWrites) {
    ProtoBytes w;
    w.WriteInt(-2);
    // Without the flag the bytes go out bare, so ReadBytes, which expects a length first, cannot
    // read them back.
    w.WriteBytes("ab");
    w.WriteBytes("xyz", true);
    EXPECT_EQ(toHex(w.ToBytes()), "ff ff ff fe 61 62 00 00 00 03 78 79 7a");

    ProtoBytes r(hexBytes("00 00 01 2c 00 00 00 05 61 62"));
    EXPECT_EQ(r.ReadInt(), 300);
    EXPECT_EQ(r.ReadBytes(), "ab");  // five announced, two left: the two are returned
    // Once the data is used up, both readers return nullopt, which keeps the end apart from a real
    // 0 or an empty string.
    EXPECT_EQ(r.ReadInt(), std::nullopt);
    EXPECT_EQ(r.ReadBytes(), std::nullopt);

    ProtoBytes neg(hexBytes("80 00 00 00 61"));
    // 80 00 00 00 is the smallest int32; a negative length yields nothing, even though a byte
    // follows.
    EXPECT_EQ(neg.ReadBytes(), std::nullopt);

    w.Close();
    EXPECT_EQ(w.ToBytes(), "");
}

}  // namespace
