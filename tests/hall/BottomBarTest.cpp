#include <string>
#include <vector>

#include "BarsFixture.h"
#include "assets/ClientTempProxy.h"
#include "core/PercentEncoding.h"
#include "core/ScopedService.h"
#include "engine/Settings.h"
#include "hall/BottomBar.h"
#include "net/NetConst.h"
#include "uikit/ObjectFactory.h"

namespace {

constexpr const char* kBarUrl = "ui://main/BottomBar";
constexpr const char* kFreeCoinsUrl = "ui://main/FreeCoinsComp";

struct FreeCoins : uikit::Component, FreeCoinsButton {
    void UpdateData() override {}
};

class LobbyBottomBarTest : public BarsFixture {
protected:
    void SetUp() override {
        BarsFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(uikit::Package::addPackage(std::string(SLOT_SOURCE_DIR) + "/content/hall/ui/main.xml"),
                  nullptr);
        ASSERT_TRUE(uikit::ObjectFactory::setPackageItemExtension(
            kBarUrl, uikit::ObjectFactory::creatorOf<BottomBar>()));
    }
    void TearDown() override {
        uikit::ObjectFactory::removePackageItemExtension(kBarUrl);
        uikit::ObjectFactory::removePackageItemExtension(kFreeCoinsUrl);
        engine::Settings::erase(BottomBar::kClubAddressKey);
        NetConst::token.clear();
        BarsFixture::TearDown();
    }

    BottomBar* bar() { return make<BottomBar>("main", "BottomBar"); }
    static uikit::Component* badge(BottomBar* b) { return b->mailNumberTip->tipUI.get(); }
    static std::string badgeText(BottomBar* b) {
        uikit::Component* tip = badge(b);
        if (!tip || !tip->visible()) return "hidden";
        return tip->getChild<uikit::TextField>("txtNumber")->text();
    }
    void loadClientVersions(const std::string& androidVer) {
        auto* proxy = MVC::AppReg::Instance()->RegisterProxy<ClientTempProxy>();
        auto row = std::make_shared<ClientTempData>();
        row->client_version = "1.0.3";
        row->android_ver = androidVer;
        proxy->replaceRows({row});
    }
    // Every line written so far, whatever its level.
    bool anyLogContains(const std::string& text) const { return logged(logs, text) || logged(errors, text); }
};

TEST_F(LobbyBottomBarTest, TheBadgeFollowsTheInboxCount) {
    features.inbox = 3;
    BottomBar* b = bar();
    ASSERT_NE(b, nullptr);
    ASSERT_NE(badge(b), nullptr);
    EXPECT_EQ(badgeText(b), "3") << "counted when the bar is built";
    EXPECT_EQ(badge(b)->parent(), b->mailBtn);
    EXPECT_FLOAT_EQ(badge(b)->x(), b->mailBtn->width() - badge(b)->width() - 12);
    EXPECT_FLOAT_EQ(badge(b)->y(), 8);
    for (auto [count, shown] :
         std::vector<std::pair<int, std::string>>{{0, "hidden"}, {3, "3"}, {120, "99"}, {0, "hidden"}}) {
        features.inbox = count;
        b->UpdateImsIcon();
        EXPECT_EQ(badgeText(b), shown) << count;
    }

    // The lobby's next bar takes over the counters; the old badge follows them no more.
    b->dispose();
    features.inbox = 5;
    BottomBar* next = bar();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(badgeText(next), "5");
    next->tempTip->setValue(7);
    EXPECT_EQ(badgeText(next), "7");
}

TEST_F(LobbyBottomBarTest, EachButtonOpensItsWindow) {
    BottomBar* b = bar();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->InBoxWin(), nullptr);

    click(b->mailBtn);
    EXPECT_EQ(features.inboxShown, 1);
    EXPECT_EQ(b->InBoxWin(), features.windows["InboxWindow"]);
    click(b->tounamentBtn);
    EXPECT_EQ(features.matchListShown, 1);
    EXPECT_EQ(b->matchListWindow.get(), features.windows["MatchListedWindow"]);

    click(b->rankBtn);
    AppWindowBase* rank = features.lastRank.get();
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(b->rankWindow.get(), rank);
    EXPECT_TRUE(rank->isShowing());
    EXPECT_EQ(rank->getSelectTabIdx(), 0);
    const auto centred = [](AppWindowBase* win) {
        return win->x() == (1366 - 600) / 2 && win->y() == (768 - 400) / 2;
    };
    EXPECT_TRUE(centred(rank)) << rank->x() << "," << rank->y();
    rank->hideImmediately();
    rank->setXY(0, 0);
    click(b->friendBtn);
    EXPECT_TRUE(rank->isShowing());
    EXPECT_EQ(rank->getSelectTabIdx(), 1);
    EXPECT_TRUE(centred(rank)) << "centred again at each show: " << rank->x() << "," << rank->y();
    b->showRankWindow(0);
    EXPECT_EQ(rank->getSelectTabIdx(), 0);
    EXPECT_EQ(features.rankWindowsMade, 1) << "one rank window for the bar";

    b->dispose();
    EXPECT_FALSE(features.lastRank) << "the rank window goes with the bar";
}

TEST_F(LobbyBottomBarTest, TheClubButtonOpensTheClubPageUnlessThisAppIsTheNewest) {
    struct Case {
        const char* what;
        const char* androidVer;  // none: no client-version data
        int page;
    };
    for (const Case& c :
         {Case{"no data", nullptr, 0}, Case{"a newer release", "10", 0}, Case{"this release", "9", 1}}) {
        if (c.androidVer) loadClientVersions(c.androidVer);
        features.webs.clear();
        features.shops.clear();
        BottomBar* b = bar();
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->facebookBtnState, nullptr);
        EXPECT_EQ(b->facebookBtnState->selectedIndex(), c.page) << c.what;
        click(b->facebookBtn);
        EXPECT_EQ(features.webs.size(), c.page == 0 ? 1u : 0u) << c.what;
        const std::vector<Features::Shop> shops =
            c.page == 0 ? std::vector<Features::Shop>{}
                        : std::vector<Features::Shop>{{ShopWindows::GOLD, true}};
        EXPECT_EQ(features.shops, shops) << c.what;
        b->dispose();
    }
}

TEST_F(LobbyBottomBarTest, TheClubPageCarriesEncodedValuesAndTheTokenIsNeverLogged) {
    const std::string token = "t0k+en/=&x";
    NetConst::token = token;
    player().userId = "10 01&admin=1";
    user->loginType = LoginType::vexa;
    BottomBar* b = bar();
    ASSERT_NE(b, nullptr);
    click(b->facebookBtn);
    EXPECT_EQ(features.webs,
              std::vector<std::string>{"https://club.example.invalid/qvd?userid=10%2001%26admin%3D1"
                                       "&logintype=vexa&token=t0k%2Ben%2F%3D%26x"});

    // A rejected address is named by its setting alone: its own user part may be a credential.
    for (const char* address : {"http://club.test", "https://admin:pa55word@club.test"}) {
        engine::Settings::set(BottomBar::kClubAddressKey, address);
        errors.clear();
        click(b->facebookBtn);
        EXPECT_EQ(features.webs.size(), 1u) << address;
        EXPECT_TRUE(logged(errors, BottomBar::kClubAddressKey)) << address;
        EXPECT_FALSE(anyLogContains(address)) << address;
    }
    EXPECT_FALSE(anyLogContains("pa55word"));
    EXPECT_FALSE(anyLogContains(token));
    EXPECT_FALSE(anyLogContains(percentEncode(token)));
}

TEST_F(LobbyBottomBarTest, OnlyAPlainHttpsAddressMakesAClubPage) {
    const std::vector<std::pair<std::string, std::string>> accepted{
        {"https://club.test", "https://club.test/qvd?userid=u&logintype=phone&token=t"},
        {"https://club.test/", "https://club.test/qvd?userid=u&logintype=phone&token=t"},
        {"HTTPS://Club.Test:8443/web//", "HTTPS://Club.Test:8443/web/qvd?userid=u&logintype=phone&token=t"},
    };
    for (const auto& [address, url] : accepted)
        EXPECT_EQ(BottomBar::clubPageUrl(address, "u", LoginType::phone, "t"), url) << address;
    for (const char* address : {"", "http://club.test", "javascript:alert(1)", "https://", "https:///qvd",
                                "https://club.test?x=1", "https://club.test#top", "https://me@club.test",
                                " https://club.test", "https://club.test/a b", "https://club.test\\x"})
        EXPECT_EQ(BottomBar::clubPageUrl(address, "u", LoginType::phone, "t"), std::nullopt) << address;
}

TEST_F(LobbyBottomBarTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {" %+/?#&=@:", "%20%25%2B%2F%3F%23%26%3D%40%3A"},
        {"\xc3\xa9\n", "%C3%A9%0A"},
    };
    for (const auto& [raw, encoded] : cases)
        EXPECT_EQ(percentEncode(raw), encoded) << raw;
    EXPECT_EQ(percentEncode(" %+", true), "+%25%2B") << "a form body writes a space as '+'";
}

TEST_F(LobbyBottomBarTest, WithoutTheFeaturesEveryButtonDoesNothingAndTheBadgeStaysHidden) {
    services::ScopedService<RewardsWindows> noRewards(nullptr);
    services::ScopedService<MatchWindows> noMatches(nullptr);
    services::ScopedService<NativeBridge> noNative(nullptr);
    services::ScopedService<ShopWindows> noShop(nullptr);
    features.inbox = 4;
    BottomBar* b = bar();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(badgeText(b), "hidden");
    for (uikit::Button* button : {b->mailBtn, b->rankBtn, b->friendBtn, b->tounamentBtn, b->facebookBtn})
        click(button);
    b->facebookBtnState->setSelectedIndex(1);
    click(b->facebookBtn);
    EXPECT_EQ(b->InBoxWin(), nullptr);
    EXPECT_FALSE(b->rankWindow);
    EXPECT_EQ(features.inboxShown + features.matchListShown + features.rankWindowsMade, 0);
    EXPECT_TRUE(features.webs.empty());
    EXPECT_TRUE(features.shops.empty());
    EXPECT_TRUE(logged(logs, "BottomBar: no rewards windows is installed"));
}

TEST_F(LobbyBottomBarTest, FreeCoinsIsTheChildWhenItIsAFreeCoinsButton) {
    BottomBar* plain = bar();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->freecoins, nullptr);
    ASSERT_TRUE(uikit::ObjectFactory::setPackageItemExtension(kFreeCoinsUrl,
                                                              uikit::ObjectFactory::creatorOf<FreeCoins>()));
    BottomBar* bound = bar();
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->freecoins, dynamic_cast<FreeCoinsButton*>(bound->getChild("freecoins")));
    EXPECT_NE(bound->freecoins, nullptr);
}

}  // namespace
