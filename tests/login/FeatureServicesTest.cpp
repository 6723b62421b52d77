#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ClientRoot.h"
#include "core/Services.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "match/MatchListedWindow.h"
#include "shop/ShopWindow.h"
#include "slots/engine/SlotServices.h"
#include "ui/FeatureWindows.h"
#include "ui/SceneWindowMgr.h"
#include "uikit/Root.h"

namespace {

// The lobby's bars and the machines reach the shop, the rewards, the tournaments and the native side
// only through these services: the root installs each of them.
TEST(FeatureServices, TheRootInstallsTheFeaturesServicesAndANativeBridge) {
    engine::Engine::reset();
    engine::Application::setDebugBuild(true);
    ClientRoot::installServices();
    EXPECT_NE(services::get<ShopWindows>(), nullptr);
    EXPECT_NE(services::get<SlotShopService>(), nullptr);
    EXPECT_NE(services::get<RewardsWindows>(), nullptr);
    EXPECT_NE(services::get<MatchWindows>(), nullptr);
    ASSERT_NE(services::get<NativeBridge>(), nullptr);

    // The club page's query carries the login token: the desktop bridge logs the page without it.
    std::vector<std::string> lines;
    engine::Debug::setSink([&](engine::LogType, std::string_view line) { lines.emplace_back(line); });
    NativeBridge* native = services::get<NativeBridge>();
    native->startWeb("https://club.example/home?uid=1001&token=s3cr3t-token#top");
    native->startWeb("https://club.example/home#token=s3cr3t-token");
    native->startWeb("https://club.example/plain");
    native->timeShowAd(3000);
    engine::Debug::setSink({});
    engine::Engine::reset();

    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "open web page: https://club.example/home", "open web page: https://club.example/home",
                  "open web page: https://club.example/plain", "interstitial ad asked for (3000 ms)"}));
}

// The shop opens on the tab asked for (a tab that does not exist opens nothing), the tournament list
// beside it without a modal layer.
TEST(FeatureServices, TheShopAndTheTournamentListOpenThroughTheWindowManager) {
    engine::Engine::reset();
    engine::Application::setDebugBuild(true);
    std::vector<std::string> lines, errors;
    engine::Debug::setSink([&](engine::LogType type, std::string_view line) {
        (type == engine::LogType::Error ? errors : lines).emplace_back(line);
    });
    ClientRoot::installServices();
    uikit::Root::inst()->setScreenSize(1366, 768);

    services::get<ShopWindows>()->showShop(7, true);
    EXPECT_EQ(errors, std::vector<std::string>{"shop: there is no shop tab 7"});
    EXPECT_EQ(SceneWindowMgr::instance()->FindWin<ShopWindow>(), nullptr);

    services::get<SlotShopService>()->showShop(SlotShopService::JODGE, true);
    engine::Engine::advance(0.5);
    auto* shop = SceneWindowMgr::instance()->FindWin<ShopWindow>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->nowType, ShopType::JODGE);
    EXPECT_TRUE(shop->isShowing());
    EXPECT_TRUE(uikit::Root::inst()->hasModalWindow());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "shop window: gems"), lines.end());

    // Its close button takes it off the screen, and the modal layer with it.
    ASSERT_NE(shop->closeButton(), nullptr);
    uikit::Root::inst()->click(shop->closeButton());
    engine::Engine::advance(0.5);
    EXPECT_FALSE(shop->isShowing());
    EXPECT_FALSE(uikit::Root::inst()->hasModalWindow());

    AppWindowBase* list = services::get<MatchWindows>()->showMatchList();
    ASSERT_NE(dynamic_cast<SlotMatch::MatchListedWindow*>(list), nullptr);
    EXPECT_TRUE(list->isShowing());
    EXPECT_FALSE(uikit::Root::inst()->hasModalWindow());

    engine::Debug::setSink({});
    engine::Engine::reset();
}

}  // namespace
