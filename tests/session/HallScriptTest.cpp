/*
 * Checks that a request's parameter bag survives the way from a script or from C++ into a Lua
 * replacement of SendMessage. The replacement flattens each bag into a line of text in the global
 * sent, which the test then reads back in order. The engine is reset around each test, and
 * teardown also clears the slots and the global in the shared Lua state.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/AppReg.h"
#include "engine/Engine.h"
#include "script/Hotfix.h"
#include "script/State.h"
#include "session/HallSocketHandlerProxy.h"

namespace {

class HallScript : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::reset(); }
    void TearDown() override {
        script::clearHotfixes();
        (void)lua().run("sent = nil", "=clear");
        engine::Engine::reset();
    }
    static script::State& lua() { return script::State::shared(); }
};

TEST_F(HallScript, RequestsCarryTheirParameterBagBetweenScriptsAndCpp) {
    HallSocketHandlerProxy* hall = MVC::AppReg::Instance()->RegisterProxy<HallSocketHandlerProxy>();
    ASSERT_NE(hall, nullptr);
    auto r = lua().run(R"(
        sent = {}
        hotfix("HallSocketHandlerProxy", "SendMessage", function(self, action, param)
            local bag = "none"
            if param then bag = table.concat(param.strValues, ",") .. "|" .. table.concat(param.intValues, ",") ..
                "|" .. table.concat(param.longValues, ",") .. "|" .. #param.data end
            sent[#sent + 1] = action .. " " .. bag
        end)
        local hall = HallSocketHandlerProxy.getProxy()
        hall:SendMessage(7, { intValues = { 1, 2 }, strValues = { "a" } })
        hall:SendMessage(8)
    )",
                       "=test");
    ASSERT_TRUE(r.ok()) << r.error();
    // The same slot catches a call made from C++, so the bag now travels from ParamVO to a Lua
    // table.
    hall->SendMessage(9, ParamVO{.strValues = {"b"}, .longValues = {5}, .data = {"x"}});

    auto sent = lua().globals().get<script::Ref>("sent");
    ASSERT_TRUE(sent);
    // The parts are strings, ints, longs and the count of data entries; lists the script left out
    // arrive empty, not nil.
    EXPECT_EQ(sent->get<std::string>(1), "7 a|1,2||0");
    EXPECT_EQ(sent->get<std::string>(2), "8 none");
    EXPECT_EQ(sent->get<std::string>(3), "9 b||5|1");

    // The text 'x' cannot become an int, so converting the bag fails and the error names the
    // argument.
    auto bad = lua().run("HallSocketHandlerProxy.getProxy():SendMessage(7, { intValues = { 'x' } })", "=bad");
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().find("bad argument #2 to 'SendMessage'"), std::string::npos) << bad.error();
}

}  // namespace
