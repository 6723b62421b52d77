/*
 * Checks the spin result records against protobuf-style wire bytes: decoding, encoding back,
 * defaults, range-checked lookups, the choice of the next request, and access from Lua. The main
 * fixture is a nested result that decodeOk turns into a record for the decoding, round-trip and
 * script tests. A result holds an optional first stage, and a stage may hold a further one, so the
 * tests walk that chain one optional at a time. The script tests run on a shared Lua state, so
 * their fixture clears the global they set and resets the engine around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Hex.h"
#include "engine/Engine.h"
#include "script/Hotfix.h"
#include "script/State.h"
#include "slots/engine/JackpotFishResultVO.h"
#include "slots/engine/SlotsGameResultVO.h"
#include "wire/WireCodec.h"

namespace {

// A free-spin result written out by hand: a first stage with a reel window, a win line off reels 3..5
// (negative rows are ten-byte varints), a feature symbol, a chained second stage and a collect entry;
// unknown fields on a cell and on the result itself.
const std::string kSpinResult = hexBytes(
    "0a 02 75 31"                          // 1 userId "u1"
    "10 e8 07"                             // 2 points 1000
    "28 0c"                                // 5 level 12
    "3a 73"                                // 7 slotsGame, 115 bytes
                                           /**/
    "0a 24"                                // 1 slotsLineTable, 36 bytes
                                           /*  */
    "0a 05 0a 01 41 28 04"                 // element1s: A at strip index 4
                                           /*  */
    "0a 0a 0a 01 57 18 02 20 01 32 01 78"  // element1s: W, wildDouble 2, pengFX 1, param "x"
                                           /*  */
    "12 08 0a 01 42 10 02 4a 01 7a"        // element2s: B, type 2, unknown field 9 "z"
                                           /*  */
    "2a 05 0a 01 53 28 11"                 // element5s: S at strip index 17
                                           /**/
    "12 2f"                                // 2 slotsRewardLines, 47 bytes
                                           /*  */
    "0a 01 41 10 03 18 05"                 // symbols A, elementNum 3, winRate 5 (row 1 is 0)
                                           /*  */
    "28 01"                                // element2Index 1
                                           /*  */
    "30 ff ff ff ff ff ff ff ff ff 01"     // element3Index -1
                                           /*  */
    "38 ff ff ff ff ff ff ff ff ff 01"     // element4Index -1
                                           /*  */
    "40 fe ff ff ff ff ff ff ff ff 01"     // element5Index -2
                                           /*  */
    "4a 03 31 35 30"                       // winMoney "150"
                                           /**/
    "1a 03 0a 01 53"                       // 3 specElements: S
                                           /**/
    "22 09 0a 05 1a 03 0a 01 42 30 32"     // 4 slotsGameVO: element3s B, winPoints 50
                                           /**/
    "28 02"                                // 5 otherFreeGameTimes 2
                                           /**/
    "30 fa 01"                             // 6 winPoints 250
                                           /**/
    "3a 05 0a 01 58 10 01"                 // 7 collectElements: X 1
    "40 ac 02"                             // 8 winPoints 300
    "50 01"                                // 10 isFree 1
    "68 05"                                // 13 freeTimes 5
    "92 01 05 0a 01 53 10 03"              // 18 collectElements: S 3
    "9a 01 02 08 01"                       // 19 data
    "b0 01 02"                             // 22 respinTimes 2
    "f0 01 07");                           // unknown field 30: 7

// Reports a decode failure without ending the calling test: ASSERT macros need a void function, so
// this uses EXPECT and falls back to an empty record. The error is never dereferenced, and the
// caller's own checks on the empty record then fail as well.
SlotsGameResultVO decodeOk(std::string_view bytes) {
    auto r = net::decode<SlotsGameResultVO>(bytes);
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? *r : SlotsGameResultVO{};
}

// Fields of the same name sit at both levels with different values, so a mix-up between result and
// stage shows. The first stage wins 250 and the chained one 50, while the result itself says 300;
// the result collects S and the stage collects X.
TEST(SpinResult, DecodesTheHandWrittenResult) {
    const SlotsGameResultVO r = decodeOk(kSpinResult);
    EXPECT_EQ(r.userId, "u1");
    EXPECT_EQ(r.points, 1000);
    EXPECT_EQ(r.level, 12);
    EXPECT_EQ(r.winPoints, 300);
    EXPECT_EQ(r.isFree, 1);
    EXPECT_EQ(r.freeTimes, 5);
    EXPECT_EQ(r.respinTimes, 2);
    EXPECT_EQ(r.data, hexBytes("08 01"));
    ASSERT_EQ(r.collectElements.size(), 1u);
    EXPECT_EQ(r.collectElements[0].symbols, "S");
    EXPECT_EQ(r.collectElements[0].num, 3);
    // An unknown field is kept as its raw record, tag included, and not just its value. Encoding
    // can then put it back unchanged.
    EXPECT_EQ(r.unknownFields, hexBytes("f0 01 07"));

    // ASSERT rather than EXPECT before each dereference or index: reading an empty optional or a
    // missing element is undefined, so the test has to stop here.
    ASSERT_TRUE(r.slotsGame.has_value());
    const SlotsGameVO& first = *r.slotsGame;
    EXPECT_EQ(first.otherFreeGameTimes, 2);
    EXPECT_EQ(first.winPoints, 250);
    ASSERT_TRUE(first.slotsLineTable.has_value());
    const SlotsLineTableVO& table = *first.slotsLineTable;
    ASSERT_EQ(table.element1s.size(), 2u);
    EXPECT_EQ(table.element1s[0].symbols, "A");
    EXPECT_EQ(table.element1s[0].eleIndex, 4);
    const SlotsElementVO& wild = table.element1s[1];
    EXPECT_EQ(wild.symbols, "W");
    EXPECT_EQ(wild.wildDouble, 2);
    EXPECT_EQ(wild.pengFX, 1);
    EXPECT_EQ(wild.param, "x");
    ASSERT_EQ(table.element2s.size(), 1u);
    EXPECT_EQ(table.element2s[0].type, 2);
    // Unknown fields are kept at the level where they appeared, so the cell's extra field stays
    // with the cell and does not end up on the result.
    EXPECT_EQ(table.element2s[0].unknownFields, hexBytes("4a 01 7a"));
    // Reels absent from the bytes decode to empty lists, and reel 5 still lands in its own list.
    EXPECT_TRUE(table.element3s.empty());
    EXPECT_TRUE(table.element4s.empty());
    ASSERT_EQ(table.element5s.size(), 1u);
    EXPECT_EQ(table.element5s[0].eleIndex, 17);

    ASSERT_EQ(first.slotsRewardLines.size(), 1u);
    const SlotsRewardLineVO& line = first.slotsRewardLines[0];
    EXPECT_EQ(line.symbols, "A");
    EXPECT_EQ(line.elementNum, 3);
    EXPECT_EQ(line.winRate, 5);
    EXPECT_EQ(line.winMoney, "150");
    // Row per reel, counted from 0. The first is 0 because that field is missing from the bytes
    // and takes its default; the negative rows must come back as signed values.
    const int rows[] = {0, 1, -1, -1, -2};
    for (int reel = 0; reel < 5; ++reel)
        EXPECT_EQ(line.elementIndex(reel), rows[reel]) << "reel " << reel;

    ASSERT_EQ(first.specElements.size(), 1u);
    EXPECT_EQ(first.specElements[0].symbols, "S");
    ASSERT_EQ(first.collectElements.size(), 1u);
    EXPECT_EQ(first.collectElements[0].symbols, "X");

    ASSERT_TRUE(first.slotsGameVO.has_value());
    const SlotsGameVO& second = *first.slotsGameVO;
    EXPECT_EQ(second.winPoints, 50);
    ASSERT_TRUE(second.slotsLineTable.has_value());
    ASSERT_EQ(second.slotsLineTable->element3s.size(), 1u);
    EXPECT_EQ(second.slotsLineTable->element3s[0].symbols, "B");
    // The chain ends at an empty optional, which is how code walking the stages knows to stop.
    EXPECT_FALSE(second.slotsGameVO.has_value());
}

// The bytes can be compared exactly because the fixture is already in the encoder's form: fields
// in ascending number, zero values left out, unknown fields last in their record. Keep to that
// when extending it, or the round trip will differ without any data being lost.
TEST(SpinResult, EncodesBackToTheSameBytes) {
    // Negative rows go out sign-extended again and unknown fields go back in their own records.
    EXPECT_EQ(toHex(net::encode(decodeOk(kSpinResult))), toHex(kSpinResult));

    // The smallest 32-bit value is written as a subtraction because 2147483648 alone does not fit
    // an int. Rows 3 and 4 are left at their default, so the comparison also covers fields that
    // are not sent.
    SlotsRewardLineVO line{.element1Index = -1, .element2Index = -2147483647 - 1, .element5Index = 2};
    auto back = net::decode<SlotsRewardLineVO>(net::encode(line));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, line);
}

TEST(SpinResult, FreshRecordsAreEmpty) {
    const SlotsGameResultVO r;
    EXPECT_TRUE(r.userId.empty());
    EXPECT_FALSE(r.slotsGame.has_value());
    EXPECT_TRUE(r.collectElements.empty());
    EXPECT_TRUE(r.data.empty());
    const SlotsGameVO stage;
    EXPECT_FALSE(stage.slotsLineTable.has_value());
    EXPECT_FALSE(stage.slotsGameVO.has_value());
    EXPECT_TRUE(stage.slotsRewardLines.empty() && stage.specElements.empty() &&
                stage.collectElements.empty());
    EXPECT_TRUE(SlotsElementVO{}.symbols.empty() && SlotsElementVO{}.param.empty());
    EXPECT_TRUE(SlotsRewardLineVO{}.winMoney.empty());
    // Default values and empty optionals or lists are not written at all, so a fresh record takes
    // no bytes.
    EXPECT_EQ(net::encode(r), "");
    EXPECT_EQ(net::encode(stage), "");
}

TEST(SpinResult, ReelAndRowLookupsStayInRange) {
    SlotsLineTableVO table;
    table.element4s.push_back({.symbols = "J"});
    // Compares addresses: reel() counts from 0 and returns a pointer to the table's own list, not
    // a copy. Out of range it returns null, which callers must check.
    EXPECT_EQ(table.reel(0), &table.element1s);
    ASSERT_EQ(table.reel(3), &table.element4s);
    EXPECT_EQ(table.reel(4), &table.element5s);
    EXPECT_EQ(table.reel(-1), nullptr);
    EXPECT_EQ(table.reel(5), nullptr);

    const SlotsRewardLineVO line{.element1Index = 2, .element5Index = 1};
    EXPECT_EQ(line.elementIndex(0), 2);
    EXPECT_EQ(line.elementIndex(4), 1);
    // Out of range gives -1 here, which is also a row a line can really hold, so the return value
    // alone does not tell a bad reel from a stored -1.
    EXPECT_EQ(line.elementIndex(-1), -1);
    EXPECT_EQ(line.elementIndex(5), -1);
}

TEST(SpinResult, TheNextRequestFollowsTheFlagsInOrder) {
    struct Case {
        int isBouns, isJackPot, respinTimes, isFree;
        std::int32_t action;
    };
    // Priority runs bonus, jackpot, respin, free spin, then a paid spin when nothing is set. With
    // {0, 1, 2, 3} the jackpot's 9000003 wins although respins and free spins are also pending.
    // The last case shows that -1 does not count as set.
    const Case cases[] = {
        {0, 0, 0, 0, 9000000}, {0, 0, 0, 3, 9000001}, {0, 0, 2, 0, 9000008},
        {0, 0, 2, 3, 9000008}, {0, 1, 0, 0, 9000003}, {0, 1, 2, 3, 9000003},
        {1, 0, 0, 0, 9000002}, {1, 1, 2, 3, 9000002}, {-1, -1, -1, -1, 9000000},
    };
    for (const Case& c : cases) {
        SlotsGameResultVO r;
        r.isBouns = c.isBouns;
        r.isJackPot = c.isJackPot;
        r.respinTimes = c.respinTimes;
        r.isFree = c.isFree;
        // On failure the four flags are printed run together, so the case {0, 1, 2, 3} reads 0123.
        EXPECT_EQ(r.nextAction(), c.action) << c.isBouns << c.isJackPot << c.respinTimes << c.isFree;
    }
}

TEST(SpinResult, JackpotGameOutcome) {
    const std::string bytes = hexBytes("08 03 10 95 9a ef 3a");  // type 3, rewardPoint 123456789
    auto r = net::decode<JackpotFishResultVO>(bytes);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->type, 3);
    EXPECT_EQ(r->rewardPoint, 123456789);
    EXPECT_EQ(toHex(net::encode(*r)), toHex(bytes));
}

// A repeated number may arrive as one record per value or as a single length-prefixed block. Both
// forms must decode to the same lists, while encoding uses one record per value.
TEST(SpinResult, BonusOutcomeListsGoOutUnpackedAndComeInEitherWay) {
    const std::string unpacked = hexBytes(
        "08 04"                                   // boxNum 4
        "10 0a 10 14 10 80 bc c1 96 0b"           // rewardBets 10, 20, 3000000000
        "18 02 18 ff ff ff ff ff ff ff ff ff 01"  // rewardOrder 2, -1
        "20 01 28 63");                           // liveNum 1, rewardPoint 99
    const std::string packed = hexBytes(
        "08 04"
        "12 07 0a 14 80 bc c1 96 0b"
        "1a 0b 02 ff ff ff ff ff ff ff ff ff 01"
        "20 01 28 63");
    // 3000000000 is above the signed 32-bit maximum of 2147483647, so a bet narrowed to that type
    // would fail the comparison. The -1 checks the sign in a list.
    const BounsFishResultVO expected{.boxNum = 4,
                                     .rewardBets = {10, 20, 3000000000},
                                     .rewardOrder = {2, -1},
                                     .liveNum = 1,
                                     .rewardPoint = 99};
    for (const std::string& bytes : {unpacked, packed}) {
        auto r = net::decode<BounsFishResultVO>(bytes);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(*r, expected);
        EXPECT_EQ(toHex(net::encode(*r)), toHex(unpacked));
    }
}

TEST(SpinResult, ATruncatedStageFailsWithItsPath) {
    // The first 11 bytes hold the leading fields and the stage's tag and length. That leaves 29 of
    // the 115 bytes the stage announces, so decoding runs out inside it.
    std::string cut = kSpinResult.substr(0, 40);
    auto r = net::decode<SlotsGameResultVO>(cut);
    ASSERT_FALSE(r.ok());
    // Looks for the path as a substring, so the message may name a deeper field or add a reason
    // after it.
    EXPECT_NE(r.error().find("SlotsGameResultVO.slotsGame"), std::string::npos) << r.error();
}

// Scripts read and write the records; the chained stage reads as a copy and is written whole.
class SpinResultScript : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::reset(); }
    // The Lua state is shared and outlives the test, so the global is set to nil first; otherwise
    // the next test could still see this result.
    void TearDown() override {
        (void)lua().globals().set("res", nullptr);
        script::clearHotfixes();
        engine::Engine::reset();
    }
    static script::State& lua() { return script::State::shared(); }
};

TEST_F(SpinResultScript, FieldsAndTheStageChainAreVisible) {
    ASSERT_TRUE(lua().globals().set("res", decodeOk(kSpinResult)));
    // Lua lists count from 1 but reel() and elementIndex() still count from 0, so cells[2] is the
    // second cell while reel(4) is the fifth reel. An out-of-range reel has length 0 here, where
    // C++ gets null. Changing second leaves the stage at 50 until it is assigned back, whereas
    // slotsGame is written in place.
    auto run = lua().run(R"(
        assert(res.points == 1000 and res.isFree == 1 and res.data == "\8\1")
        local stage = res.slotsGame
        assert(stage.winPoints == 250)
        local cells = stage.slotsLineTable.element1s
        assert(#cells == 2 and cells[2].symbols == "W" and cells[2].wildDouble == 2)
        assert(#stage.slotsLineTable:reel(4) == 1 and #stage.slotsLineTable:reel(5) == 0)
        local line = stage.slotsRewardLines[1]
        assert(line.element3Index == -1 and line:elementIndex(4) == -2)
        local second = stage.slotsGameVO
        assert(second.winPoints == 50 and second.slotsGameVO == nil)
        second.winPoints = 51
        assert(stage.slotsGameVO.winPoints == 50)
        stage.slotsGameVO = second
        stage.slotsGameVO.slotsGameVO = second
        res.slotsGame.otherFreeGameTimes = 1
    )",
                         "=test");
    ASSERT_TRUE(run.ok()) << run.error();
    auto back = lua().globals().get<SlotsGameResultVO>("res");
    ASSERT_TRUE(back.has_value());
    ASSERT_TRUE(back->slotsGame.has_value());
    EXPECT_EQ(back->slotsGame->otherFreeGameTimes, 1);
    ASSERT_TRUE(back->slotsGame->slotsGameVO.has_value());
    EXPECT_EQ(back->slotsGame->slotsGameVO->winPoints, 51);
    // That write went to a copy of the chained stage, not into the result.
    EXPECT_FALSE(back->slotsGame->slotsGameVO->slotsGameVO.has_value());

    // Assigning nil empties the optional and so cuts the chain after the first stage. The result
    // is then fetched again to see the change.
    ASSERT_TRUE(lua().run("res.slotsGame.slotsGameVO = nil", "=test").ok());
    back = lua().globals().get<SlotsGameResultVO>("res");
    ASSERT_TRUE(back.has_value() && back->slotsGame.has_value());
    EXPECT_FALSE(back->slotsGame->slotsGameVO.has_value());
}

}  // namespace
