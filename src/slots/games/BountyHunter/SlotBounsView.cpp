/*
 * Runs a timed shooting gallery and reports its total to the game server. refvo loads the values
 * and lives, the start button lifts the pause, and from then on onUpdate counts down, brings
 * figures up and lets them act, while itemclick resolves the player's shots. Figures move between
 * rolelist (free) and showRolelist (on show). Both paths end in complete, which freezes play and
 * leads through showWin to close. The flags started_, ended_, winShown_ and committed_ let the
 * start, the end, the total and the commit happen once each.
 */
#include "slots/games/BountyHunter/SlotBounsView.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/NumberUtil.h"
#include "core/Saturating.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "net/NetConst.h"
#include "script/Binding.h"
#include "slots/engine/SlotBaseScene.h"
#include "slots/engine/SlotBaseView.h"
#include "slots/engine/SlotBgComp.h"
#include "slots/engine/SlotProxy.h"
#include "slots/engine/SlotResult.h"
#include "slots/engine/SlotTime.h"
#include "ui/EffectUtil.h"
#include "uikit/Controller.h"
#include "uikit/EventListener.h"
#include "uikit/Graph.h"
#include "uikit/Image.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

namespace SlotBountyHunter {

namespace {

constexpr const char* kLifeLost = "mp3_deductlife";
// Seconds between two shots. onUpdate fills the gun picture with 1 - shootcd, which runs from
// empty to full only because this is 1.
constexpr float kReload = 1;

// Returns void so that a caller can log and leave in one return statement.
void missing(const std::string& who, const std::string& what) {
    engine::Debug::LogWarning(who + ": no " + what + " in the package");
}

// Searches depth first: a child is compared before its own descendants, and those before the next
// sibling. The starting object itself is not compared; a null one gives null.
engine::GameObject* findNamed(engine::GameObject* go, std::string_view name) {
    if (!go) return nullptr;
    for (engine::Transform* child : go->transform()->children()) {
        engine::GameObject* c = child->gameObject();
        if (c->name() == name) return c;
        if (engine::GameObject* deeper = findNamed(c, name)) return deeper;
    }
    return nullptr;
}

// The value passes through a double, which holds whole numbers exactly up to 2^53.
std::string coinsText(std::int64_t v) {
    return NumberUtil::GroupedFormat(static_cast<double>(v));
}

}  // namespace

// --- a figure ---

void BounsRoleItemComp::onConstruct() {
    uikit::Component::onConstruct();
    auto* role = getChild<uikit::Component>("role");
    // Both pointers stay null here, and the other methods test them before use, so the figure
    // still keeps its clock and its value.
    if (!role) return missing("BounsRoleItemComp", "child 'role'");
    role_c1 = role->getController("role_c1");
    shoot = role->getTransition("shoot");
    if (!role_c1) missing("BounsRoleItemComp", "controller 'role.role_c1'");
    if (!shoot) missing("BounsRoleItemComp", "transition 'role.shoot'");
}

// The bound must be at least 1, because the distribution needs a range whose end is not below its
// start. Drawing from the view's generator makes one seed fix the figures' times along with their
// order.
int BounsRoleItemComp::draw(int bound) {
    return std::uniform_int_distribution<int>(0, bound - 1)(radom ? *radom : own_);
}

void BounsRoleItemComp::show(std::int64_t value) {
    setTouchable(true);
    hasmoney = value;
    if (role_c1) role_c1->setSelectedIndex(value > 0 ? 1 : 0);
    // Milliseconds turned to seconds: a draw of 1500 gives a robber 2.5 s and an innocent 3.5 s.
    shotTime = static_cast<float>(draw(3000)) / 1000 + (value > 0 ? 1.f : 2.f);
}

bool BounsRoleItemComp::updata(float seconds) {
    if (!visible() || shotTime <= 0) return false;
    shotTime -= seconds;
    if (shotTime > 0) return false;
    // playShoot sets a new time, so a robber comes due again and again until it is shot. An
    // innocent's clock stays at or below 0, which stops it from reporting twice; the view then
    // retires it.
    if (isrobber()) playShoot();
    return true;
}

void BounsRoleItemComp::playShoot() {
    if (role_c1) role_c1->setSelectedIndex(1);
    if (shoot) shoot->play();
    shotTime = static_cast<float>(draw(1000)) / 1000 + 1;
}

// The page shown outranks the value. playShoot turns to page 1, so a figure made to fire counts as
// a robber until the next show, even with a hasmoney of 0.
bool BounsRoleItemComp::isrobber() const {
    // Without its controller the figure still knows what it carries.
    return role_c1 ? role_c1->selectedIndex() == 1 : hasmoney > 0;
}

// --- the aim ---

void BounsAimItemComp::onConstruct() {
    uikit::Component::onConstruct();
    auto* role = getChild<uikit::Component>("role");
    if (!role) return missing("BounsAimItemComp", "child 'role'");
    item_c1 = role->getController("item_c1");
    shoot = role->getTransition("shoot");
}

// --- the gallery ---

void SlotBounsView::onConstruct() {
    SlotBaseBounsView::onConstruct();
    const std::string who = "SlotBounsView";
    bg = getChild<uikit::Component>("bg");
    if (bg) {
        bg->onClick.add({this, &SlotBounsView::itemclick});
        // A missing window only makes the gallery smaller. The others keep their own number k,
        // which popUp needs to find the matching pop-up transition.
        for (int k = 1; k <= kWindows; ++k) {
            auto* figure = bg->getChild<BounsRoleItemComp>("role" + std::to_string(k));
            if (!figure) {
                missing(who, "figure 'bg.role" + std::to_string(k) + "'");
                continue;
            }
            figure->index = k;
            // The figure borrows the view's generator by address, so it must not draw after the
            // view is gone.
            figure->radom = &radom;
            // A tap anywhere on a figure lands on the figure itself.
            for (uikit::Object* part : figure->children())
                part->setTouchable(false);
            figure->setVisible(false);
            rolelist.push_back(figure);
        }
        holes = bg->getChild<uikit::Graph>("holes");
        beshoot = bg->getChild<uikit::Component>("beshoot");
    } else {
        missing(who, "background 'bg'");
    }
    if (!holes) missing(who, "graph 'bg.holes'");
    // The hole is drawn where the player last tapped; were it touchable, it could catch the next
    // tap there.
    if (holes) holes->setTouchable(false);
    if (beshoot) {
        txt_cions = dynamic_cast<uikit::TextField*>(beshoot->getChildByPath("icon.txt_cions"));
        heart = beshoot->getTransition("heart");
        addMoney = beshoot->getTransition("addMoney");
        // The marker shows over a window and must not take the next figure's taps.
        beshoot->setTouchable(false);
        beshoot->setVisible(false);
    } else {
        missing(who, "hit marker 'bg.beshoot'");
    }

    txtRobber = getChild<uikit::TextField>("txtRobber");
    txtCoins = dynamic_cast<uikit::TextField*>(getChildByPath("coins.txt.txt_cions"));
    heartsComp = getChild<uikit::Component>("hearts");
    heartController = heartsComp ? heartsComp->getController("c1") : nullptr;
    qiang = getChild<uikit::Image>("qiang");
    bgComp = getChild<SlotBgComp>("bgcomp");
    if (!txtRobber) missing(who, "text 'txtRobber'");
    if (!txtCoins) missing(who, "text 'coins.txt.txt_cions'");
    if (!heartsComp) missing(who, "lives display 'hearts'");

    showTransition = getTransition("show");
    hideTransition = getTransition("hide");
    shootTransition = getTransition("shoot");
    shake = getTransition("shake");
    hidehelpTransition = getTransition("hidehelp");
    if (showTransition) showTransition->play();

    // The gallery stands still until hidehelpEnd, so neither the clocks nor taps do anything while
    // the help panel is up.
    ispasue = true;
    auto* help = getChild<uikit::Component>("help");
    uikit::Object* start = help ? help->getChild("ben_statrt") : nullptr;
    // Kept for refvo, which ends the bonus at once without a start button, since nothing else
    // would lift the pause.
    hasStart_ = start != nullptr;
    if (start)
        start->onClick.add({this, &SlotBounsView::startClick});
    else
        missing(who, "start button 'help.ben_statrt'");
    setFrameUpdates(true);
}

int SlotBounsView::draw(int bound) {
    return std::uniform_int_distribution<int>(0, bound - 1)(radom);
}

void SlotBounsView::playSound(const char* name) {
    if (SlotBaseScene* scene = parentScene.get()) scene->playEffectSound(name);
}

void SlotBounsView::showRobbers() {
    if (txtRobber) txtRobber->setText("X" + std::to_string(robber));
}

void SlotBounsView::refvo(const ParamVO& bag, std::optional<SlotsGameResultVO> result) {
    SlotBaseBounsView::refvo(bag, std::move(result));
    hasBag_ = true;
    herolist = bag.longValues;
    // An empty list or a negative count becomes 0 lives.
    hearts = bag.intValues.empty() ? 0 : std::max(0, bag.intValues.front());
    // Only values above 0 are robbers: {0, 500, 0, 200} gives 2. The count must match the test in
    // BounsRoleItemComp::show, as the game is won when it reaches 0.
    robber = static_cast<int>(
        std::count_if(herolist.begin(), herolist.end(), [](std::int64_t v) { return v > 0; }));
    totalGet = 0;
    showRobbers();
    if (txtCoins) txtCoins->setText("0");
    if (heartController) heartController->setSelectedIndex(hearts);
    // The first figure waits 1 to just under 3 s of running time; a draw of 1500 gives 2.5 s.
    showcd = static_cast<float>(draw(2000)) / 1000 + 1;
    if (rolelist.empty() || !hasStart_) {
        // A gallery without figures or without its start button would never end.
        engine::Debug::LogError(std::string("SlotBounsView: the package gives the gallery ") +
                                (rolelist.empty() ? "no figures" : "no start button") +
                                "; the bonus ends with nothing won");
        // hasBag_ is already set, so close still commits the 0.
        return endUnplayed();
    }
    if (hearts <= 0)
        engine::Debug::LogWarning(
            "SlotBounsView: the bonus gives no lives; the gallery ends as soon as it runs");
    if (robber <= 0)
        engine::Debug::LogWarning(
            "SlotBounsView: the bonus has no robber; the gallery ends as soon as it runs");
}

// Goes straight to showWin, because complete does nothing more than freeze a gallery that is
// already paused. Setting ended_ keeps a start tap from setting it running afterwards.
void SlotBounsView::endUnplayed() {
    ended_ = true;
    ispasue = true;
    totalGet = 0;
    showWin();
}

void SlotBounsView::startClick() {
    // A second tap while the help panel is still leaving would otherwise play its transition
    // again.
    if (started_) return;
    started_ = true;
    if (hidehelpTransition)
        hidehelpTransition->play({this, &SlotBounsView::hidehelpEnd});
    else
        hidehelpEnd();
}

void SlotBounsView::hidehelpEnd() {
    // The panel is done with: taps go to the gallery behind it.
    if (auto* help = getChild<uikit::Component>("help")) help->setVisible(false);
    // The bonus may have ended before the panel was gone; it must not run again then.
    if (!ended_) ispasue = false;
}

void SlotBounsView::onUpdate() {
    if (ispasue) return;
    // Unscaled time keeps the gallery's pace independent of the engine's time scale.
    const float dt = engine::Time::unscaledDeltaTime();
    showcd -= dt;
    shootcd -= dt;
    // Nothing to shoot: there is no game to play.
    if (robber <= 0) return complete();
    // With no free window or no value left, popUp leaves showcd at or below 0, so it is tried
    // again each frame and a freed window is filled without a further wait.
    if (showcd <= 0) popUp();
    // A shootcd of 0.25 shows the gun three quarters loaded; at 0 or below it is full.
    if (qiang) qiang->setFillAmount(shootcd > 0 ? 1 - shootcd : 1);
    if (hearts > 0) {
        // retire erases from showRolelist, which would invalidate a loop over the list itself. The
        // copy is walked instead, and a figure that has left the list in the meantime is skipped.
        const std::vector<BounsRoleItemComp*> onShow = showRolelist;
        for (BounsRoleItemComp* figure : onShow) {
            if (std::find(showRolelist.begin(), showRolelist.end(), figure) == showRolelist.end()) continue;
            if (!figure->updata(dt)) continue;
            // An innocent whose time is up leaves at no cost. A robber stays in its window,
            // already reloading, and takes a life for each shot.
            if (!figure->isrobber()) {
                retire(figure);
                continue;
            }
            playSound("mp3_robber");
            if (shootTransition) shootTransition->play();
            if (shake) shake->play();
            loseLife();
            // With one life left and two robbers due in the same frame, only the first one fires;
            // going on would take hearts below 0.
            if (hearts <= 0) break;
        }
    }
    // Also catches a bag that came with no lives, in the first running frame.
    if (hearts <= 0) complete();
}

void SlotBounsView::popUp() {
    if (rolelist.empty() || herolist.empty()) return;
    // The window is random, but the values are used in the order of the bag. The early return
    // above guarantees draw a bound of at least 1.
    const auto at = rolelist.begin() + draw(static_cast<int>(rolelist.size()));
    BounsRoleItemComp* figure = *at;
    rolelist.erase(at);
    showRolelist.push_back(figure);
    // Hidden while show sets its page and clock, so the previous occupant's look is not seen.
    figure->setVisible(false);
    figure->show(herolist.front());
    herolist.erase(herolist.begin());
    // The pop-up brings it into view; a figure without one simply appears.
    figure->setVisible(true);
    if (uikit::Transition* popup = bg ? bg->getTransition("t" + std::to_string(figure->index)) : nullptr)
        popup->play();
    // The next figure follows after 0.5 to just under 2.5 s; a draw of 700 gives 1.2 s.
    showcd = static_cast<float>(draw(2000)) / 1000 + 0.5f;
}

void SlotBounsView::retire(BounsRoleItemComp* figure) {
    figure->setVisible(false);
    figure->setTouchable(false);
    showRolelist.erase(std::remove(showRolelist.begin(), showRolelist.end(), figure), showRolelist.end());
    // The test keeps a figure from being listed twice, which would let popUp put it on show while
    // it already is. beShoot is open to scripts, so a figure may arrive here that was not on show.
    if (std::find(rolelist.begin(), rolelist.end(), figure) == rolelist.end()) rolelist.push_back(figure);
}

// Must be called with at least one life left. The display is picked by the count before it drops:
// with 3 lives, h3 turns to its lost page and 2 remain.
void SlotBounsView::loseLife() {
    if (auto* life =
            heartsComp ? heartsComp->getChild<uikit::Component>("h" + std::to_string(hearts)) : nullptr)
        if (uikit::Controller* c1 = life->getController("c1")) c1->setSelectedIndex(1);
    playSound(kLifeLost);
    --hearts;
}

// Climbs from the tapped object towards the background and lets the first figure met decide. One
// that has already been retired gives null, so the tap counts as a miss.
BounsRoleItemComp* SlotBounsView::figureAt(uikit::Object* tapped) const {
    for (uikit::Object* o = tapped; o && o != bg; o = o->parent())
        if (auto* figure = dynamic_cast<BounsRoleItemComp*>(o))
            return std::find(showRolelist.begin(), showRolelist.end(), figure) != showRolelist.end()
                       ? figure
                       : nullptr;
    return nullptr;
}

void SlotBounsView::itemclick(uikit::EventContext& event) {
    // A tap during the reload is dropped, not queued.
    if (ispasue || shootcd > 0) return;
    // A miss costs no life, but it goes through the same effects and reload as a hit.
    if (BounsRoleItemComp* figure = figureAt(event.initiator)) {
        if (figure->isrobber()) {
            totalGet = saturating::add(totalGet, figure->hasmoney);
            if (txtCoins) txtCoins->setText(coinsText(totalGet));
            --robber;
            showRobbers();
            // complete only schedules the total, so the last figure still gets its hit marker from
            // beShoot below.
            if (robber <= 0) complete();
        } else {
            if (hearts > 0) loseLife();
            if (hearts <= 0) complete();
        }
        beShoot(figure);
    }
    if (holes) {
        // Clears the previous shot's effect first, so effects do not pile up on the one graph.
        holes->clearNativeObject(true);
        if (engine::GameObject* hole =
                EffectUtil::addOwnedPrefab(holes, SlotProxy::currentPackage(), "pf_jiuping_posui"))
            if (engine::GameObject* glass = findNamed(hole, "P_pingposui")) glass->SetActive(false);
    }
    if (shake) shake->play();
    itemClick();
    if (holes && bg) {
        // The tap comes in root coordinates, while the graph is placed within the background.
        const uikit::Vec2 at = bg->rootToLocal({event.inputEvent.x, event.inputEvent.y});
        holes->setXY(at.x, at.y + 30);
    }
    shootcd = kReload;
}

void SlotBounsView::beShoot(BounsRoleItemComp* figure) {
    if (!figure) return;
    if (beshoot) {
        // Marker and figure are both children of the background, so the position carries over
        // unchanged.
        beshoot->setXY(figure->x(), figure->y());
        beshoot->setVisible(true);
        // Both transitions belong to the one marker. One left over from the last shot is stopped,
        // so that it does not run on beneath the new mark.
        for (uikit::Transition* t : {addMoney, heart})
            if (t && t->playing()) t->stop(false, false);
        // A figure worth coins shows its amount; any other shows the lost life. With no transition
        // to play, the marker is hidden again at once.
        uikit::Transition* mark = heart;
        if (figure->hasmoney > 0) {
            if (txt_cions) txt_cions->setText(coinsText(figure->hasmoney));
            mark = addMoney;
        }
        if (mark)
            mark->play({this, &SlotBounsView::shootComp});
        else
            shootComp();
    }
    // Done even without a marker, or the figure would stay on show and could be shot again.
    retire(figure);
}

void SlotBounsView::shootComp() {
    if (beshoot) beshoot->setVisible(false);
}

void SlotBounsView::complete() {
    // The sound and the total are started once, by the first call while the gallery runs. A later
    // call merely freezes it again.
    if (!ispasue && !ended_) {
        ended_ = true;
        float length = 0;
        // No lives left sounds as a defeat, yet totalGet is not cleared: the coins won so far are
        // still shown and committed.
        if (SlotBaseScene* scene = parentScene.get())
            length = scene->playEffectSound(hearts <= 0 ? "mp3_fail" : "mp3_victory");
        // The total waits for the sound to end. Without the timers it follows at once, so the
        // bonus cannot get stuck here.
        if (SlotTime* timers = SlotTime::instance())
            timers->DelayedCall(length, {this, &SlotBounsView::showWin}, true);
        else
            showWin();
    }
    ispasue = true;
    shootcd = kReload;
}

void SlotBounsView::showWin() {
    if (winShown_) return;
    winShown_ = true;
    SlotBaseScene* scene = parentScene.get();
    SlotResult* overlay = scene && scene->view ? scene->view->result : nullptr;
    // The overlay calls hide when it is done. A total of 0, or a scene without an overlay, hides
    // the view directly.
    if (totalGet > 0 && overlay) return (void)overlay->showWin(totalGet, {this, &SlotBounsView::hide});
    if (totalGet > 0)
        engine::Debug::LogWarning("SlotBounsView.showWin: no result overlay; the total is not shown");
    hide();
}

void SlotBounsView::changeSize(float width, float height) {
    SlotBaseBounsView::changeSize(width, height);
    if (bgComp) bgComp->initColor(1366, 0, 0, 0);
}

void SlotBounsView::close() {
    // The total must not be sent twice, however often close is reached.
    if (committed_) return;
    committed_ = true;
    SlotBaseScene* scene = parentScene.get();
    SlotBaseView* view = scene ? scene->view.get() : nullptr;
    if (!hasBag_) {
        // No bonus was handed over, so there is nothing to commit: the machine goes on at once.
        engine::Debug::LogWarning("SlotBounsView.close: the view had no bonus; nothing is committed");
        return SlotBaseBounsView::close();
    }
    ParamVO commit;
    // A total of 0 is committed as well, since the server's reply is what hands play back.
    commit.longValues = {totalGet};
    bool handBack = false;
    if (!view) {
        engine::Debug::LogWarning("SlotBounsView.close: no machine view; the total is not committed");
    } else if (!view->sendMessage(NetConst::Slots_Commit_BOUNS, commit)) {
        const std::string claim = "the commit of " + std::to_string(totalGet) + " was not sent";
        // sendMessage failed, so no reply will come for this commit. The connection is renewed
        // only when the scene has both an address and a port to connect to.
        if (!scene->server.ip.empty() && scene->server.tport > 0) {
            engine::Debug::LogWarning("SlotBounsView.close: " + claim +
                                      "; connecting again: the login brings back the bonus the "
                                      "server still holds, or settles the spin on its result");
            scene->connectedToServer();
        } else {
            // Nothing would ever answer: the machine goes on with the bonus's own result.
            engine::Debug::LogError("SlotBounsView.close: " + claim +
                                    " and there is no game server to connect to; play goes back to "
                                    "the machine without it");
            handBack = true;
        }
    }
    // The gallery took over the music, so the machine's own is started again on every path that
    // had a bag and has a view.
    if (view) view->playBgSound();
    removeFromParent();
    // Set only where a view was found, and the view came from the scene, so both pointers are
    // valid here.
    if (handBack) {
        // The result that came with the bonus is applied when there is one; otherwise the view is
        // just told that the side game is over.
        if (bresultvo)
            scene->commitBounsResult(*bresultvo);
        else
            view->otherGameEnd();
    }
    // Comes last, because bresultvo is a member and is still read above.
    dispose();
}

// --- scripts ---

void BounsRoleItemComp::scriptBind(script::Binder<BounsRoleItemComp>& b) {
    b.name("SlotBountyHunter.BounsRoleItemComp")
        .base<uikit::Component>()
        .field("index", &BounsRoleItemComp::index)
        .field("role_c1", &BounsRoleItemComp::role_c1)
        .field("shoot", &BounsRoleItemComp::shoot)
        .field("shotTime", &BounsRoleItemComp::shotTime)
        .field("hasmoney", &BounsRoleItemComp::hasmoney)
        .method("show", &BounsRoleItemComp::show)
        .method("updata", &BounsRoleItemComp::updata)
        .method("playShoot", &BounsRoleItemComp::playShoot)
        .method("isrobber", &BounsRoleItemComp::isrobber);
}

void BounsAimItemComp::scriptBind(script::Binder<BounsAimItemComp>& b) {
    b.name("SlotBountyHunter.BounsAimItemComp")
        .base<uikit::Component>()
        .field("item_c1", &BounsAimItemComp::item_c1)
        .field("shoot", &BounsAimItemComp::shoot);
}

// Scripts get the play state and the parts. The generator and the once-only flags are left out, so
// setting ispasue from a script does not undo an end that ended_ has recorded.
void SlotBounsView::scriptBind(script::Binder<SlotBounsView>& b) {
    b.name("SlotBountyHunter.SlotBounsView")
        .base<SlotBaseBounsView>()
        .field("rolelist", &SlotBounsView::rolelist)
        .field("showRolelist", &SlotBounsView::showRolelist)
        .field("herolist", &SlotBounsView::herolist)
        .field("hearts", &SlotBounsView::hearts)
        .field("robber", &SlotBounsView::robber)
        .field("totalGet", &SlotBounsView::totalGet)
        .field("showcd", &SlotBounsView::showcd)
        .field("shootcd", &SlotBounsView::shootcd)
        .field("ispasue", &SlotBounsView::ispasue)
        .field("bg", &SlotBounsView::bg)
        .field("txtRobber", &SlotBounsView::txtRobber)
        .field("txtCoins", &SlotBounsView::txtCoins)
        .field("heartsComp", &SlotBounsView::heartsComp)
        .field("heartController", &SlotBounsView::heartController)
        .field("qiang", &SlotBounsView::qiang)
        .field("beshoot", &SlotBounsView::beshoot)
        .field("txt_cions", &SlotBounsView::txt_cions)
        .field("heart", &SlotBounsView::heart)
        .field("addMoney", &SlotBounsView::addMoney)
        .field("showTransition", &SlotBounsView::showTransition)
        .field("shootTransition", &SlotBounsView::shootTransition)
        .field("shake", &SlotBounsView::shake)
        .field("hidehelpTransition", &SlotBounsView::hidehelpTransition)
        .field("holes", &SlotBounsView::holes)
        .field("bgComp", &SlotBounsView::bgComp)
        .method("startClick", &SlotBounsView::startClick)
        .method("complete", &SlotBounsView::complete)
        .method("beShoot", &SlotBounsView::beShoot)
        .method("shootComp", &SlotBounsView::shootComp);
}

}  // namespace SlotBountyHunter

SCRIPT_GLOBAL_CLASS(SlotBountyHunter::BounsRoleItemComp);
SCRIPT_GLOBAL_CLASS(SlotBountyHunter::BounsAimItemComp);
SCRIPT_GLOBAL_CLASS(SlotBountyHunter::SlotBounsView);
