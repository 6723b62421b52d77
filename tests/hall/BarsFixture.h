/*
 * Sets up a lobby in SetUp, lets tests drive it with clicks and engine time, and takes it down
 * again in TearDown. A single Features object stands behind four service interfaces: commands from
 * the bars end up in its counters and lists, and its plain fields are the answers a test sets
 * beforehand. Tests change the player and the tables through the pointers the fixture keeps, then
 * call advance or frame to let the bars react. TearDown disposes the windows and withdraws the
 * services before the base fixture goes down.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommonPackageFixture.h"
#include "NoticeRecorder.h"
#include "TestFolder.h"
#include "config/GameConfigTempProxy.h"
#include "config/GiftTempProxy.h"
#include "config/UserTempProxy.h"
#include "core/AppReg.h"
#include "core/ScopedService.h"
#include "core/TimeUtil.h"
#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "hall/HallItems.h"
#include "player/UserBufProxy.h"
#include "player/UserProxy.h"
#include "slots/engine/GameCommonUIPackage.h"
#include "tween/Tweens.h"
#include "ui/AppWindowBase.h"
#include "ui/FeatureWindows.h"
#include "uikit/Button.h"
#include "uikit/Package.h"
#include "uikit/Root.h"
#include "uikit/TextField.h"

// The player bars' tests: the common and the machines' packages with the lobby's classes bound, a
// player record, a level table of ten levels and a gift table, the buffs, the server clock at a
// fixed time and ticking with the engine clock, the "common/prefab" effect templates, preferences
// in a temporary folder, and the feature windows the bars open written down.
class BarsFixture : public CommonPackageFixture, protected NoticeRecorder {
protected:
    static constexpr std::int64_t kStartTime = 1'800'000'000'000;  // server ms at the start

    // What the bars asked of the features beside the lobby.
    struct Features : ShopWindows, RewardsWindows, MatchWindows, NativeBridge {
        void showShop(int shopType, bool modal) override { shops.push_back({shopType, modal}); }
        void RequestPayData(int type, bool cancelShop) override { payRequests.push_back({type, cancelShop}); }
        bool monthCardOwned() override { return monthCardIsOwned; }
        std::optional<MonthCardOffer> monthCardOffer() override { return monthCard; }
        void buyMonthCard() override { ++monthCardsBought; }
        int inboxCount() override { return inbox; }
        AppWindowBase* showInbox() override {
            ++inboxShown;
            return window("InboxWindow");
        }
        // A window with its two tabs ("weekly", "friends").
        AppWindowBase* makeWeekRankWindow() override {
            ++rankWindowsMade;
            auto* win = uikit::create<AppWindowBase>();
            auto* pane = uikit::create<uikit::Component>();
            pane->setSize(600, 400);
            for (const char* tab : {"weekly", "friends"}) {
                auto* button = uikit::create<uikit::Button>();
                button->setName(tab);
                pane->addChild(button);
            }
            win->setContentPane(pane);
            // The tab names are those of the buttons just added to the pane.
            win->bindTabs({"weekly", "friends"}, -1);
            // Each call makes a new window, unlike window() below, so lastRank refers to the
            // latest one.
            lastRank = uikit::Ref<AppWindowBase>(win);
            return win;
        }
        std::optional<std::int64_t> payScaleEndTime() override { return payScaleEnd; }
        void showPlayNow(std::shared_ptr<const LocalDB::GameConfigTempData> game) override {
            // A call without a game is written down as -1, so it still shows in the list.
            playNow.push_back(game ? game->GameID : -1);
        }
        void showPayScaleOffer() override { ++payScaleShown; }
        bool wheelHasData() override { return wheelData; }
        std::int64_t wheelRefreshTime() override { return wheelRefresh; }
        bool wheelEnabled() override { return wheelSpins; }
        bool wheelShown() override { return wheelWasShown; }
        // Feeds back into wheelShown(), so the bars see their own mark the next time they ask.
        void setWheelShown() override { wheelWasShown = true; }
        void requestWheel() override { ++wheelRequests; }
        AppWindowBase* makeDailyBonusView() override {
            ++wheelWindowsMade;
            return uikit::create<AppWindowBase>();
        }
        AppWindowBase* showMatchList() override {
            ++matchListShown;
            return window("MatchListedWindow");
        }
        bool updateRealTimeData(AppWindowBase*) override {
            ++matchListUpdates;
            return true;
        }
        void startWeb(const std::string& url) override { webs.push_back(url); }
        void timeShowAd(int ms) override { ads.push_back(ms); }

        AppWindowBase* window(const std::string& name) {
            // A reference to the map's slot: an unknown name first gets a null entry, which the
            // next line fills. Asking again for the same name gives the same window, so showing
            // the inbox twice makes one window and counts two calls.
            auto*& win = windows[name];
            if (!win) win = uikit::create<AppWindowBase>();
            return win;
        }
        void disposeWindows() {
            for (auto& [name, win] : windows)
                if (win) win->dispose();
            // Clearing the map drops pointers to disposed windows, so a later window() call
            // creates a new one.
            windows.clear();
        }

        struct Shop {
            int type;
            bool modal;
            // Lets a test compare the whole shops list with an expected one.
            bool operator==(const Shop&) const = default;
        };
        std::vector<Shop> shops;
        std::vector<std::pair<int, bool>> payRequests;
        bool monthCardIsOwned = false;
        std::optional<MonthCardOffer> monthCard;
        int monthCardsBought = 0, payScaleShown = 0, wheelRequests = 0, wheelWindowsMade = 0,
            matchListUpdates = 0;
        bool wheelData = false, wheelSpins = false, wheelWasShown = false;
        std::int64_t wheelRefresh = 0;
        int inbox = 0, inboxShown = 0, rankWindowsMade = 0, matchListShown = 0;
        uikit::Ref<AppWindowBase> lastRank;
        std::optional<std::int64_t> payScaleEnd;
        std::vector<int> playNow;
        std::vector<std::string> webs;
        std::vector<int> ads;
        std::map<std::string, AppWindowBase*> windows;
    };

    void SetUp() override {
        CommonPackageFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be
        // checked here before building on top of it.
        if (HasFatalFailure()) return;
        // The default ease is shared by tweens that name none, so it is fixed here to make values
        // in mid-tween repeatable.
        tween::setDefaultEase(tween::Ease::OutQuad);
        dir = freshTestFolder("bars");
        engine::Application::setPaths(dir.string());
        emptyPreferencesIn(dir);
        ASSERT_NE(uikit::Package::addPackage(std::string(SLOT_SOURCE_DIR) +
                                             "/content/game_common/game_common_ui/game_common_ui.xml"),
                  nullptr);
        uikit::Root::inst()->setScreenSize(1366, 768);

        MVC::AppReg* reg = MVC::AppReg::Instance();
        user = reg->RegisterProxy<UserProxy>();
        user->UserInfo = UserVO{};
        player().userId = "1001";
        player().points = 5000;
        player().jabe = 20;
        player().level = 5;
        // A quarter of the 1000 Exp in the level rows below.
        player().levelPoint = 250;
        levels = reg->RegisterProxy<LocalDB::UserTempProxy>();
        LocalDB::UserTempProxy::RowList rows;
        // Levels start at 1 and the rows are in order, so level n sits at index n - 1; editLevel
        // relies on this.
        for (int i = 1; i <= 10; ++i) {
            auto row = std::make_shared<LocalDB::UserTempData>();
            row->UserLevelId = i;
            row->Exp = 1000;
            // The added 0.75 gives every amount a fraction: level 5 has 50000.75, which makes
            // rounding or cutting visible in the texts.
            row->Coins = 10000.0 * i + 0.75;
            row->BetLevel = i;
            row->VipExp = 10 * i;
            // Odd levels give no jades and even ones give their own number: 0 for level 5, 6 for
            // level 6.
            row->Jades = i % 2 ? 0 : i;
            // Level 7 is the one level with a gift; its id leads to the row of 50000 points in the
            // gift table below.
            row->giftid = i == 7 ? 7 : 0;
            rows.push_back(row);
        }
        levels->replaceRows(rows);
        gifts = reg->RegisterProxy<LocalDB::GiftTempProxy>();
        auto gift = std::make_shared<LocalDB::GiftTempData>();
        gift->GiftId = 7;
        gift->Points = 50000;
        gifts->replaceRows({gift});
        buffs = reg->RegisterProxy<UserBufProxy>();

        clock = TimeUtil::Instance();
        ASSERT_NE(clock, nullptr);
        // The clock's values are set before StartTick, so ticking begins from the fixed server
        // time and the current engine time.
        clock->serverTime = kStartTime;
        clock->timeDifference = 0;
        clock->lastTime = engine::Time::time();
        clock->StartTick();

        bundle = engine::AssetBundle::Create("common/prefab");
        for (const char* name : {"pf_icon_lizi", "pf_effect_Exp", "pf_shandian_level", "pf_level",
                                 "pf_dunpai_guangxian", "pf_dunpai_jinbi", "pf_flods"}) {
            // Each template builds a bare object with a particle system under the given parent.
            // The lambda copies the name pointer, which stays valid after the loop because it
            // points to a string literal.
            bundle->AddPrefab({name, [name](engine::Transform* parent) {
                                   engine::GameObject* go = engine::GameObject::New(name, parent);
                                   go->AddComponent<engine::ParticleSystem>();
                                   return go;
                               }});
        }

        // All four services lead to the same features object, so a test finds every call in one
        // place, whichever interface it came through.
        shopIn = std::make_unique<services::ScopedService<ShopWindows>>(&features);
        rewardsIn = std::make_unique<services::ScopedService<RewardsWindows>>(&features);
        matchIn = std::make_unique<services::ScopedService<MatchWindows>>(&features);
        nativeIn = std::make_unique<services::ScopedService<NativeBridge>>(&features);

        HallItems::registerClasses();
        CommonUIPackage::InstallPackage();
        GameCommonUIPackage::InstallPackage();
    }

    void TearDown() override {
        // These bindings are made through static calls and do not belong to the fixture, so
        // destroying it would not undo them. Each item is given an empty binding here.
        for (const char* item : {"Buycoins2", "Level_bar", "LevelPanel"})
            GameCommonUIPackage::bindItemClass(item, {});
        stopListening();
        // Done while the services are still registered, so a window that asks one of them while
        // closing still finds it.
        features.disposeWindows();
        // Resetting an empty pointer does nothing, so this also works when SetUp stopped early;
        // TearDown runs even then.
        shopIn.reset();
        rewardsIn.reset();
        matchIn.reset();
        nativeIn.reset();
        CommonPackageFixture::TearDown();
        // Comes last, after the parts that may still use files in the folder are down.
        std::filesystem::remove_all(dir);
    }

    // UserInfo must hold a value here; SetUp gives it one.
    UserVO& player() { return *user->UserInfo; }
    static void advance(double seconds) { engine::Engine::advance(seconds); }
    static void frame() { engine::Engine::step(); }
    static bool click(uikit::Object* o) { return uikit::Root::inst()->click(o); }
    static std::string textOf(uikit::Component* c, const std::string& path) {
        auto* text = dynamic_cast<uikit::TextField*>(c ? c->getChildByPath(path) : nullptr);
        // A null component, a wrong path or a child that is no text field gives a text with the
        // path in it, so a failed comparison shows what was looked for.
        return text ? text->text() : "<no text: " + path + ">";
    }

    // Whether a one-second subscriber of that object (or keyed by it) is left.
    bool ticks(const void* owner) const {
        for (const TickFunc& f : clock->tickHandler_1s)
            if (f && f.id().owner == owner) return true;
        return false;
    }

    // Changes the level table's row of that level (a copy takes its place, as a table load would).
    void editLevel(int level, const std::function<void(LocalDB::UserTempData&)>& edit) {
        // The list is a copy, but its rows are shared pointers: changing a row in place would also
        // change it for others who hold it. The level must be from 1 to the number of rows; level
        // 3 replaces rows[2].
        LocalDB::UserTempProxy::RowList rows = levels->GetData();
        auto row = std::make_shared<LocalDB::UserTempData>(*rows[level - 1]);
        edit(*row);
        rows[level - 1] = row;
        levels->replaceRows(rows);
    }

    // One more game, unlocked at needLevel.
    void addGame(int id, int needLevel) {
        auto* games = MVC::AppReg::Instance()->RegisterProxy<LocalDB::GameConfigTempProxy>();
        auto row = std::make_shared<LocalDB::GameConfigTempData>();
        row->GameID = id;
        row->NeedLevel = needLevel;
        // The new row goes behind those already in the table, so they stay available.
        LocalDB::GameConfigTempProxy::RowList rows = games->GetData();
        rows.push_back(row);
        games->replaceRows(rows);
    }

    std::filesystem::path dir;
    UserProxy* user = nullptr;
    LocalDB::UserTempProxy* levels = nullptr;
    LocalDB::GiftTempProxy* gifts = nullptr;
    UserBufProxy* buffs = nullptr;
    TimeUtil* clock = nullptr;
    engine::AssetBundle* bundle = nullptr;
    Features features;

private:
    // Declared after features and so destroyed before it: the registered pointers do not outlive
    // the object they point to.
    std::unique_ptr<services::ScopedService<ShopWindows>> shopIn;
    std::unique_ptr<services::ScopedService<RewardsWindows>> rewardsIn;
    std::unique_ptr<services::ScopedService<MatchWindows>> matchIn;
    std::unique_ptr<services::ScopedService<NativeBridge>> nativeIn;
};
