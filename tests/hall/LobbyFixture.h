#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BarsFixture.h"
#include "assets/GameDownLocalData.h"
#include "assets/GameLoadingLayout.h"
#include "config/GameConfigTempProxy.h"
#include "core/AbsractMediator.h"
#include "core/AppReg.h"
#include "engine/Application.h"
#include "hall/BottomBar.h"
#include "hall/GameItemComponent.h"
#include "hall/HallView.h"
#include "hall/IconColumnComp.h"
#include "hall/JackpotComp.h"
#include "hall/MainScene.h"
#include "hall/MonthChardItem.h"
#include "session/HallSocketHandlerProxy.h"
#include "ui/LobbySceneSource.h"
#include "ui/SoundUtil.h"
#include "uikit/ObjectFactory.h"
#include "uikit/Package.h"
#include "uikit/Root.h"

// The lobby's tests: the bars' world (player, tables, clock, recorded feature windows) with the
// lobby's package "main" (its lobby items built as the lobby's classes) and the built-in loading and
// message-box packages where the loading layer finds them, a connected lobby connection, the music
// source, and game rows of the caller's choosing.
class LobbyFixture : public BarsFixture {
protected:
    void SetUp() override {
        BarsFixture::SetUp();
        if (HasFatalFailure()) return;
        // The loading layer adds its packages from the app's built-in resources.
        const std::filesystem::path builtin = std::filesystem::path(SLOT_SOURCE_DIR) / "content/builtin";
        std::filesystem::copy(builtin, dir / "builtin", std::filesystem::copy_options::recursive);
        engine::Application::setPaths({}, {}, dir.string());
        std::string error;
        ASSERT_NE(
            uikit::Package::addPackage(std::string(SLOT_SOURCE_DIR) + "/content/hall/ui/main.xml", &error),
            nullptr)
            << error;
        bindLobbyItems();
        hall = MVC::AppReg::Instance()->RegisterProxy<HallSocketHandlerProxy>();
        hall->SocketConnectionState = true;
        SoundUtil::setDefault();
        MainScene::OneEnterScene = false;
    }

    void TearDown() override {
        // The view before the toolkit it lives in.
        view.reset();
        if (lobby) MVC::AppReg::Instance()->facade().RemoveMediator(LobbySceneSource::key);
        lobby.reset();
        GameDownLocalData::reset();
        MainScene::OneEnterScene = false;
        BarsFixture::TearDown();
    }

    // The lobby as the components' shortcuts reach it (hallView): the fixture's `view`.
    class Lobby : public MVC::AbsractMediator, public LobbySceneSource {
    public:
        Lobby(const std::string& name, const std::unique_ptr<HallView>* view)
            : AbsractMediator(name), view_(view) {}
        MainScene* mainSceneBehavior() const override { return nullptr; }
        HallView* hallView() const override { return view_->get(); }
        void PayScaleActive() override {}
        void RequestPayLead() override {}
        void ShowLuckyTurnTable() override {}

    private:
        const std::unique_ptr<HallView>* view_;
    };
    // Makes the fixture's view the lobby's, so the grid's icons register with it (opt-in: a test
    // with its own lobby mediator leaves it).
    void reachLobby() {
        lobby = std::make_shared<Lobby>(LobbySceneSource::key, &view);
        MVC::AppReg::Instance()->facade().RegisterMediator(lobby);
    }

    // The classes the lobby scene builds for the items of "main" that the lobby screen holds.
    static void bindLobbyItems() {
        auto bind = [](const char* item, uikit::ObjectFactory::Creator make) {
            uikit::ObjectFactory::setPackageItemExtension(uikit::Package::getItemURL("main", item),
                                                          std::move(make));
        };
        bind("BottomBar", uikit::ObjectFactory::creatorOf<BottomBar>());
        bind("IconItem", uikit::ObjectFactory::creatorOf<GameItemComponent>());
        bind("IconColumnComp", uikit::ObjectFactory::creatorOf<IconColumnComp>());
        bind("MonthChardItem", uikit::ObjectFactory::creatorOf<MonthChardItem>());
        bind("Jackpot_wheel", uikit::ObjectFactory::creatorOf<JackpotComp>());
    }

    // A lobby arrival as the scene makes it: the loading layer on the root, then a new lobby view
    // built and shown (kept in `view`). The entry sequence runs with the engine clock.
    HallView* arrive() {
        view.reset();
        GameLoadingLayout::Inst().show();
        view = std::make_unique<HallView>();
        view->Show();
        return view.get();
    }
    // Runs the loading layer's "hide" to its end (0.5 s).
    static void finishEntry() { advance(0.6); }

    // The music track's item name, "-" without one.
    static std::string music() {
        return SoundUtil::bgaudio && SoundUtil::bgaudio->clip() ? SoundUtil::bgaudio->clip()->name() : "-";
    }

    // A game row as the lobby reads it.
    struct Game {
        int id = 0;
        int column = 0;
        int row = 1;
        int vipRoot = 0;
        int needLevel = 1;
        int needVip = 0;
        std::string package;
        int displayMode = 1;
        int jackpotType = 0;
    };
    // Replaces the game table with these rows, in this order.
    void setGames(const std::vector<Game>& games) {
        auto* table = MVC::AppReg::Instance()->RegisterProxy<LocalDB::GameConfigTempProxy>();
        LocalDB::GameConfigTempProxy::RowList rows;
        for (const Game& g : games) {
            auto row = std::make_shared<LocalDB::GameConfigTempData>();
            row->GameID = g.id;
            row->Column = g.column;
            row->Row = g.row;
            row->VipRoot = g.vipRoot;
            row->NeedLevel = g.needLevel;
            row->NeedVipLevel = g.needVip;
            row->PackageName = g.package;
            row->LoadingAssembly = g.package.empty() ? "" : "Loading." + g.package;
            row->DisplayMode = g.displayMode;
            row->JackpotType = g.jackpotType;
            rows.push_back(row);
        }
        table->replaceRows(rows);
    }

    static void setRootWidth(float width) { uikit::Root::inst()->setScreenSize(width, 768); }

    HallSocketHandlerProxy* hall = nullptr;
    std::unique_ptr<HallView> view;
    std::shared_ptr<Lobby> lobby;
};
