/*
 * Checks what the rewards ask of the lobby and when. Hand-made wheel replies go into the net proxy
 * and lead to an auto-show notice or to the lobby's offers; closing windows brings back music and
 * asks for further offers after a delay. A counting Lobby registered under the scene's key
 * receives those requests, while the inherited recorder collects the notices. Engine time is moved
 * by hand through opening, closing and waiting.
 */
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommonPackageFixture.h"
#include "NoticeRecorder.h"
#include "TestFolder.h"
#include "core/AbsractMediator.h"
#include "core/AppReg.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/PlayerPrefs.h"
#include "net/NetConst.h"
#include "player/UserProxy.h"
#include "rewards/DailyBonusMediator.h"
#include "rewards/DailyBonusNetProxy.h"
#include "rewards/DailyBonusView.h"
#include "rewards/FreeCoins.h"
#include "rewards/PayScaleActivityWin.h"
#include "rewards/RewardsItems.h"
#include "rewards/RewardsServices.h"
#include "ui/LobbyItemClasses.h"
#include "ui/LobbySceneSource.h"
#include "ui/SoundUtil.h"
#include "uikit/Root.h"
#include "wire/WireCodec.h"

namespace {

using SlotDailyBonus::DailyBonusMediator;
using SlotDailyBonus::DailyBonusNetProxy;

// The lobby scene as the rewards reach it, counting what they ask of it.
class Lobby : public MVC::AbsractMediator, public LobbySceneSource {
public:
    explicit Lobby(const std::string& name) : AbsractMediator(name) {}
    MainScene* mainSceneBehavior() const override { return nullptr; }
    HallView* hallView() const override { return nullptr; }
    void PayScaleActive() override { ++payScale; }
    void RequestPayLead() override { ++payLead; }
    void ShowLuckyTurnTable() override {}
    // payScale counts requests that follow a wheel without a spin or a closed wheel, payLead those
    // that follow the closed pay scale window.
    int payScale = 0, payLead = 0;
};

// A 2000012 reply: the wheel record with that many spins, none, or a refusal.
MessageVO wheelReply(std::optional<int> spins, int errorCode = 0) {
    MessageVO m;
    m.action = NetConst::GAME_LUCK_PAN_GET_INFO;
    m.errorCode = errorCode;
    // The data part is there even without a record, so such a reply has an empty list and not a
    // missing body.
    m.data.emplace();
    if (spins) {
        UserLuckPanInfoVO info;
        // Set independently of the error code: wheelReply(0, 17) carries a record and a refusal at
        // once.
        info.userLuckPanVO = UserLuckPanVO{.refreshTime = 1'800'000'060'000, .num = *spins};
        m.data->data = {net::encode(info)};
    }
    return m;
}

}  // namespace

class LobbyRewardsTest : public CommonPackageFixture, protected NoticeRecorder {
protected:
    void SetUp() override {
        CommonPackageFixture::SetUp();
        // Fatal assertions of the base SetUp do not stop this one by themselves.
        if (HasFatalFailure()) return;
        dir = freshTestFolder("lobby_rewards");
        emptyPreferencesIn(dir);
        std::string error;
        ASSERT_NE(
            uikit::Package::addPackage(std::string(SLOT_SOURCE_DIR) + "/content/hall/ui/main.xml", &error),
            nullptr)
            << error;
        MVC::AppReg* reg = MVC::AppReg::Instance();
        reg->RegisterProxy<UserProxy>()->UserInfo = UserVO{.level = 3};
        wheel = reg->RegisterProxy<DailyBonusNetProxy>();
        mediator = reg->RegisterMediator<DailyBonusMediator>();
        // Shared with the facade, so the counters stay readable here whatever the facade does with
        // its own reference.
        lobby = std::make_shared<Lobby>(LobbySceneSource::key);
        reg->facade().RegisterMediator(lobby);
        // The recorder takes in this one notice only, so the size of notices is the number of
        // auto-shows.
        listen({DailyBonusNetProxy::DAILY_BONUS_AUTO_SHOW});
    }
    void TearDown() override {
        stopListening();
        MVC::AppReg::Instance()->facade().RemoveMediator(LobbySceneSource::key);
        CommonPackageFixture::TearDown();
        std::filesystem::remove_all(dir);
    }

    static std::string music() {
        // A dash stands for no music, either because there is no source yet or because it has no
        // clip.
        return SoundUtil::bgaudio && SoundUtil::bgaudio->clip() ? SoundUtil::bgaudio->clip()->name() : "-";
    }

    std::filesystem::path dir;
    DailyBonusNetProxy* wheel = nullptr;
    DailyBonusMediator* mediator = nullptr;
    std::shared_ptr<Lobby> lobby;
    RewardsServices rewards;
};

// The wheel record decides between the wheel and the lobby's offers; a reply without a record
// keeps what is held and still lets the lobby go on.
TEST_F(LobbyRewardsTest, TheWheelRecordOpensTheWheelOrTheOffers) {
    struct Case {
        const char* name;
        // Put straight into the proxy, so holding it causes no notice or offer of its own.
        std::optional<int> held;  // spins of a record held before the reply
        MessageVO reply;
        int level;
        int autoShows;
        int offers;
    };
    // A spin opens the wheel at level 3 but not at level 2, where the offers stay away as well.
    // Without a spin the offers come. In the last row the refused reply says 0 spins, yet the held
    // record with 2 still decides, so the wheel is shown.
    const Case cases[] = {
        {"a spin left", std::nullopt, wheelReply(1), 3, 1, 0},
        {"a spin left below level 3", std::nullopt, wheelReply(1), 2, 0, 0},
        {"no spin left", std::nullopt, wheelReply(0), 5, 0, 1},
        {"refused with nothing held", std::nullopt, wheelReply(std::nullopt, 17), 5, 0, 1},
        {"no record, a spin held", 2, wheelReply(std::nullopt), 5, 1, 0},
        {"a record not read keeps the held one", 2, wheelReply(0, 17), 5, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the record of the case before, which would otherwise count as held.
        wheel->Dispose();
        // Taken from an encoded reply and decoded again, so the held record has the same form as a
        // received one.
        if (c.held) wheel->luckPanInfoVO = *net::decode<UserLuckPanInfoVO>(wheelReply(c.held).data->data[0]);
        UserProxy::getProxy()->UserInfo->level = c.level;
        notices.clear();
        lobby->payScale = 0;
        wheel->luckyTurntableInfoHandler(&c.reply, NetConst::GAME_LUCK_PAN_GET_INFO);
        EXPECT_EQ(static_cast<int>(notices.size()), c.autoShows);
        EXPECT_EQ(lobby->payScale, c.offers);
    }

    // What the lobby reads of the record.
    wheel->Dispose();
    EXPECT_FALSE(rewards.wheelHasData());
    const MessageVO reply = wheelReply(1);
    wheel->luckyTurntableInfoHandler(&reply, NetConst::GAME_LUCK_PAN_GET_INFO);
    EXPECT_TRUE(rewards.wheelHasData());
    EXPECT_TRUE(rewards.wheelEnabled());
    EXPECT_EQ(rewards.wheelRefreshTime(), 1'800'000'060'000);
    EXPECT_FALSE(rewards.wheelShown());
    rewards.setWheelShown();
    EXPECT_TRUE(wheel->isShowed);
    wheel->Dispose();
    EXPECT_FALSE(rewards.wheelShown()) << "a logout forgets it";
}

TEST_F(LobbyRewardsTest, ClosingTheWheelGivesTheLobbyItsMusicAndASecondLaterItsOffers) {
    // No track has been started yet, so music() answers a dash until the closed wheel sets one.
    SoundUtil::setDefault();
    AppWindowBase* made = rewards.makeDailyBonusView();
    auto* view = dynamic_cast<SlotDailyBonus::DailyBonusView*>(made);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(mediator->dailyBonusView.get(), view);

    view->show();
    engine::Engine::advance(0.4);  // opened
    ASSERT_NE(view->closeButton(), nullptr);
    // The click only starts the closing: the window still shows and the music has not changed.
    ASSERT_TRUE(uikit::Root::inst()->click(view->closeButton()));
    EXPECT_TRUE(view->isShowing()) << "closing";
    EXPECT_EQ(music(), "-");
    engine::Engine::advance(0.35);
    EXPECT_FALSE(view->isShowing());
    EXPECT_EQ(music(), "mp3_bgm_hall2");
    EXPECT_EQ(SoundUtil::bgTargetVolume(), 0.8f);
    // The second runs from the end of the closing, not from the click. 0.9 s after the closed
    // state was seen the offers are still due, and 0.2 s more carries the clock past them.
    engine::Engine::advance(0.9);
    EXPECT_EQ(lobby->payScale, 0);
    engine::Engine::advance(0.2);
    EXPECT_EQ(lobby->payScale, 1);
}

// The lobby takes the wheel away at a logout or at its end: hidden at once, then disposed. The
// lobby's music and offers are not for a lobby that is going, also when the player's close was
// under way.
TEST_F(LobbyRewardsTest, TheWheelTakenAwayByTheLobbyLeavesTheMusicAndAsksForNoOffers) {
    struct Case {
        const char* name;
        double closingFor;  // seconds of the player's close before the teardown; < 0: none
    };
    for (const Case c : {Case{"shown", -1}, Case{"closing", 0.1}}) {
        SCOPED_TRACE(c.name);
        SoundUtil::setDefault();
        // A different track from mp3_bgm_hall2, which a normal close would start, so an unwanted
        // restart would show in the name.
        SoundUtil::playBgSound("main", "mp3_bgm_hall", 0.8f);
        AppWindowBase* view = rewards.makeDailyBonusView();
        view->show();
        engine::Engine::advance(0.4);
        if (c.closingFor >= 0) {
            view->hide();
            // 0.1 s is inside the closing, so the teardown meets a close that has begun but not
            // finished.
            engine::Engine::advance(c.closingFor);
        }
        view->hideImmediately();
        view->dispose();
        // Longer than the closing and the one second delay together, so a request left pending
        // would have come through.
        engine::Engine::advance(2);
        EXPECT_EQ(music(), "mp3_bgm_hall");
        EXPECT_EQ(lobby->payScale, 0);
        // The mediator's reference must be empty after dispose, or it would point to a view that
        // is gone.
        EXPECT_FALSE(mediator->dailyBonusView);
    }
}

TEST_F(LobbyRewardsTest, ThePayScaleOfferIsModalAndItsCloseAsksForTheLobbyOffer) {
    rewards.showPayScaleOffer();
    uikit::Root* root = uikit::Root::inst();
    // The cast gives null for another kind of window, so this also proves which one was opened on
    // top.
    auto* win = dynamic_cast<PayScaleActivityWin*>(root->getTopWindow());
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->modal());
    EXPECT_TRUE(root->hasModalWindow());
    ASSERT_NE(win->closeButton(), nullptr);
    EXPECT_TRUE(root->click(win->closeButton()));
    // Covers the closing, after which the window must no longer block the lobby and must have
    // asked for the lead offer exactly once.
    engine::Engine::advance(0.5);
    EXPECT_FALSE(win->isShowing());
    EXPECT_FALSE(root->hasModalWindow()) << "the lobby is not held";
    EXPECT_EQ(lobby->payLead, 1);
}

TEST_F(LobbyRewardsTest, TheLobbyItemsOfTheRewardsAreRegistered) {
    RewardsItems::registerClasses();
    struct Row {
        const char* item;
        // Creators hand out the base type, so each row brings its own cast to tell the real class.
        bool (*is)(uikit::Object*);
    };
    const Row rows[] = {
        {"freecoinsWheel", [](uikit::Object* o) { return dynamic_cast<FreeCoinsWheel*>(o) != nullptr; }},
        {"FreeCoinsMutipBar",
         [](uikit::Object* o) { return dynamic_cast<FreeCoinsMutipBar*>(o) != nullptr; }},
        {"InboxItem", [](uikit::Object* o) { return dynamic_cast<InboxItemRenderer*>(o) != nullptr; }},
        // The bottom bar holds it as its free-coins button.
        {"FreeCoinsComp", [](uikit::Object* o) { return dynamic_cast<FreeCoinsButton*>(o) != nullptr; }},
        {"spinturntable", [](uikit::Object* o) { return dynamic_cast<DailySpinTurntable*>(o) != nullptr; }},
    };
    for (const Row& row : rows) {
        uikit::ObjectFactory::Creator make = LobbyItemClasses::creatorOf(row.item);
        // An item without a bound class answers an empty creator, and calling that would throw;
        // the assertion stops first.
        ASSERT_TRUE(make) << row.item;
        std::unique_ptr<uikit::Object> made = make();
        EXPECT_TRUE(row.is(made.get())) << row.item;
        // The bindings are static and would outlast the test, so each is emptied once it has been
        // checked.
        LobbyItemClasses::bind(row.item, {});
    }
}
