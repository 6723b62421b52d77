/*
 * Checks how the tournament proxies are reached by registry key from code that does not name their
 * classes. MatchProxyMakers::add() files the makers, and a proxy comes into being later, when the
 * window base or ProxyMakers::ensure asks for it. The makers are reached through static calls, so
 * each test has to clean up after itself.
 */
#include <string>

#include "CommonPackageFixture.h"
#include "match/MatchNetHandlerProxy.h"
#include "match/MatchProxy.h"
#include "match/MatchProxyMakers.h"
#include "ui/AppWindowBase.h"
#include "ui/ProxyMakers.h"
#include "ui/UIShortcuts.h"

class MatchShortcutsTest : public CommonPackageFixture {
protected:
    void TearDown() override {
        // An empty maker replaces the one a test may have added, so that it does not carry over
        // into the next test.
        ProxyMakers::add(MVC::AppReg::keyOf<SlotMatch::MatchProxy>(), {});
        ProxyMakers::add(MVC::AppReg::keyOf<SlotMatch::MatchNetHandlerProxy>(), {});
        CommonPackageFixture::TearDown();
    }
};

TEST_F(MatchShortcutsTest, TheTournamentModelIsFoundUnderItsTypeName) {
    EXPECT_EQ(UIShortcuts::matchProxyKey, MVC::AppReg::keyOf<SlotMatch::MatchProxy>());
}

TEST_F(MatchShortcutsTest, TheWindowBaseRegistersTheTournamentModelOnFirstUse) {
    SlotMatch::MatchProxyMakers::add();
    auto* win = uikit::create<AppWindowBase>();
    // Adding the maker creates nothing yet; the matchProxy() call below does.
    EXPECT_EQ(SlotMatch::MatchProxy::getProxy(), nullptr);
    SlotMatch::MatchProxy* match = win->matchProxy();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(SlotMatch::MatchProxy::getProxy(), match);
    EXPECT_EQ(win->matchProxy(), match) << "the registered one is answered as it is";

    // A model registered before is the one answered.
    MVC::AppReg* reg = MVC::AppReg::Instance();
    reg->RemoveProxy<SlotMatch::MatchProxy>();
    SlotMatch::MatchProxy* registered = reg->RegisterProxy<SlotMatch::MatchProxy>();
    EXPECT_EQ(win->matchProxy(), registered);

    // The window outlives the registry here and has already answered a model, so it must look the
    // model up afresh and not hand out a remembered pointer.
    engine::Engine::DestroyImmediate(reg->gameObject());
    EXPECT_EQ(win->matchProxy(), nullptr) << "none once the registry is gone";
    win->dispose();
}

TEST_F(MatchShortcutsTest, TheTournamentRequestsAreMadeByTheirKey) {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    const std::string& key = MVC::AppReg::keyOf<SlotMatch::MatchNetHandlerProxy>();
    EXPECT_EQ(key, "SlotMatch.MatchNetHandlerProxy") << "the login view registers them under this key";
    SlotMatch::MatchProxyMakers::add();
    ASSERT_TRUE(ProxyMakers::ensure(*reg, key));
    SlotMatch::MatchNetHandlerProxy* requests = SlotMatch::MatchNetHandlerProxy::getProxy();
    ASSERT_NE(requests, nullptr);
    EXPECT_EQ(reg->FindProxy<SlotMatch::MatchNetHandlerProxy>(key), requests);
}
