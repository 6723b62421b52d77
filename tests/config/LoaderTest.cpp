/*
 * Exercises the loading of XML tables into registered proxies, both from files on disk and from
 * strings in memory. One group of tests feeds a made-up row type through LoadXMLContent to pin
 * down how cell text becomes typed values. The others load the game's own tables, then delete,
 * break or outgrow their files. Results are observed through the registered table, the error log
 * and the message boxes, the last two collected in errors and boxes. A load that fails must leave
 * earlier rows in place, or no table if there were none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TableFixture.h"
#include "config/BetLevelTempProxy.h"
#include "config/GameConfigTempProxy.h"
#include "config/PayLineTempProxy.h"
#include "config/QuestTempProxy.h"
#include "config/ReelsTempProxy.h"
#include "config/SymbolsConfigTempProxy.h"
#include "config/TurntableTempProxy.h"
#include "config/UserTempProxy.h"
#include "core/XLanguage.h"
#include "script/State.h"

namespace LoaderTest {

using namespace LocalDB;

// Covers scalar and list fields of several types, plus a vector of doubles that the loader must
// report as unsupported. The initial values matter, because a cell that is blank or refused leaves
// its field as constructed.
struct SampleRow {
    std::string Text;
    std::vector<std::string> Texts;
    float F = 0;
    std::vector<float> Fs;
    double D = 0;
    bool B = false;
    int32_t I = 0;
    std::vector<int32_t> Is;
    int64_t L = 0;
    std::vector<double> Unsupported;
    // Not zero, so a field left alone can be told apart from one that was overwritten with 0.
    int32_t Kept = 7;

    static const FieldList<SampleRow>& Fields() {
        static const FieldList<SampleRow> fields{
            LOCALDB_FIELD(SampleRow, Text), LOCALDB_FIELD(SampleRow, Texts),
            LOCALDB_FIELD(SampleRow, F),    LOCALDB_FIELD(SampleRow, Fs),
            LOCALDB_FIELD(SampleRow, D),    LOCALDB_FIELD(SampleRow, B),
            LOCALDB_FIELD(SampleRow, I),    LOCALDB_FIELD(SampleRow, Is),
            LOCALDB_FIELD(SampleRow, L),    LOCALDB_FIELD(SampleRow, Unsupported),
            LOCALDB_FIELD(SampleRow, Kept),
        };
        return fields;
    }
};

class SampleTable : public LocalDBTemp<SampleRow> {
public:
    using LocalDBTemp::LocalDBTemp;
};

}  // namespace LoaderTest

namespace {

using namespace LocalDB;
using LoaderTest::SampleTable;

// The using-declaration for SampleTable has to stay above this class: from here on, the name
// LoaderTest inside this unnamed namespace finds the class and no longer the namespace that holds
// the sample types.
class LoaderTest : public TableFixture {};

// Nests 200000 elements inside one cell, deep enough that a parser, text collector or destructor
// recursing once per level would risk overflowing the stack.
TEST_F(LoaderTest, DeeplyNestedCellDoesNotExhaustTheStack) {
    std::string xml = "<Root><Row><Text>";
    for (int i = 0; i < 200000; ++i)
        xml += "<a>";
    xml += "deep";
    for (int i = 0; i < 200000; ++i)
        xml += "</a>";
    xml += "tail</Text></Row></Root>";
    ASSERT_TRUE(LocalDBMgr::LoadXMLContent<SampleTable>(xml));
    auto* table = MVC::AppReg::Instance()->RetrieveProxy<SampleTable>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetData().size(), 1u);
    // The cell's value joins the text of all its descendants in document order: "deep" from the
    // innermost element, then "tail" after the last closing tag.
    EXPECT_EQ(table->GetData()[0]->Text, "deeptail");
}

TEST_F(LoaderTest, CellsReadByTheirFieldType) {
    // Cells the number reader would take for a number but no table means: one row each, from row 3.
    struct NonFinite {
        const char* field;
        const char* text;
    };
    const std::vector<NonFinite> nonFinite{
        {"F", "nan"},       {"F", "+inf"}, {"F", "-Infinity"}, {"F", "nan(1)"}, {"D", "NaN"},   {"D", "INF"},
        {"D", "+infinity"}, {"D", "-nan"}, {"Fs", "1, -inf"},  {"Fs", "nan,2"}, {"Fs", "+Inf"},
    };
    std::string more;
    for (const auto& c : nonFinite)
        more += std::string("<Row><") + c.field + ">" + c.text + "</" + c.field + "></Row>";
    // First and Second are rows 1 and 2, and the generated rows follow them, so their order here
    // fixes the row numbers expected below.
    ASSERT_TRUE(LocalDBMgr::LoadXMLContent<SampleTable>(R"(<?xml version="1.0"?>
<Root>
  <!-- rows may be named anything -->
  <First>
    <Text>  padded  </Text>
    <Texts>a, b,,c</Texts>
    <F> 2.5 </F>
    <Fs>1.5, -2,3e2</Fs>
    <D>-0.125</D>
    <B>tRuE</B>
    <I>
      -42
    </I>
    <Is>1, 2 ,3</Is>
    <L>9007199254740993</L>
    <Unknown>x</Unknown>
    <Kept>   </Kept>
  </First>
  <Second>
    <I>12.5</I>
    <B>yes</B>
    <Unsupported>1</Unsupported>
    <L>+7</L>
    <i>3</i>
    <Kept/>
  </Second>)" + more + "</Root>"));
    const auto& rows = table<SampleTable>()->GetData();
    ASSERT_EQ(rows.size(), 2u + nonFinite.size());
    const auto& a = *rows[0];
    EXPECT_EQ(a.Text, "  padded  ") << "text is not trimmed";
    // Lists of strings split at each comma and nothing else: the blank before b stays and the gap
    // between two commas yields an empty entry, giving four entries.
    EXPECT_EQ(a.Texts, (std::vector<std::string>{"a", " b", "", "c"}));
    EXPECT_EQ(a.F, 2.5f);
    EXPECT_EQ(a.Fs, (std::vector<float>{1.5f, -2, 300}));
    EXPECT_EQ(a.D, -0.125);
    EXPECT_TRUE(a.B);
    EXPECT_EQ(a.I, -42);
    EXPECT_EQ(a.Is, (std::vector<int32_t>{1, 2, 3}));
    // This is 2^53 + 1, which a double can't hold, so the check fails if 64-bit integers are ever
    // read by way of floating point.
    EXPECT_EQ(a.L, 9007199254740993);
    EXPECT_EQ(a.Kept, 7) << "a blank cell keeps the default";
    // The colon keeps "row 1:" from matching the messages for rows 10 to 13.
    for (auto& e : errors)
        EXPECT_EQ(e.find("row 1:"), std::string::npos) << e;

    const auto& b = *rows[1];
    EXPECT_EQ(b.I, 0);
    EXPECT_FALSE(b.B);
    EXPECT_EQ(b.L, 7);
    EXPECT_EQ(b.Kept, 7);
    EXPECT_TRUE(logged(errors, "row 2: I: \"12.5\""));
    EXPECT_TRUE(logged(errors, "row 2: B: \"yes\""));
    EXPECT_TRUE(logged(
        errors,
        "row 2: Unsupported: std.vector<double, std.allocator<double> > is not a supported field type"));

    // Row numbers in the log count from 1 while the vector counts from 0: for i = 0 the row is
    // rows[2] and its message says "row 3".
    for (size_t i = 0; i < nonFinite.size(); ++i) {
        const auto& c = nonFinite[i];
        const auto& row = *rows[2 + i];
        EXPECT_TRUE(logged(errors, "(content): row " + std::to_string(3 + i) + ": " + c.field + ": \"" +
                                       c.text + "\" is not a "))
            << c.field << " " << c.text;
        EXPECT_EQ(row.F, 0.0f) << c.text;
        EXPECT_EQ(row.D, 0.0) << c.text;
        // One bad element discards the whole list, so "1, -inf" leaves Fs empty and does not keep
        // the 1.
        EXPECT_TRUE(row.Fs.empty()) << c.text;
    }
    // Three messages come from the second row and one from each generated row, 14 in all. The
    // exact count also proves that unknown elements and blank cells are passed over without a
    // message.
    EXPECT_EQ(errors.size(), 3u + nonFinite.size());
}

TEST_F(LoaderTest, AMissingFileIsLoggedAndLeavesItsTableOut) {
    std::filesystem::remove(tablePath("User"));
    std::filesystem::remove(tablePath("GameConfig"));
    LocalDBMgr::InstallLocalXMLData();
    EXPECT_TRUE(logged(errors, "file does not exist: " + tablePath("User")));
    EXPECT_TRUE(logged(errors, "file does not exist: " + tablePath("GameConfig")));
    // A missing file is only logged; the box is kept for files that exist but can't be read as a
    // table.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(table<UserTempProxy>(), nullptr);
    EXPECT_EQ(GameConfigTempProxy::GetProxy(), nullptr);
    // The level table's callers still get a table to ask.
    UserTempProxy* users = UserTempProxy::getProxy();
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->GetLevelInfo(1), nullptr);
    EXPECT_EQ(users->GetMaxLevel(), nullptr);
    EXPECT_EQ(table<ReelsTempProxy>()->GetData().size(), 17u) << "the tables after it still load";
}

TEST_F(LoaderTest, AMalformedFileShowsTheFileErrorAndTheOthersStillLoad) {
    // The first file leaves BetLevel unclosed and is not well-formed, while the second parses but
    // has the wrong top element. Both end in the same box, and the log tells them apart.
    write("LocalDB/BetLevel.xml", "<Root><BetLevel><BetCoins>1</BetCoins></Root>");
    write("LocalDB/Quest.xml", "<Table><Row><Id>1</Id></Row></Table>");  // no Root
    LocalDBMgr::InstallLocalXMLData();
    // Comparing the whole vector also fixes the order, BetLevel before Quest, and rules out a box
    // for any other table.
    EXPECT_EQ(boxes, (std::vector<std::string>{kFileErrorText + tablePath("BetLevel"),
                                               kFileErrorText + tablePath("Quest")}));
    EXPECT_TRUE(logged(errors, tablePath("BetLevel") + ": "));
    EXPECT_TRUE(logged(errors, tablePath("Quest") + ": no Root element"));
    EXPECT_EQ(table<BetLevelTempProxy>(), nullptr);
    EXPECT_EQ(table<QuestTempProxy>(), nullptr);
    EXPECT_EQ(UserTempProxy::getProxy()->GetMaxLevel()->UserLevelId, 5);
    EXPECT_NE(table<ReelsTempProxy>(), nullptr);
}

TEST_F(LoaderTest, AFileAboveTheSizeBoundIsRefusedLikeAMalformedOne) {
    // The pay lines are the largest table after the symbols.
    const auto bound = std::filesystem::file_size(tablePath("PayLine"));
    const auto large = std::filesystem::file_size(tablePath("SymbolsConfig"));
    // These checks guard the test's own premise. If the data files change so that their sizes no
    // longer fall on the expected sides of the bound, the test stops here.
    ASSERT_GT(large, bound);
    ASSERT_LT(std::filesystem::file_size(tablePath("GameConfig")), bound);
    ASSERT_LT(std::filesystem::file_size(tablePath("Reels")), bound);
    engine::Settings::set("MaxDataFileBytes", std::to_string(bound));
    LocalDBMgr::InstallLocalXMLData();
    EXPECT_EQ(boxes, (std::vector<std::string>{kFileErrorText + tablePath("SymbolsConfig")}));
    EXPECT_TRUE(logged(errors, tablePath("SymbolsConfig") + ": too large to read (" + std::to_string(large) +
                                   " bytes, the bound is " + std::to_string(bound) +
                                   ", setting MaxDataFileBytes)"));
    EXPECT_EQ(table<SymbolsConfigTempProxy>(), nullptr);
    EXPECT_EQ(table<PayLineTempProxy>()->GetData().size(), 30u) << "a file at the bound loads";
    EXPECT_EQ(GameConfigTempProxy::GetProxy()->GetData().size(), 6u);
    EXPECT_EQ(table<ReelsTempProxy>()->GetData().size(), 17u);

    // Read before with no bound set, the table keeps its rows.
    engine::Settings::erase("MaxDataFileBytes");
    ASSERT_TRUE(LocalDBMgr::LoadXML<SymbolsConfigTempProxy>("SymbolsConfig"));
    const size_t rows = table<SymbolsConfigTempProxy>()->GetData().size();
    ASSERT_GT(rows, 0u);
    // The bound takes effect on the next load, with no restart or reset, and the refused load must
    // not empty the table filled just before.
    engine::Settings::set("MaxDataFileBytes", std::to_string(bound));
    EXPECT_FALSE(LocalDBMgr::LoadXML<SymbolsConfigTempProxy>("SymbolsConfig"));
    EXPECT_EQ(table<SymbolsConfigTempProxy>()->GetData().size(), rows);

    // Content already in memory is held to the same bound.
    boxes.clear();
    // The text alone fills the bound, so the 37 bytes of tags around it push the content over.
    const std::string content = "<Root><Row><Text>" + std::string(bound, 'x') + "</Text></Row></Root>";
    EXPECT_FALSE(LocalDBMgr::LoadXMLContent<SampleTable>(content));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(std::to_string(content.size()) + " bytes, the bound is " + std::to_string(bound)),
              std::string::npos)
        << boxes[0];
    EXPECT_EQ(table<SampleTable>(), nullptr);
    // Zero or less means the default bound.
    for (const char* unset : {"0", "-1"}) {
        engine::Settings::set("MaxDataFileBytes", unset);
        EXPECT_TRUE(LocalDBMgr::LoadXML<SymbolsConfigTempProxy>("SymbolsConfig")) << unset;
    }
}

TEST_F(LoaderTest, WithoutItsTextTheFileErrorBoxIsNotShown) {
    ASSERT_EQ(XLanguage::GetLanguage("XML_FILE_ERROR"), kFileErrorText);  // the text table is up
    script::Ref language =
        script::State::shared().globals().get<script::Ref>("LANGUAGE").value_or(script::Ref());
    ASSERT_TRUE(language.isTable());
    // Clears the entry so that the lookup of the box text finds nothing. It is put back right
    // after the load, ahead of the remaining checks, because the script state is shared.
    language.set("XML_FILE_ERROR", nullptr);
    write("LocalDB/BetLevel.xml", "<Root><");
    EXPECT_FALSE(LocalDBMgr::LoadXML<BetLevelTempProxy>("BetLevel"));
    language.set("XML_FILE_ERROR", std::string(kFileErrorText));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(logged(errors, tablePath("BetLevel")));
}

TEST_F(LoaderTest, ReadingATableAgainReplacesItsRows) {
    LocalDBMgr::InstallLocalXMLData();
    // Rows that were appended instead of replaced would show up as 12 and 10 below.
    LocalDBMgr::InstallLocalXMLData();
    EXPECT_EQ(GameConfigTempProxy::GetProxy()->GetData().size(), 6u);
    EXPECT_EQ(UserTempProxy::getProxy()->GetData().size(), 5u);

    // The wheel's lists follow the new rows.
    auto* wheel = TurntableTempProxy::getProxy();
    EXPECT_EQ(wheel->getSpinDataList().size(), 4u);
    write("LocalDB/Turntable.xml", "<Root><r><id>9</id><type>1</type></r></Root>");
    ASSERT_TRUE(LocalDBMgr::LoadXML<TurntableTempProxy>("Turntable"));
    ASSERT_EQ(wheel->getSpinDataList().size(), 1u);
    EXPECT_EQ(wheel->getSpinDataList()[0]->id, 9);

    // A file broken since keeps the rows read before.
    write("LocalDB/GameConfig.xml", "<Root><GameConfig>");
    EXPECT_FALSE(LocalDBMgr::LoadXML<GameConfigTempProxy>("GameConfig"));
    EXPECT_EQ(GameConfigTempProxy::GetProxy()->GetData().size(), 6u);
}

TEST_F(LoaderTest, MalformedContentShowsTheParserMessage) {
    // The closing Root tag meets the still open a element, and the parser's own wording for that
    // has to reach the box.
    EXPECT_FALSE(LocalDBMgr::LoadXMLContent<SampleTable>("<Root><a></Root>"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("mismatch"), std::string::npos) << boxes[0];
    EXPECT_EQ(table<SampleTable>(), nullptr);
}

}  // namespace
