#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "assets/GameLoadingLayout.h"
#include "core/ScopedService.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "hall/ArrageHallIconController.h"
#include "hall/LoginOutTeardown.h"
#include "hall/MainScene.h"
#include "hall/MainSceneMediator.h"
#include "script/Hotfix.h"
#include "script/State.h"
#include "session/LoginState.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"
#include "uikit/Controller.h"
#include "uikit/List.h"
#include "uikit/ScrollPane.h"
#include "uikit/TextField.h"

namespace {

struct Teardown : LoginOutTeardown {
    void LoginOutSucceed() override { LoginState::LOGIN_OUT_FLAG = false; }
};

}  // namespace

// Scripts reach the lobby the way the rest of the client does: MainSceneMediator.GetMediator(),
// its mainSceneBehavior, that scene's hallView, and what the view offers them.
class LobbyScriptTest : public LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        if (HasFatalFailure()) return;
        teardownIn = std::make_unique<services::ScopedService<LoginOutTeardown>>(&teardown);
        ArrageHallIconController::isVipRoot = false;
    }
    void TearDown() override {
        (void)lua().run("view, grid, field, mascot = nil, nil, nil, nil collectgarbage()", "=clear");
        ArrageHallIconController::isVipRoot = false;
        LoginState::LOGIN_OUT_FLAG = false;
        features.disposeWindows();
        engine::Engine::reset();  // the scene ends while its services are still in
        teardownIn.reset();
        LobbyFixture::TearDown();
    }

    static script::State& lua() { return script::State::shared(); }
    // Runs a chunk; a failure is the test's.
    static void run(const std::string& code) {
        auto r = lua().run(code, "=lobby");
        ASSERT_TRUE(r.ok()) << r.error();
    }
    template <class T>
    static std::optional<T> global(const std::string& name) {
        return lua().globals().get<T>(name);
    }

    MainScene* startScene() {
        scene = engine::GameObject::New("MainScene")->AddComponent<MainScene>();
        frame();
        return scene.get();
    }
    HallView* hallView() const { return scene ? scene->hallView.get() : nullptr; }

    Teardown teardown;
    engine::Ref<MainScene> scene;

private:
    std::unique_ptr<services::ScopedService<LoginOutTeardown>> teardownIn;
};

TEST_F(LobbyScriptTest, AScriptReachesTheLobbyViewThroughTheMediatorWhileItExists) {
    run("noLobby = MainSceneMediator.GetMediator() == nil");
    EXPECT_EQ(global<bool>("noLobby"), true);

    // Game 6 waits for its download; game 7 has just become playable at the player's level 5.
    setGames({{.id = 6, .column = 1, .package = "slot3_bountyhunter"},
              {.id = 7, .column = 2, .needLevel = 5, .package = "slot3_bountyhunter"}});
    features.wheelData = true;
    features.wheelRefresh = kStartTime + 90'000;
    startScene();
    ASSERT_NE(hallView(), nullptr);
    finishEntry();

    run(R"(
        local lobby = MainSceneMediator.GetMediator()
        view = lobby.mainSceneBehavior.hallView
        sameView = lobby.hallView == view
        pages = view.arrageIconsCont.pageCount
        lobby:GameUnlockCheck()
        lobby:GameDownLoaderOrEnterRoom(LocalDB.GameConfigTempProxy.GetProxy():findById(6))
        field = uikit.TextField.create()
        view.mainView:addChild(field)
        view:SetDailyBonusTimerTextField(field)
        hiddenAtFirst = not field.visible
    )");
    EXPECT_EQ(global<bool>("sameView"), true);
    EXPECT_EQ(global<int>("pages"), 1);
    EXPECT_EQ(features.playNow, std::vector<int>{7});
    GameItemComponent* bounty = nullptr;
    for (const auto& icon : hallView()->gameIcons)
        if (icon && icon->GameID() == 6) bounty = icon.get();
    ASSERT_NE(bounty, nullptr);
    EXPECT_EQ(bounty->downLoading, 1);
    EXPECT_EQ(global<bool>("hiddenAtFirst"), true);

    // The handed-in field shows the wheel's time on the next second.
    advance(1.05);
    uikit::TextField* field = hallView()->_dailyBonusTimeTextField.get();
    ASSERT_NE(field, nullptr);
    run("shown = field.visible and field.text ~= ''");
    EXPECT_EQ(global<bool>("shown"), true) << field->text();

    // After the logout the view the script kept is gone, and the chain ends at the scene.
    MVC::AppReg::Notify(MainSceneMediator::LOGIN_OUT_HANDING);
    ASSERT_EQ(hallView(), nullptr);
    auto stale = lua().run("view:RefreshGameList()", "=stale");
    ASSERT_FALSE(stale.ok());
    EXPECT_NE(stale.error().find("destroyed HallView"), std::string::npos) << stale.error();
    run("noView = MainSceneMediator.GetMediator().mainSceneBehavior.hallView == nil");
    EXPECT_EQ(global<bool>("noView"), true);
}

// The grid's special tiles have no built-in caller: a script lays them out.
TEST_F(LobbyScriptTest, AScriptTurnsColumnsIntoTheMonthCardAndEntersTheVipRoom) {
    setGames({{.id = 6, .column = 1, .package = "slot3_bountyhunter"},
              {.id = 3, .column = 1, .vipRoot = 1, .package = "slot3_bountyhunter"}});
    startScene();
    ASSERT_NE(hallView(), nullptr);
    finishEntry();

    run(R"(
        view = MainSceneMediator.GetMediator().hallView
        grid = view.arrageIconsCont
        firstGame = grid.ColumnDatas[1].GameA.GameID
        grid:installMonthCard()
        grid:FullColumns()
        columns = #grid.ColumnDatas
        cardRow = grid.ColumnDatas[columns].GameA == nil
        local tile = view.listGame:getChildAt(columns - 1)
        tile:setMonthCard(tile.GameItemAComp)
        card = view.monthCardItem ~= nil
    )");
    EXPECT_EQ(global<int>("firstGame"), 6);
    EXPECT_EQ(global<int>("columns"), hallView()->arrageIconsCont()->pageSize + 1);
    EXPECT_EQ(global<bool>("cardRow"), true);
    EXPECT_EQ(global<bool>("card"), true);
    auto* tile = dynamic_cast<IconColumnComp*>(hallView()->listGame->getChildAt(*global<int>("columns") - 1));
    ASSERT_NE(tile, nullptr);
    GameItemComponent* icon = tile->GameItemAComp;
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->btnImage, nullptr);
    EXPECT_EQ(icon->btnImage->getController("c1")->selectedIndex(), GameItemComponent::MONTH_CARD);
    // The card lies on the list's second page.
    ASSERT_NE(hallView()->listGame->scrollPane(), nullptr);
    hallView()->listGame->scrollPane()->setCurrentPageX(1, false);
    EXPECT_TRUE(click(icon));
    EXPECT_EQ(features.monthCardsBought, 1);

    // Into the VIP room: its columns, and no month card there.
    run("view:setVipRoot(true)");
    advance(2);
    run(R"(
        vip = ArrageHallIconController.isVipRoot and grid.vipBoot
        vipGame = grid.ColumnDatas[1].GameA.GameID
        grid:installMonthCard()
        vipColumns = #grid.ColumnDatas
    )");
    EXPECT_EQ(global<bool>("vip"), true);
    EXPECT_EQ(global<int>("vipGame"), 3);
    EXPECT_EQ(global<int>("vipColumns"), hallView()->arrageIconsCont()->pageSize);
    EXPECT_TRUE(hallView()->btnVipBack->visible());
}

// The lobby's own code never starts the mascot: a script hands it in and the view follows its
// animation, whose end finishes the lobby entry ahead of the loading layer's own.
TEST_F(LobbyScriptTest, TheViewFollowsTheMascotAScriptHandsIn) {
    GameLoadingLayout::Inst().show();
    startScene();
    ASSERT_NE(hallView(), nullptr);

    run("view = MainSceneMediator.GetMediator().hallView attachedWithout = view:listenToMascot()");
    EXPECT_EQ(global<bool>("attachedWithout"), false);
    EXPECT_TRUE(logged(logs, "the mascot object has no skeleton animation"));

    auto clips = std::make_shared<skeleton::SkeletonData>("mascot");
    clips->addAnimation("animation2", 0.2f, {{"Event1", 0.1f}});
    engine::GameObject* go = engine::GameObject::New("mascot");
    go->AddComponent<skeleton::SkeletonAnimation>(clips)->AnimationName = "animation2";
    ASSERT_TRUE(lua().globals().set("mascot", go));
    run("view.neriha_object = mascot attached = view:listenToMascot() view:listenToMascot()");
    EXPECT_EQ(global<bool>("attached"), true);
    EXPECT_EQ(hallView()->neriha_object.get(), go);

    advance(0.1);
    EXPECT_TRUE(GameLoadingLayout::exists()) << "the entry is under way";
    advance(0.15);
    EXPECT_FALSE(GameLoadingLayout::exists()) << "the mascot's end finished the entry";
}
