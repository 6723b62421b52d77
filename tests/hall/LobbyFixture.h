#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BarsFixture.h"
#include "config/GameConfigTempProxy.h"
#include "core/AppReg.h"
#include "engine/Application.h"
#include "uikit/Package.h"
#include "uikit/Root.h"

// The lobby's tests: the bars' world (player, tables, clock, recorded feature windows) with the
// lobby's package "main" and the built-in loading and message-box packages where the loading layer
// finds them, and game rows of the caller's choosing.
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
};
