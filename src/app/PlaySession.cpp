/*
 * Walks the client from the login panel to logout as a state machine over stage. update() looks at
 * the screens and acts once the current stage's condition holds, while HandleNotification() and
 * the message box callback set the same field from outside, so a box can end the run between two
 * looks. The machine itself is left to a MachinePlay object, whose result decides when to wait for
 * the lobby again. All output goes through say(), which prints and records it. begin() has to run
 * before the first message box, or the session does not answer it.
 */
#include "app/PlaySession.h"

#include <cstdio>

#include "app/AppMediator.h"
#include "app/UnbuiltMachine.h"
#include "assets/GameDownLoaderControler.h"
#include "assets/GameLoadingLayout.h"
#include "assets/GameSceneManager.h"
#include "config/GameConfigTempProxy.h"
#include "core/AppAlert.h"
#include "core/DigitalFormatTool.h"
#include "engine/Engine.h"
#include "hall/ArrageHallIconController.h"
#include "hall/GameItemComponent.h"
#include "hall/HallView.h"
#include "hall/IconColumnComp.h"
#include "hall/MainScene.h"
#include "hall/MainSceneMediator.h"
#include "hall/login/LoginView.h"
#include "player/UserProxy.h"
#include "rewards/DailyBonusNetProxy.h"
#include "ui/AppWindowBase.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"
#include "uikit/List.h"
#include "uikit/Root.h"
#include "uikit/TextField.h"

namespace {

MainScene* lobbyScene() {
    MainSceneMediator* m = MainSceneMediator::GetMediator();
    return m ? m->mainSceneBehavior() : nullptr;
}

std::string coins(std::int64_t v) {
    return DigitalFormatTool::DigitalToTakeComma(v);
}

// Falls back to the number, for example "game 12", when the table is not there or has no such row.
std::string gameName(int gameId) {
    LocalDB::GameConfigTempProxy* games = LocalDB::GameConfigTempProxy::GetProxy();
    auto row = games ? games->findById(gameId) : nullptr;
    return row ? row->Name : "game " + std::to_string(gameId);
}

// The lobby is on screen: its view built and the loading layer over it gone.
bool lobbyShown(MainScene* scene) {
    return scene && scene->hallView && !scene->loginView && !GameLoadingLayout::exists() &&
           !GameSceneManager::gameLoading;
}

}  // namespace

PlaySession::PlaySession(const std::string& mediatorName) : AbsractMediator(mediatorName) {}

std::vector<std::string> PlaySession::ListNotificationInterests() {
    return {"HALL_LOGIN_SUCCEED", "UPDATE_MAIN_USER_MONEY", AppMediator::LOGIN_OUT};
}

// Flushed after each line, so the output is complete up to the last step even if the process dies
// or its output is piped.
void PlaySession::say(const std::string& line) {
    transcript.push_back(line);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Also stores the coins it printed in shownPoints_, the base for the next credited amount. Without
// a user nothing is printed and the old base stays.
void PlaySession::showBalance(const std::string& what) {
    UserProxy* user = UserProxy::getProxy();
    if (!user || !user->UserInfo) return;
    const UserVO& u = *user->UserInfo;
    say(what + ": coins " + coins(u.points) + ", gems " + coins(u.jabe) + ", level " +
        std::to_string(u.level) + ", VIP " + std::to_string(u.vip));
    shownPoints_ = u.points;
}

// The callbacks capture this, so the session has to live as long as they can be called.
void PlaySession::begin() {
    AppAlert::setPresenter({[this](const std::string& mess, AppAlert::Callback onOk, AppAlert::Callback) {
                                say("[message box] " + mess);
                                say("[player] presses OK");
                                // A machine this build does not carry says so and goes back to the
                                // lobby; any other box on this road means it went wrong. OK still
                                // leads where the client says.
                                if (stage == Stage::InMachine && mess == UnbuiltMachine::MESSAGE)
                                    machineMessage_ = true;
                                else if (stage != Stage::Done)
                                    stage = Stage::Failed;
                                // Called after the stage is decided, so whatever the callback sets
                                // off already meets the new stage.
                                if (onOk) onOk();
                            },
                            [this](const std::string& mess, std::int64_t points, std::int64_t jades) {
                                say("[reward box] " + mess + " (+" + coins(points) + " coins, +" +
                                    coins(jades) + " gems)");
                            }});
}

void PlaySession::HandleNotification(const mvc::Notification& notification) {
    const std::string& name = notification.Name();
    if (name == "HALL_LOGIN_SUCCEED") {
        // This is the only way out of LoggingIn apart from a message box; update() has no step for
        // that stage.
        stage = Stage::LobbyOpening;
        say("[lobby] the hall opens");
        UserProxy* user = UserProxy::getProxy();
        if (user && user->UserInfo)
            say("[lobby] welcome, " + user->UserInfo->userName + " (UID " +
                std::to_string(user->UserInfo->id) + ")");
        // Besides printing, this sets the base that the first coin update is measured against.
        showBalance("[lobby] top bar");
        if (user) {
            for (const JackpotInfoVO& p : user->JackpotInfos().jackpotInfos)
                say("[lobby] jackpot " + std::to_string(p.jackpotId) + "/" + std::to_string(p.type) + ": " +
                    coins(p.rewardPoint));
        }
    } else if (name == "UPDATE_MAIN_USER_MONEY") {
        UserProxy* user = UserProxy::getProxy();
        // The comparison relies on the order of the Stage enumerators: LobbyOpening, Downloading,
        // Entering, InMachine and InLobby pass. A new or moved enumerator changes which updates
        // are reported.
        if (stage < Stage::LobbyOpening || stage > Stage::InLobby || !user || !user->UserInfo) return;
        // Taken before showBalance() overwrites it. With 10000 shown earlier and 12500 now, the
        // credit is 2500; -1 means no balance was shown yet and no credit is printed.
        const std::int64_t before = shownPoints_;
        showBalance("[lobby] coins arrive");
        if (before >= 0) say("[lobby] credited " + coins(user->UserInfo->points - before) + " coins");
        // An update in any of the accepted stages counts, so one that came before the return to
        // the lobby lets InLobby go on at its first look.
        pushSeen_ = true;
    } else if (name == AppMediator::LOGIN_OUT) {
        say("[logout] back to the login panel");
    }
}

// Only reports the refusal; the callers turn false into Stage::Failed.
bool PlaySession::tap(uikit::Object* target, const std::string& what) {
    say("[player] " + what);
    if (target && uikit::Root::inst()->click(target)) return true;
    say("[play] that cannot be tapped");
    return false;
}

bool PlaySession::playGuest(LoginView& login) {
    if (!login.contentPane) {
        say("[play] the login screen was not built: the lobby package \"main\" is not loaded");
        return false;
    }
    if (login.page() == LoginView::PAGE_CONNECTING) {
        // A start with a stored login token logs in by itself.
        say("[login] the stored login token logs in by itself: " + login.connectionText());
        return true;
    }
    // A box that is already ticked is left alone and a missing one is skipped, but a refused tap
    // ends the login.
    if (login.btn_privcay_policy && !login.btn_privcay_policy->selected() &&
        !tap(login.btn_privcay_policy, "ticks \"Privacy Policy\""))
        return false;
    if (!tap(login.btn_local, "taps \"Play as guest\"")) return false;
    // The page is read again because the tap on the guest button may have switched it.
    if (login.page() == LoginView::PAGE_DEBUG) {
        // A debug build opens its developer form first: an empty name logs in as a guest.
        say("[login] the developer form shows");
        if (login.inputField) login.inputField->setText("");
        if (!tap(login.btn_login3, "leaves the name empty and taps \"LOGIN\"")) return false;
    }
    const std::string status = login.connectionText();
    say("[login] " + (status.empty() ? std::string("nothing happens") : status));
    // The connecting page has to be up by the time the taps return; a later switch is not waited
    // for and counts as a failure.
    return login.page() == LoginView::PAGE_CONNECTING;
}

GameItemComponent* PlaySession::firstIcon(HallView& view) {
    uikit::List* list = view.listGame.get();
    if (!list || list->numChildren() == 0) return nullptr;
    auto* column = dynamic_cast<IconColumnComp*>(list->getChildAt(0));
    return column ? column->GameItemAComp : nullptr;
}

// update() compares the results with "ready" and "download failed", so those two strings are more
// than output and must change in both places together.
std::string PlaySession::iconState(const GameItemComponent& icon) {
    if (icon.gameId <= 0) return "coming soon";
    // Tested before the overlay, so a failed download is reported as such whatever page the icon's
    // controller is on.
    if (icon.txtProgress && icon.txtProgress->text() == GameItemComponent::kDownloadFailedText)
        return "download failed";
    // An icon whose overlay is absent or hidden has nothing left to unlock or download.
    if (!icon.unlock_level || !icon.unlock_level->visible()) return "ready";
    // Without a controller the page is -1, which ends in "unknown".
    const int page = icon.state_icon_controller ? icon.state_icon_controller->selectedIndex() : -1;
    auto row = icon.GameConfigTempData();
    switch (page) {
        case 0:
            // NeedLevel 5 with NeedVipLevel 2 gives "locked (level 5, VIP 2)"; a VIP level of 0
            // drops that part, and a missing row prints level 0.
            return "locked (level " + std::to_string(row ? row->NeedLevel : 0) +
                   (row && row->NeedVipLevel > 0 ? ", VIP " + std::to_string(row->NeedVipLevel) : "") + ")";
        case 1:
            return "needs download";
        case 2:
            return icon.GameDown && icon.GameDown->isWaitFlag ? "waiting to download" : "downloading";
        default:
            return "unknown";
    }
}

void PlaySession::listGrid(HallView& view) {
    ArrageHallIconController* grid = view.arrageIconsCont();
    uikit::List* list = view.listGame.get();
    if (!grid || !list) {
        say("[lobby] the game list is not built");
        return;
    }
    say("[lobby] the game list: " + std::to_string(grid->pageCount) + " page(s) of " +
        std::to_string(grid->pageSize) + " columns" + (grid->vipBoot() ? " (VIP room)" : ""));
    for (int i = 0; i < list->numChildren(); ++i) {
        auto* column = dynamic_cast<IconColumnComp*>(list->getChildAt(i));
        GameItemComponent* icon = column ? column->GameItemAComp : nullptr;
        // Children that are not icon columns, and columns without this icon, are skipped but still
        // count in the numbering.
        if (!icon) continue;
        const std::string game = icon->gameId > 0 ? gameName(icon->gameId) : "(empty)";
        // With a page size of 4, index 5 prints as page 2, column 6: columns are numbered through
        // all pages. The lower bound of 1 keeps a page size of 0 from dividing by zero.
        say("[lobby]   page " + std::to_string(i / std::max(1, grid->pageSize) + 1) + ", column " +
            std::to_string(i + 1) + ": " + game + ", " + iconState(*icon));
    }
}

// Meant to be called at each look until it returns true. The look that taps the button still
// returns false, as do those during the hiding animation; wheelClosed_ keeps the button from being
// tapped twice.
bool PlaySession::closeWheel() {
    MainScene* scene = lobbyScene();
    AppWindowBase* wheel = scene ? scene->_dailyBonusView.get() : nullptr;
    if (!wheel || !wheel->isShowing()) return true;
    // It closes with its hiding animation.
    if (wheelClosed_) return false;
    say("[lobby] the daily bonus wheel opens");
    uikit::Component* pane = wheel->contentPane();
    wheelClosed_ = tap(pane ? pane->getChild("closeButton") : nullptr, "closes the wheel");
    // The stage is set here because the caller takes false for "wait" and returns without touching
    // it.
    if (!wheelClosed_) stage = Stage::Failed;
    return false;
}

void PlaySession::sayProgress(const GameItemComponent& icon) {
    if (!icon.txtProgress) return;
    // atoi reads the leading digits, so "42%" gives 42, and a text that starts with no number
    // gives 0.
    const int percent = std::atoi(icon.txtProgress->text().c_str());
    // Prints the first value, then steps of at least 25, then anything from 100 up once. After 0,
    // a 24 stays silent and 25 is printed.
    if (percent == shownPercent_ || (percent < 100 && percent - shownPercent_ < 25 && shownPercent_ >= 0))
        return;
    shownPercent_ = percent;
    say("[lobby] downloading " + gameName(icon.gameId) + ": " + std::to_string(percent) + "%");
}

// Each call handles the stage it finds on entry and returns, so a stage set here is first acted on
// at the next call.
void PlaySession::update() {
    MainScene* scene = lobbyScene();
    switch (stage) {
        case Stage::LoginPanel:
            if (!scene || !scene->loginView) return;
            say("[login] the login panel shows");
            stage = playGuest(*scene->loginView) ? Stage::LoggingIn : Stage::Failed;
            return;
        case Stage::LobbyOpening: {
            // The entry's first pop-up waits for the wheel record; the wheel may open with it.
            SlotDailyBonus::DailyBonusNetProxy* wheel = SlotDailyBonus::DailyBonusNetProxy::getProxy();
            // closeWheel() stands last because it taps: it may run only once the lobby is shown
            // and the wheel record, if there is a proxy for it, has arrived.
            if (!lobbyShown(scene) || (wheel && !wheel->luckPanInfoVO) || !closeWheel()) return;
            listGrid(*scene->hallView);
            GameItemComponent* icon = firstIcon(*scene->hallView);
            if (!icon || icon->gameId <= 0) {
                say("[play] the first column shows no game");
                stage = Stage::Failed;
                return;
            }
            // Kept for the later stages: Downloading checks that the first column still shows this
            // game, and Entering and InMachine compare the active scene with this package.
            machineGame_ = icon->gameId;
            machinePackage_ = icon->game_scene_name;
            // Read before the tap, since the tap itself may change what the icon shows.
            const bool ready = iconState(*icon) == "ready";
            if (!tap(icon, "taps " + gameName(icon->gameId))) {
                stage = Stage::Failed;
                return;
            }
            stage = ready ? Stage::Entering : Stage::Downloading;
            return;
        }
        case Stage::Downloading: {
            // The icon is looked up at each call instead of being kept, so a grid rebuilt in the
            // meantime leaves no stale pointer here.
            GameItemComponent* icon = scene && scene->hallView ? firstIcon(*scene->hallView) : nullptr;
            if (!icon || icon->gameId != machineGame_) return;
            sayProgress(*icon);
            const std::string state = iconState(*icon);
            if (state == "download failed") {
                say("[lobby] the download failed");
                stage = Stage::Failed;
            } else if (state == "ready") {
                say("[lobby] " + gameName(machineGame_) + " is downloaded and ready");
                // The first tap only led to the download; entering the machine takes a second one.
                stage =
                    tap(icon, "taps " + gameName(machineGame_) + " again") ? Stage::Entering : Stage::Failed;
            }
            return;
        }
        case Stage::Entering:
            if (engine::Engine::activeSceneName() != machinePackage_) return;
            say("[machine] the scene " + machinePackage_ + " is entered");
            stage = Stage::InMachine;
            return;
        case Stage::InMachine:
            // The player is asked only while the machine's scene is active and neither an exit nor
            // the "not built" message was seen. Otherwise the code below waits for the lobby.
            if (!machineLeft_ && !machineMessage_ && engine::Engine::activeSceneName() == machinePackage_) {
                if (!machine_)
                    machine_ = std::make_unique<MachinePlay>([this](const std::string& line) { say(line); },
                                                             kMachineSpins);
                switch (machine_->update()) {
                    case MachinePlay::Result::Failed:
                        stage = Stage::Failed;
                        return;
                    case MachinePlay::Result::Left:
                        machineLeft_ = true;
                        // Leaves only the inner switch, so the lobby check below runs in the same
                        // call.
                        break;
                    case MachinePlay::Result::Playing:
                        return;
                }
            }
            // The hall scene can be active while its view is still being built or covered by the
            // loading layer, so both conditions are needed.
            if (engine::Engine::activeSceneName() != GameSceneManager::HALL_SCENE || !lobbyShown(scene))
                return;
            if (machine_ && !machineMessage_) {
                say("[machine] " + std::to_string(machine_->settled()) + " spins settled; free spins " +
                    (machine_->freeRoundSeen() ? "played" : "not seen") + ", the gallery bonus " +
                    (machine_->bonusPlayed() ? "played" : "not seen") + ", the jackpot board " +
                    (machine_->jackpotPlayed() ? "played" : "not seen"));
                // Coming back is not enough: the run fails unless the spins settled and the free
                // spins, the gallery and the jackpot board were all seen. A machine that reported
                // itself as not built skips this check.
                if (machine_->settled() < kMachineSpins || !machine_->freeRoundSeen() ||
                    !machine_->bonusPlayed() || !machine_->jackpotPlayed()) {
                    stage = Stage::Failed;
                    return;
                }
            }
            machine_.reset();
            if (!machineMessage_) say("[machine] the machine scene ended");
            say("[lobby] back in the lobby");
            listGrid(*scene->hallView);
            stage = Stage::InLobby;
            return;
        case Stage::InLobby:
            if (!pushSeen_) return;
            say("[player] opens the settings and logs out");
            // Set before the notification goes out, so handlers that run inside the call already
            // find LoggingOut.
            stage = Stage::LoggingOut;
            SendNotification(AppMediator::LOGIN_OUT);
            return;
        case Stage::LoggingOut: {
            UserProxy* user = UserProxy::getProxy();
            // Logout is finished only when the flag is cleared, the login view is back and the
            // user data is gone; until then each call just waits.
            if (AppMediator::LOGIN_OUT_FLAG || !scene || !scene->loginView || (user && user->UserInfo))
                return;
            say("[login] the login panel shows: " + scene->loginView->connectionText());
            say("[logout] the player's data is gone: " + std::string(user && user->UserInfo ? "no" : "yes"));
            stage = Stage::Done;
            return;
        }
        // LoggingIn waits here for the login notification; Done and Failed stay as they are.
        default:
            return;
    }
}
