/*
 * Plays one slot machine by looking at its state on each call and tapping the machine's own
 * controls. update() first lets the windows and games over the reels act, then collects wins, then
 * compares a snapshot with the last one to notice a stall. It presses spin, or at the end the
 * lobby button, only when idle() finds nothing running. A spin counts as settled on the first look
 * that finds the reels at rest after a look that found them turning, so the flags kept between
 * calls matter and update() has to be called steadily.
 */
#include "app/MachinePlay.h"

#include <utility>

#include "core/DigitalFormatTool.h"
#include "engine/Engine.h"
#include "player/UserProxy.h"
#include "slots/engine/SlotBaseScene.h"
#include "slots/engine/SlotBaseView.h"
#include "slots/engine/SlotBottomComp.h"
#include "slots/engine/SlotJackpotWindow.h"
#include "slots/engine/SlotProxy.h"
#include "slots/engine/SlotResult.h"
#include "slots/games/BountyHunter/SlotBounsView.h"
#include "slots/games/BountyHunter/SlotJackpotView.h"
#include "uikit/Button.h"
#include "uikit/Component.h"
#include "uikit/Root.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

namespace {

std::string coins(std::int64_t v) {
    return DigitalFormatTool::DigitalToTakeComma(v);
}

std::int64_t playerCoins() {
    UserProxy* user = UserProxy::getProxy();
    return user && user->UserInfo ? user->UserInfo->points : 0;
}

// The first direct child of the main view of type T.
template <class T>
T* gameOver(SlotBaseScene& scene) {
    uikit::Component* main = scene.view ? scene.view->mainView : nullptr;
    if (!main) return nullptr;
    for (int i = 0; i < main->numChildren(); ++i)
        if (auto* game = dynamic_cast<T*>(main->getChildAt(i))) return game;
    return nullptr;
}

// An object counts only when its own flag is on and it hangs in the stage tree; null counts as not
// shown, so callers pass lookups in unchecked.
bool shown(const uikit::Object* o) {
    return o && o->visible() && o->onStage();
}

// Tier 0, which reportSettle() uses when there is no overlay to ask, falls through to the plain "a
// win".
const char* tierName(int tier) {
    switch (tier) {
        case 1:
            return "a fine win";
        case 2:
            return "a big win";
        case 3:
            return "a huge win";
        case 4:
            return "a mega win";
        case 5:
            return "five of a kind";
        default:
            return "a win";
    }
}

// Levels count from 1: level 1 gives "Epic", level 4 "Minor", and 0 or 5 gives "unknown". An
// item's jType counts from 0, so playJackpot() adds 1 to it.
const char* levelName(int level) {
    static const char* const names[] = {"Epic", "Mega", "Medium", "Minor"};
    return level >= 1 && level <= 4 ? names[level - 1] : "unknown";
}

// Once nothing has moved for this many frames, the machine is taken as stuck.
constexpr int kStuckFrames = 60 * 120;

}  // namespace

MachinePlay::MachinePlay(std::function<void(const std::string&)> say, int spins)
    : say_(std::move(say)), spins_(spins) {}

// The line is said before the click, so the output shows the attempt even when it is refused. Only
// accepted taps raise taps_, which is part of the progress snapshot and so restarts the stall
// count.
bool MachinePlay::tap(uikit::Object* target, const std::string& what) {
    say_("[player] " + what);
    if (target && uikit::Root::inst()->click(target)) {
        ++taps_;
        return true;
    }
    say_("[play] that cannot be tapped");
    return false;
}

// The other methods dereference scene.view and its bottomcomp without a check because a scene gets
// past here only when both exist.
SlotBaseScene* MachinePlay::readyScene() const {
    auto* scene = engine::Engine::FindObjectOfType<SlotBaseScene>();
    if (!scene || !scene->view || !scene->view->bottomcomp || !scene->resultvo()) return nullptr;
    return scene;
}

bool MachinePlay::idle(SlotBaseScene& scene) const {
    SlotBaseView& view = *scene.view;
    // Free spins and respins count as busy even between two turns of the reels, so the player
    // never presses spin during them.
    if (view.isScoll() || view.isFree || view.isRespin) return false;
    // The machine opens with its transition (a jackpot machine then offers its bets).
    if (view.showTransition && view.showTransition->playing()) return false;
    // The base classes are tested here, so a bonus or jackpot view that playGames() has no moves
    // for still keeps the spin button from being pressed.
    if (gameOver<SlotBaseBounsView>(scene) || gameOver<SlotBaseJackpotView>(scene)) return false;
    if (view.result && shown(view.result)) return false;
    SlotProxy* slot = SlotProxy::getProxy();
    if (slot && slot->pasue) return false;
    return uikit::Root::inst()->canReceiveInput(view.bottomcomp->btn_spin);
}

void MachinePlay::reportSettle(SlotBaseScene& scene) {
    ++settled_;
    const SlotsGameResultVO* result = scene.resultvo() ? &*scene.resultvo() : nullptr;
    std::string line = "[machine] spin " + std::to_string(settled_) + " settles";
    if (result && result->winPoints > 0) {
        const std::int64_t bet = SlotProxy::getProxy() ? SlotProxy::getProxy()->nowBet : 0;
        // The tier of the whole spin's win (a feature's first stage carries none of it).
        SlotsGameVO whole = result->slotsGame ? *result->slotsGame : SlotsGameVO{};
        // whole is a copy, so writing the spin's total into it leaves the scene's own result as it
        // was.
        whole.winPoints = result->winPoints;
        const int tier = scene.view->result ? scene.view->result->chenkWintimes(bet, whole) : 0;
        line += ": " + std::string(tierName(tier)) + " of " + coins(result->winPoints);
    } else {
        line += ": no win";
    }
    if (result && result->isFree && result->freeTimes > 0)
        line += ", " + std::to_string(result->freeTimes) + " free spin(s) left";
    say_(line + "; coins " + coins(playerCoins()));
}

// Makes at most one accepted click per call: the panel's button first, the total's button only if
// the first is not shown or refuses. The clicks bypass tap(), so a refusal is no failure and is
// simply tried again at the next look.
void MachinePlay::collectWins(SlotBaseScene& scene) {
    SlotResult* overlay = scene.view->result;
    if (!overlay || !shown(overlay)) return;
    uikit::Component* panel = overlay->newWin;
    uikit::Object* collect = panel ? panel->getChild("btn_collent") : nullptr;
    if (shown(collect) && uikit::Root::inst()->click(collect))
        say_("[player] collects the win");
    else if (shown(overlay->btn_collect) && uikit::Root::inst()->click(overlay->btn_collect))
        say_("[player] collects the total");
}

bool MachinePlay::playGallery(SlotBaseScene& scene) {
    auto* gallery = gameOver<SlotBountyHunter::SlotBounsView>(scene);
    if (!gallery) {
        // Forgetting the old view makes the next gallery count as new, even if it is allocated at
        // the same address.
        gallery_ = nullptr;
        return false;
    }
    if (gallery_ != gallery) {
        gallery_ = gallery;
        galleryStarted_ = false;
        // -1 means no total seen yet, which keeps the first look after the start from printing a
        // "won so far" line.
        galleryShown_ = -1;
        bonus_ = true;
        say_("[bonus] the shooting gallery opens: " + std::to_string(gallery->robber) + " robber(s), " +
             std::to_string(gallery->hearts) + " li" + (gallery->hearts == 1 ? "fe" : "ves"));
    }
    if (!galleryStarted_) {
        uikit::Component* help = gallery->getChild<uikit::Component>("help");
        uikit::Object* start = help ? help->getChild("ben_statrt") : nullptr;
        // The start button may not be up yet; returning true keeps the reels untouched while
        // waiting for it.
        if (!shown(start)) return true;
        galleryStarted_ = tap(start, "taps the start button");
        failed_ = !galleryStarted_;
        return true;
    }
    if (gallery->totalGet != galleryShown_ && galleryShown_ >= 0)
        say_("[bonus] won so far: " + coins(gallery->totalGet) + ", robbers left " +
             std::to_string(gallery->robber) + ", lives " + std::to_string(gallery->hearts));
    galleryShown_ = gallery->totalGet;
    // No shot is tried while the gallery is paused or the gun cools down, since a refused tap
    // would end the run as failed.
    if (gallery->ispasue || gallery->shootcd > 0) return true;
    for (SlotBountyHunter::BounsRoleItemComp* figure : gallery->showRolelist) {
        if (!figure || !shown(figure) || !figure->isrobber()) continue;
        failed_ = !tap(figure, "shoots a robber carrying " + coins(figure->hasmoney));
        // One shot per look; the cooldown and the list of figures are read afresh before the next.
        break;
    }
    return true;
}

bool MachinePlay::playJackpot(SlotBaseScene& scene) {
    auto* board = gameOver<SlotBountyHunter::SlotJackpotView>(scene);
    if (!board) {
        board_ = nullptr;
        return false;
    }
    if (board_ != board) {
        board_ = board;
        picks_ = 0;
        jackpot_ = true;
        say_("[jackpot] the jackpot board opens");
    }
    if (!board->canopen) return true;
    for (SlotBountyHunter::JackpotChestItemComp* item : board->chestlist) {
        // Opened items are passed over, so the picks go through chestlist in order, one for each
        // look at which the board can be opened.
        if (!item || item->isOpen()) continue;
        ++picks_;
        failed_ = !tap(item, "opens item " + std::to_string(picks_));
        if (!failed_ && item->isOpen()) say_(std::string("[jackpot] it shows ") + levelName(item->jType + 1));
        break;
    }
    if (board->openindex >= static_cast<int>(board->rewardOrder.size()) && board->jfishresultvo)
        say_(std::string("[jackpot] three of a kind: the ") + levelName(board->selectType) + " jackpot, " +
             coins(board->jfishresultvo->rewardPoint));
    return true;
}

// The window is looked for among the root's direct children, not in the machine's main view where
// gameOver() searches.
bool MachinePlay::chooseBet() {
    uikit::Root* root = uikit::Root::inst();
    SlotJackpotWindow* window = nullptr;
    for (int i = 0; i < root->numChildren() && !window; ++i)
        window = dynamic_cast<SlotJackpotWindow*>(root->getChildAt(i));
    if (!window || !window->isShowing()) return false;
    std::string offers;
    for (uikit::Button* bet : {window->btn1, window->btn2, window->btn3, window->btn4})
        if (bet && bet->enabled()) offers += (offers.empty() ? "" : ", ") + bet->title();
    say_("[machine] the bet window offers " + (offers.empty() ? std::string("nothing") : offers));
    // The second bet is the first that plays for the jackpots.
    failed_ = !tap(window->btn2, "chooses the jackpot bet");
    return true;
}

// The order matters: an open bet window hides both games from this look, and an open gallery hides
// the board. A method that is not reached keeps its remembered view.
bool MachinePlay::playGames(SlotBaseScene& scene) {
    return chooseBet() || playGallery(scene) || playJackpot(scene);
}

// Fields of a game that is not up keep their defaults, so its opening or closing usually shows as
// a change too.
MachinePlay::Progress MachinePlay::progressOf(SlotBaseScene& scene) const {
    Progress p;
    SlotBaseView& view = *scene.view;
    p.moving = view.isMove;
    p.spinning = view.isScoll();
    p.taps = taps_;
    p.coins = playerCoins();
    if (auto* gallery = gameOver<SlotBountyHunter::SlotBounsView>(scene)) {
        p.galleryWon = gallery->totalGet;
        p.galleryLives = gallery->hearts;
        p.galleryOnShow = gallery->showRolelist.size();
    }
    if (auto* board = gameOver<SlotBountyHunter::SlotJackpotView>(scene)) p.boardPicks = board->openindex;
    p.overlay = view.result && shown(view.result);
    return p;
}

MachinePlay::Result MachinePlay::update() {
    SlotBaseScene* scene = readyScene();
    // A scene that is not ready means loading before the lobby button was pressed, and a finished
    // exit after it.
    if (!scene) return leaving_ ? Result::Left : Result::Playing;
    if (!entered_) {
        entered_ = true;
        say_("[machine] the reels show the last result; coins " + coins(playerCoins()));
    }
    if (leaving_) return Result::Playing;
    SlotBaseView& view = *scene->view;
    // inFree_ follows the current round so that its start and end are each said once; freeRound_
    // stays set for the final report.
    if (view.isFree && !inFree_) {
        inFree_ = freeRound_ = true;
        say_("[machine] the free spins begin");
    } else if (!view.isFree && inFree_) {
        inFree_ = false;
        say_("[machine] the free spins end");
    }
    const bool game = playGames(*scene);
    // The play methods return whether a game is up, not whether the tap worked, so failed_ has to
    // be read right after them.
    if (failed_) return Result::Failed;
    collectWins(*scene);
    // Anything that moves on screen or in the games counts as progress.
    const Progress now = progressOf(*scene);
    // The limit is 60 * 120 = 7200, so the 7201st look in a row without a change fails. Reels that
    // turn forever are caught as well, because their snapshot stays the same.
    if (now != progress_) {
        progress_ = now;
        idleFrames_ = 0;
    } else if (++idleFrames_ > kStuckFrames) {
        say_("[play] the machine stopped moving");
        return Result::Failed;
    }
    if (view.isScoll()) {
        spinning_ = true;
        return Result::Playing;
    }
    if (spinning_) {
        spinning_ = false;
        reportSettle(*scene);
    }
    if (game || !idle(*scene)) return Result::Playing;
    // Free spins raise settled_ too, so the count can pass spins_ before the machine is idle and
    // the player leaves.
    if (settled_ < spins_) {
        const std::int64_t bet = SlotProxy::getProxy() ? SlotProxy::getProxy()->nowBet : 0;
        if (!tap(view.bottomcomp->btn_spin, "presses spin (bet " + coins(bet) + ")")) return Result::Failed;
        return Result::Playing;
    }
    uikit::Component* top = view.mainView ? view.mainView->getChild<uikit::Component>("top") : nullptr;
    if (!tap(top ? top->getChild("btnlobby") : nullptr, "presses the lobby button")) return Result::Failed;
    // Set only after an accepted tap; from then on update() taps nothing and waits for the scene
    // to go.
    leaving_ = true;
    return Result::Playing;
}
