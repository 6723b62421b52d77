/*
 * Runs a slot machine scene from its start to the return to the lobby. CSStart copies the player's
 * server, fills the shared slot state, registers the mediator and connects; init then loads the UI
 * package and the filler pool, and initui, one second later, builds the view. The current result
 * is the state the rest turns on: replies are stored through setResultvo and then shown at rest,
 * played by the reels or handed to a bonus or jackpot view. A result can arrive before the view
 * exists, so the result methods store it first and initui picks it up. Close stops the view and
 * leaves for the lobby, and CSOnDestroy releases the packages, the mediator and the view.
 */
#include "slots/engine/SlotBaseScene.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "assets/AssetBundleManager.h"
#include "assets/GameSceneManager.h"
#include "config/BetLevelTempProxy.h"
#include "config/GameConfigTempProxy.h"
#include "config/TableScriptValues.h"
#include "core/AppConst.h"
#include "core/AppReg.h"
#include "core/Services.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "net/NetConst.h"
#include "net/ReplyRecords.h"
#include "net/SocketManager.h"
#include "player/UserProxy.h"
#include "script/Binding.h"
#include "slots/engine/GameCommonUIPackage.h"
#include "slots/engine/JackpotFishResultVO.h"
#include "slots/engine/SlotBaseBounsView.h"
#include "slots/engine/SlotBaseList.h"
#include "slots/engine/SlotBaseSceneMediator.h"
#include "slots/engine/SlotBaseView.h"
#include "slots/engine/SlotBottomComp.h"
#include "slots/engine/SlotProxy.h"
#include "slots/engine/SlotServices.h"
#include "slots/engine/SlotTime.h"
#include "slots/engine/SpecialBonus.h"
#include "tween/Tweens.h"
#include "ui/AppViedoManager.h"
#include "ui/AppWindowBase.h"
#include "ui/CommonUIPackage.h"
#include "ui/SceneWindowMgr.h"
#include "ui/SoundUtil.h"
#include "ui/UIPackageSource.h"
#include "uikit/Controller.h"
#include "uikit/Label.h"
#include "uikit/Package.h"
#include "uikit/Root.h"
#include "uikit/TextField.h"

namespace {

constexpr float kMusicVolume = 0.33f;

// Accepts either of the two text-bearing classes, so the prompt's layout may use a plain field or
// a label. A null pane or an absent child leaves `child` null, both casts then fail and only the
// warning follows.
void setTextOf(uikit::Component* pane, const char* name, const std::string& text) {
    uikit::Object* child = pane ? pane->getChild(name) : nullptr;
    if (auto* field = dynamic_cast<uikit::TextField*>(child))
        field->setText(text);
    else if (auto* label = dynamic_cast<uikit::Label*>(child))
        label->setTitle(text);
    else
        engine::Debug::LogWarning(std::string("SlotBaseScene: the exit prompt has no text '") + name + "'");
}

// The result a bonus reply carries at data position 0; none when it carries none, or (logged) when
// that record cannot be read.
std::optional<SlotsGameResultVO> bonusResultIn(const ParamVO& vo) {
    if (vo.data.empty()) return std::nullopt;
    // The record reader names the reply in its log; only the record itself is copied.
    MessageVO reply;
    reply.action = NetConst::Slots_Spin_Bouns;
    reply.data = ParamVO{};
    reply.data->data.push_back(vo.data[0]);
    return net::recordAt<SlotsGameResultVO>(reply, 0, "SlotsGameResultVO");
}

}  // namespace

// The generator is seeded once per scene, so getRandomTemp continues one sequence from spin to
// spin instead of restarting it.
SlotBaseScene::SlotBaseScene() : random_(std::random_device{}()) {}

// Defaulted here and not in the header, because destroying the unique_ptr to SlotBaseView needs
// the complete class, which the header only declares.
SlotBaseScene::~SlotBaseScene() = default;

// --- start-up ---

void SlotBaseScene::CSStart() {
    pasue = false;
    uikit::Root::inst()->setContentScaleFactor(AppConst::SCREEN_WIDTH, AppConst::SCREEN_HEIGHT,
                                               uikit::ScreenMatchMode::MatchHeight);
    SlotProxy* slot = SlotProxy::getProxy();
    if (slot) {
        slot->showElementTime = 2;
        slot->canClickButton = true;
    }

    UserProxy* user = UserProxy::getProxy();
    // `server` becomes a copy, so later changes to the player's record do not reach this scene.
    // hasServer_ guards both connecting and the serverRemove calls, which would otherwise work on
    // a default-made record.
    hasServer_ = user && user->GameServerInfo;
    if (hasServer_)
        server = *user->GameServerInfo;
    else
        engine::Debug::LogError("SlotBaseScene: the player has no game server; the machine cannot connect");
    LocalDB::GameConfigTempProxy* games = LocalDB::GameConfigTempProxy::GetProxy();
    LocalDB::GameConfigTempProxy::RowPtr config = games ? games->findById(server.gameId) : nullptr;
    if (!config)
        engine::Debug::LogWarning("SlotBaseScene: no game configuration row for game " +
                                  std::to_string(server.gameId));
    if (slot) {
        slot->gameConfigTemp = config;
        // Reduces the configured value to a flag: 3 becomes 1, while 0, a negative value or a
        // missing row gives 0. init compares it with 1 when it picks the filler pool.
        slot->JackpotType = config && config->JackpotType > 0 ? 1 : 0;
        packageName = slot->packageName;
    }

    if (MVC::AppReg* reg = MVC::AppReg::Instance()) {
        // A mediator left by a machine scene that did not tear down would take this one's replies.
        SlotBaseSceneMediator* old = reg->RetrieveMediator<SlotBaseSceneMediator>();
        if (old && old->mainSceneBehavior() != this) reg->RemoveMediator<SlotBaseSceneMediator>();
        reg->RegisterMediator<SlotBaseSceneMediator>(engine::Ref<SlotBaseScene>(this));
        tempProxy = reg->RetrieveProxy<LocalDB::SymbolsConfigTempProxy>();
    }

    // Comes after the mediator's registration, so that the first replies already find this scene.
    // They may still arrive before initui has made the view.
    connectedToServer();

    if (hasViedo) {
        viedoManager = AppViedoManager::instance();
        if (AppViedoManager* videos = viedoManager.get(); videos && videos->OnPackageEvent) {
            // The listener is added before the videos are requested, so an event raised during
            // that call is not missed. Returning here leaves init to OnViedoComplete; without a
            // usable manager the code falls through and starts at once.
            videos->OnPackageEvent->Add({this, &SlotBaseScene::OnViedoComplete});
            videos->AddPackageViedo({packageName}, false);
            return;
        }
        engine::Debug::LogWarning("SlotBaseScene: no video manager; the machine starts without its videos");
    }
    init();
}

// Other event types are ignored, and a repeated OPEN_PACKAGE ends at the inited_ test in init.
void SlotBaseScene::OnViedoComplete(const AppViedoEvent& eventInfo) {
    if (eventInfo.type == AppViedoEvent::EventType::OPEN_PACKAGE) init();
}

void SlotBaseScene::init() {
    // A later package event of the video manager must not build a second view.
    if (inited_) {
        engine::Debug::Log("SlotBaseScene.init: the machine is started already");
        return;
    }
    // Set before the package is loaded, so an event that arrives while init is still working
    // cannot enter it a second time.
    inited_ = true;
    initPackage();
    SlotProxy* slot = SlotProxy::getProxy();
    if (LocalDB::SymbolsConfigTempProxy* table = symbolTable())
        allSymbolsTemp = table->getRadomTempByGameId(server.gameId, slot && slot->JackpotType == 1);
    Invoke(
        "initui", [this] { initui(); }, 1);
}

void SlotBaseScene::initPackage() {
    const std::string pkg = machinePackage();
    // For a package named "abc" this gives "Assets/Res/abc/ui/abc".
    const std::string debugPath = "Assets/Res/" + pkg + "/ui/" + pkg;
    ui_package = loadUIPackage(debugPath, pkg, "ui", pkg);
    // An empty id records that loading failed; machineUIPackage then looks the package up by name.
    uiPackageId_ = ui_package ? ui_package->id() : std::string();
    if (!ui_package)
        engine::Debug::LogError("SlotBaseScene: the machine's UI package '" + pkg + "' is not loaded");
    // Installed even when the machine's own package is missing; CSOnDestroy makes the matching
    // UnPackage call.
    GameCommonUIPackage::InstallPackage();
}

void SlotBaseScene::initui() {
    GameSceneManager::DisposeLoadingUI(playHideLoading);
    CreateSlotView();
    if (view) {
        if (SlotBottomComp* bar = view->bottomcomp) {
            MVC::AppReg* reg = MVC::AppReg::Instance();
            // The bar gets its bet table, base bet and level row before initGUI runs, and a stored
            // result is applied only after it. Without a configuration row the base bet is 0.
            bar->betProxy = reg ? reg->RetrieveProxy<LocalDB::BetLevelTempProxy>() : nullptr;
            SlotProxy* slot = SlotProxy::getProxy();
            bar->baseBet = slot && slot->gameConfigTemp ? slot->gameConfigTemp->BaseBet : 0;
            bar->setLevelTempData(levelRow());
        }
        view->initGUI();
        // True when a result was stored while there was no view: showResult and playResult keep it
        // even then, and initresult now brings the reels in line with it.
        if (resultvo()) {
            initresult();
        } else {
            // Until the login reply restores the last result, the reels show the machine's grid.
            view->undatalist(nullptr);
            view->layReelsAtRest();
        }
    } else {
        engine::Debug::LogError("SlotBaseScene: CreateSlotView made no view");
    }
    // The start sound's length is the delay before the music, so the two do not overlap. When no
    // sound plays the length is 0 and the music follows without a wait.
    const float length = playEffectSound("mp3_gamestart", "", 1);
    // Scripts can call initui too; killing the pending start keeps a second call from starting the
    // music twice.
    delayplaybmg.kill(false);
    // The callback holds a Ref and not `this`, so it finds null and does nothing if the scene is
    // destroyed before the sound has ended.
    engine::Ref<SlotBaseScene> self(this);
    delayplaybmg = tween::delayedCall(
        length,
        [self] {
            if (SlotBaseScene* scene = self.get()) scene->playbmg();
        },
        true);
}

void SlotBaseScene::playbmg() {
    // The delayed call has done its work, so its handle is dropped before the music starts.
    delayplaybmg = {};
    playBgSound("mp3_bgm", "", kMusicVolume);
}

// Makes nothing, so a machine that does not override it ends in the error branch of initui, and
// the null tests on `view` carry the rest of the scene.
void SlotBaseScene::CreateSlotView() {}

// --- results ---

void SlotBaseScene::updataResult(const SlotsGameResultVO& result, bool effect) {
    UserProxy* user = UserProxy::getProxy();
    UserVO* player = user && user->UserInfo ? &*user->UserInfo : nullptr;
    // Starts as the result's own level, so that without a player record the comparison below is
    // false and no level-up is announced.
    std::int64_t levelBefore = result.level;
    if (player) {
        player->points = result.points;
        player->jabe = result.jabe;
        player->levelPoint = result.levelPoint;
        // The old level has to be read before it is overwritten. A player at level 4 who gets a
        // result with level 5 gives 5 > 4 and LevelUpHandler; an equal level only updates the
        // gold.
        levelBefore = player->level;
        player->level = result.level;
    } else {
        engine::Debug::LogWarning(
            "SlotBaseScene.updataResult: no player record; coins and level are not updated");
    }
    SlotBaseView* v = view.get();
    // Here isFree is still the mode from before this result, since changeFree and changeNormal run
    // further down. The bar's effect is therefore suppressed for a result that arrives during free
    // spins.
    if (SlotLevelBar* level = slotLevelBar()) level->UpdateData(effect && !(v && v->isFree));
    SlotBottomComp* bar = v ? v->bottomcomp : nullptr;
    if (bar) bar->showSpinbtn();
    if (SlotTopBar* top = slotTopBar()) {
        if (result.level > levelBefore)
            top->LevelUpHandler();
        else
            top->UpdateGold(1);
    }

    // This branch leaves early: the player record and the bars are updated already, while win
    // points, free-spin count, bets and view modes wait until the result is applied again.
    if (result.isBurts > 0) {
        SpecialBonusAlert::show(result.winPoints, result.burtsNeedJabe);
        // The offer sends "UPDATA_RESULT" when it closes, which applies the current result again.
        if (std::optional<SlotsGameResultVO> current = resultvo()) {
            // Clearing the flag in the stored result sends the second application down the normal
            // path; otherwise closing the offer would open it again. `result` may refer to the
            // value replaced here, so it must not be read after setResultvo.
            current->isBurts = 0;
            setResultvo(std::move(current));
        }
        return;
    }

    if (v) v->setWinPoints();
    if (bar) {
        if (bar->text_freespin_times) bar->text_freespin_times->setText(std::to_string(result.freeTimes));
        bar->setLevelTempData(levelRow());
    }
    if (v) {
        if (result.isFree > 0)
            v->changeFree();
        else
            v->changeNormal();
        if (result.respinTimes > 0)
            v->changeRespin();
        else
            v->isLastRespin = false;
        // Tested after the mode change above, so it reflects the mode this result leads into. Free
        // spins lock the buttons, auto spin outside free spins leaves them as they are, and
        // otherwise they are released.
        if (bar && v->isFree)
            bar->setCanClickButton(false);
        else if (bar && !bar->isAutoSpin)
            bar->setCanClickButton(true);
    }
    SendNotification("POP_IN_THE_WIND_TASK_PANEL");
}

void SlotBaseScene::showResult(const SlotsGameResultVO& result) {
    // A copy: the argument may be the current result this replaces.
    const SlotsGameResultVO shown = result;
    setResultvo(shown);
    // The cells are filled before updataResult switches the modes, and the reels are laid at rest
    // last. The stage is found in the local copy, which lives until the method returns.
    if (view) view->undatalist(SlotBaseView::lastShowableStage(&shown));
    updataResult(shown, false);
    if (view) view->layReelsAtRest();
}

void SlotBaseScene::setDefaultbet() {
    // Puts the bar back on the bet of the current result; with no result the bar keeps its own.
    if (resultvo() && view && view->bottomcomp) view->bottomcomp->setBet(resultvo()->betNum);
}

void SlotBaseScene::playResult(const SlotsGameResultVO& result) {
    const SlotsGameResultVO played = result;
    // Stored before the view is tested, so that a result arriving too early is not lost and initui
    // can restore it.
    setResultvo(played);
    if (!view) return;
    if (played.slotsGame) {
        view->scollSlotsGameVO(*played.slotsGame);
    } else {
        // The reels must still come to rest, or the spin never ends.
        engine::Debug::LogError(
            "SlotBaseScene.playResult: the result has no stage; the reels stop on the default grid");
        view->scollSlotsGameVO(SlotsGameVO{});
    }
    // The stop button is offered only now, when the reels have been given the grid they are to
    // stop on.
    if (view && view->bottomcomp) view->bottomcomp->showStopbtn();
}

uikit::Package* SlotBaseScene::machineUIPackage() const {
    // Once an id is recorded it is the only key tried: if that package has been removed the answer
    // is null, even when another package has the same name.
    if (!uiPackageId_.empty()) return uikit::Package::getById(uiPackageId_);
    return uikit::Package::getByName(machinePackage());
}

template <class V>
V* SlotBaseScene::makeFeatureView(const char* item) {
    uikit::Package* pkg = machineUIPackage();
    if (!pkg || !pkg->hasItem(item)) {
        engine::Debug::LogWarning(
            fmt::format("SlotBaseScene: the machine package '{}' has no item '{}'", machinePackage(), item));
        return nullptr;
    }
    uikit::Object* made = pkg->createObject(item);
    // The cast gives null both for an object of another class and for a failed creation, so `made`
    // is tested separately before it is disposed of.
    auto* game = dynamic_cast<V*>(made);
    if (!game) {
        engine::Debug::LogError(
            fmt::format("SlotBaseScene: the item '{}' of '{}' is not bound to its feature class", item,
                        machinePackage()));
        // The object has no parent yet, so nothing else would dispose of it after this return.
        if (made) made->dispose();
        return nullptr;
    }
    uikit::Component* host = view ? view->mainView : nullptr;
    if (!host) host = uikit::Root::inst();
    game->parentScene = this;
    game->changeSize(host->width(), host->height());
    // Goes in just below the topmost child: with 5 children the index is 4, and the former last
    // child moves to 5 and stays on top. An empty host would give -1, which max raises to 0.
    host->addChildAt(game, std::max(0, host->numChildren() - 1));
    return game;
}

void SlotBaseScene::settleWithout(const char* item, std::optional<SlotsGameResultVO> result) {
    engine::Debug::LogError(
        fmt::format("SlotBaseScene: the feature game '{}' cannot be shown; the spin settles", item));
    // Without a result the current one stays in force. Storing comes before otherGameEnd, so that
    // the view settles on the new result.
    if (result) setResultvo(std::move(result));
    if (view) view->otherGameEnd();
}

void SlotBaseScene::playBounsResult(const ParamVO& vo) {
    std::optional<SlotsGameResultVO> result = bonusResultIn(vo);
    // The running total of the spin comes from the current result, not from the reply: with 500
    // stored, the bonus result carries 500 whatever the server sent in that field.
    if (result && resultvo()) result->totalWinPoint = resultvo()->totalWinPoint;
    auto* game = makeFeatureView<SlotBaseBounsView>("ui_bonusgame");
    if (!game) return settleWithout("ui_bonusgame", std::move(result));
    // The result only travels with the feature view here. It does not become the current one until
    // commitBounsResult stores it, so the scene still holds the previous result while the bonus is
    // played.
    game->refvo(vo, std::move(result));
}

void SlotBaseScene::commitBounsResult(const SlotsGameResultVO& result) {
    SlotsGameResultVO committed = result;
    // Read before setResultvo replaces the current result, because the total would be gone
    // afterwards.
    if (resultvo()) committed.totalWinPoint = resultvo()->totalWinPoint;
    setResultvo(std::move(committed));
    if (view) view->otherGameEnd();
}

void SlotBaseScene::playJackpotResult(const JackpotFishResultVO& jfishresultvo,
                                      const SlotsGameResultVO& jresultvo) {
    auto* game = makeFeatureView<SlotBaseJackpotView>("ui_jackpotgame");
    if (!game) return settleWithout("ui_jackpotgame", jresultvo);
    // Both records go on as received; unlike the bonus path, no total is carried over from the
    // current result.
    game->refvo(jfishresultvo, jresultvo);
}

// --- connection ---

void SlotBaseScene::connectedToServer() {
    // A record without an address or with a port of 0 or less counts as no server. This method is
    // also the watchdog's callback, so the test is made again on each attempt to reconnect.
    if (!hasServer_ || server.ip.empty() || server.tport <= 0) {
        engine::Debug::LogError("SlotBaseScene: no game server address; not connected");
        return;
    }
    if (SocketManager* sm = SocketManager::Instance())
        sm->connectServer(server.ip, server.tport, server.gameId);
}

void SlotBaseScene::removeReConnect() {
    if (SlotTime* timers = SlotTime::instance())
        timers->removeCallBack(SlotCallback(this, &SlotBaseScene::connectedToServer));
}

void SlotBaseScene::initresult() {
    if (!view || !resultvo()) return;
    // A copy: showing or playing it stores it again.
    const SlotsGameResultVO current = *resultvo();
    // With the reels at rest there is no spin to finish: the result is shown without motion and
    // the bet restored with it.
    if (!view->isScoll()) {
        showResult(current);
        setDefaultbet();
        return;
    }
    // The reels are still turning and wait for a grid, so the result is played and brings them to
    // a stop.
    if (view->isMove) {
        playResult(current);
        return;
    }
    // A bonus or jackpot request was under way when the connection was renewed: ask again while the
    // server still offers the feature, else the spin settles on the server's result.
    if (current.isBouns > 0 || current.isJackPot > 0) {
        // The scroll flag is cleared first, so that sendSpin starts from a view that no longer
        // counts as spinning.
        view->setIsScoll(false);
        view->sendSpin();
    } else {
        view->otherGameEnd();
    }
}

// --- leaving ---

std::string SlotBaseScene::rankText(int rank) {
    // Only the last two digits decide the suffix. 112 leaves 12, which lies in 11 to 13 and keeps
    // "th"; 122 leaves 22, whose last digit 2 gives "nd". abs keeps the remainder from going
    // negative, while the printed number keeps its sign.
    const int lastTwo = std::abs(rank) % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (lastTwo % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return std::to_string(rank) + suffix;
}

void SlotBaseScene::onCloseClick() {
    SlotProxy* slot = SlotProxy::getProxy();
    SlotMatchService* match = services::get<SlotMatchService>();
    // Empty without a match service, without slot state or when no tournament runs for this game;
    // each of these cases leaves at once without a prompt.
    std::optional<SlotMatchService::Standing> standing =
        match && slot ? match->runningStanding(slot->gameId) : std::nullopt;
    if (!standing) return Close();

    SceneWindowMgr* windows = SceneWindowMgr::instance();
    AppWindowBase* win =
        windows ? windows->ShowContentPane(CommonUIPackage::packageName, "match_exit_tips", {}, true, true)
                : nullptr;
    uikit::Component* pane = win ? win->contentPane() : nullptr;
    if (!pane) {
        engine::Debug::LogError("SlotBaseScene: no exit prompt 'match_exit_tips' in '" +
                                CommonUIPackage::packageName + "'; the machine is left at once");
        return Close();
    }
    uikit::Controller* c1 = pane->getController("c1");
    // Page 1 is the starting choice and stays when the standing has no prizes.
    if (c1) c1->setSelectedIndex(1);
    setTextOf(pane, "tf_rank", rankText(standing->rank));
    setTextOf(pane, "tf_point", standing->reward);
    // The better (smaller) rank of the bracket first.
    setTextOf(pane, "tf_rankrange", fmt::format("{0}-{1}", standing->bracketEnd, standing->bracketStart));
    // Page 0 needs prizes and a rank not beyond lastBracketStart: with 50 there, rank 50 selects
    // page 0 and rank 51 page 1.
    if (standing->hasPrizes && c1) c1->setSelectedIndex(standing->lastBracketStart < standing->rank ? 1 : 0);

    // The handlers outlive this call, so they hold the window by Ref and skip hiding it when it is
    // already gone.
    uikit::Ref<AppWindowBase> prompt(win);
    // Keyed by this scene: a prompt shown again keeps one handler per button.
    if (uikit::Object* leave = pane->getChild("n14"))
        leave->onClick.add({this, "exit_leave", [this, prompt](uikit::EventContext&) {
                                // The prompt is hidden first and Close comes last, because Close
                                // may destroy this scene and nothing of it may be used afterwards.
                                if (AppWindowBase* w = prompt.get()) w->hide();
                                Close();
                            }});
    if (uikit::Object* stay = pane->getChild("n15"))
        stay->onClick.add({this, "exit_stay", [prompt](uikit::EventContext&) {
                               // Staying only hides the prompt; nothing in the scene was paused or
                               // changed when it opened.
                               if (AppWindowBase* w = prompt.get()) w->hide();
                           }});
}

void SlotBaseScene::Close() {
    // Stops the view's updates in CSUpdate and CSFixedUpdate while the lobby loads.
    pasue = true;
    SoundUtil::stopBgSound(2);
    SoundUtil::stopLoopEffectSound();
    // Loading the lobby outside a frame may destroy this scene at once: nothing of it is read after.
    const bool hasServer = hasServer_;
    const int gameId = server.gameId;
    GameSceneManager::LoadHallScene();
    // The timers are dropped on leaving, so that the reconnect watchdog does not open the game's
    // connection again from the lobby.
    SlotTime::SlotDispose();
    if (SocketManager* sm = SocketManager::Existing(); sm && hasServer) sm->serverRemove(gameId);
    if (SlotProxy* slot = SlotProxy::getProxy()) slot->gameId = 0;
}

void SlotBaseScene::CSOnDestroy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    // packageName is cleared further down, so a second call skips this block; a scene that never
    // got a package name skips it too. The steps after it run in either case.
    if (reg && !packageName.empty()) {
        if (auto* bundles = engine::Engine::FindObjectOfType<AssetBundleManager>())
            bundles->releaseGroup(packageName);
        SlotBaseSceneMediator* mediator = reg->RetrieveMediator<SlotBaseSceneMediator>();
        // The next machine's scene may have registered its own mediator before this one is
        // destroyed, so only a mediator that belongs to this scene, or to none, is removed.
        if (mediator && (mediator->mainSceneBehavior() == this || !mediator->mainSceneBehavior()))
            reg->RemoveMediator<SlotBaseSceneMediator>();
        // Has to run before uiPackageId_ and packageName are cleared below, since machineUIPackage
        // finds the package through them.
        if (uikit::Package* pkg = machineUIPackage()) uikit::Package::removePackage(pkg->id());
        SlotTime::SlotDispose();
    }
    // Stops music that is still waiting for the start sound to end, so that it does not begin
    // after the machine is gone.
    delayplaybmg.kill(false);
    delayplaybmg = {};
    ui_package = nullptr;
    uiPackageId_.clear();
    packageName.clear();
    GameCommonUIPackage::UnPackage();
    // Close may have removed the connection already; this covers a scene that is destroyed without
    // passing through Close.
    if (SocketManager* sm = SocketManager::Existing(); sm && hasServer_) sm->serverRemove(server.gameId);
    // Uses the same object and method pair as the Add in CSStart. Left in place, the manager would
    // go on calling a destroyed scene.
    if (AppViedoManager* videos = viedoManager.get(); videos && videos->OnPackageEvent)
        videos->OnPackageEvent->Remove({this, &SlotBaseScene::OnViedoComplete});
    if (view) {
        // Dispose runs while the view object is still whole; reset then frees it, as the scene is
        // its owner.
        view->Dispose();
        view.reset();
    }
    ScriptBehaviour::CSOnDestroy();
}

void SlotBaseScene::CSUpdate() {
    ScriptBehaviour::CSUpdate();
    // Pausing holds back only the view; the base class update above runs on.
    if (view && !pasue) view->CSUpdate();
}

void SlotBaseScene::CSFixedUpdate() {
    ScriptBehaviour::CSFixedUpdate();
    if (view && !pasue) view->CSFixedUpdate();
}

std::string SlotBaseScene::machinePackage() const {
    return packageName.empty() ? SlotProxy::currentPackage() : packageName;
}

SlotTopBar* SlotBaseScene::slotTopBar() const {
    return view ? view->topBarOf() : nullptr;
}

SlotLevelBar* SlotBaseScene::slotLevelBar() const {
    // The cast gives null when there is no level component or when it is not a SlotLevelBar, and
    // callers treat both as having no level bar.
    return view ? dynamic_cast<SlotLevelBar*>(view->levelComps) : nullptr;
}

LocalDB::UserTempProxy::RowPtr SlotBaseScene::levelRow() const {
    // When a level bar exists its row is returned even if it is null; the level table is asked
    // only without a bar.
    if (SlotLevelBar* level = slotLevelBar()) return level->levelTempData();
    UserProxy* user = UserProxy::getProxy();
    LocalDB::UserTempProxy* levels = LocalDB::UserTempProxy::getProxy();
    if (!user || !user->UserInfo || !levels) return nullptr;
    return levels->GetLevelInfo(user->UserInfo->level);
}

LocalDB::SymbolsConfigTempProxy* SlotBaseScene::symbolTable() const {
    if (tempProxy) return tempProxy;
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<LocalDB::SymbolsConfigTempProxy>() : nullptr;
}

// The reel index is ignored because all reels share one pool here; an override may use it to
// choose per reel.
SlotBaseScene::SymbolRow SlotBaseScene::getRandomTemp(int) {
    if (allSymbolsTemp.empty()) {
        // Once per scene: the reels ask for dozens of fillers per spin.
        if (!emptyPoolLogged_)
            engine::Debug::LogWarning(
                "SlotBaseScene.getRandomTemp: the random symbol pool is empty; "
                "filler cells draw empty");
        emptyPoolLogged_ = true;
        return nullptr;
    }
    // Both bounds are inclusive, hence size() - 1. The empty pool has to be turned away above,
    // because 0 - 1 would wrap round to a huge index.
    std::uniform_int_distribution<size_t> pick(0, allSymbolsTemp.size() - 1);
    return allSymbolsTemp[pick(random_)];
}

LocalDB::ReelsTempProxy::RowPtr SlotBaseScene::getReelsTempData(int eleIndex, int listindex) {
    // Callers may pass any reel index: one out of range gives null, just as having no strips does.
    if (!reellist || listindex < 0 || listindex >= static_cast<int>(reellist->size())) return nullptr;
    const ReelRows& strip = (*reellist)[static_cast<size_t>(listindex)];
    if (strip.empty()) return nullptr;
    // The length is taken as a signed int, because in a remainder with an unsigned length a
    // negative eleIndex would be converted to a large positive number first.
    const int length = static_cast<int>(strip.size());
    int at = eleIndex % length;
    // In C++ the remainder keeps the sign of eleIndex. On a strip of 30, -1 gives -1 and becomes
    // 29, while 32 gives 2 and needs no correction.
    if (at < 0) at += length;
    return strip[static_cast<size_t>(at)];
}

SlotBaseListItemVOPtr SlotBaseScene::getReelsVO(int eleIndex, int listindex) {
    // A record is returned in every case. Without a strip entry its symbol row stays empty, and
    // eleIndex is stored as given, not wrapped to the strip's length.
    auto vo = std::make_shared<SlotBaseListItemVO>();
    vo->eleIndex = eleIndex;
    vo->reelsTemp = getReelsTempData(eleIndex, listindex);
    if (vo->reelsTemp) {
        if (LocalDB::SymbolsConfigTempProxy* table = symbolTable())
            vo->temp = table->getTempBySymbolsId(vo->reelsTemp->Symbols);
        if (!vo->temp)
            engine::Debug::LogWarning("SlotBaseScene.getReelsVO: reel " + std::to_string(listindex) +
                                      " strip position " + std::to_string(eleIndex) + ": symbol id '" +
                                      vo->reelsTemp->Symbols + "' is not in the symbol table");
    }
    return vo;
}

void SlotBaseScene::changeReel() {}

void SlotBaseScene::playBgSound(const std::string& name, const std::string& package, float volume) {
    SoundUtil::playBgSound(package.empty() ? machinePackage() : package, name, volume);
}

float SlotBaseScene::playEffectSound(const std::string& name, const std::string& package, float volume) {
    return SoundUtil::playEffectSound(package.empty() ? machinePackage() : package, name, volume);
}

void SlotBaseScene::playLoopEffectSound(const std::string& name, const std::string& package, float volume) {
    SoundUtil::playLoopEffectSound(package.empty() ? machinePackage() : package, name, volume);
}

void SlotBaseScene::setResultvo(std::optional<SlotsGameResultVO> value) {
    // Replaces the value in place, so a reference obtained earlier from resultvo() shows the new
    // result. This is why showResult, playResult and initresult copy before they store. Passing
    // nullopt clears the result.
    mresultvo = std::move(value);
}

// The view is a plain object the scene owns: scripts reach it through the scene. The strips and the
// cell records stay on the C++ side; table rows reach scripts read-only.
void SlotBaseScene::scriptBind(script::Binder<SlotBaseScene>& b) {
    // `view` is handed out as a plain pointer while the scene keeps ownership, and allSymbolsTemp
    // as a copy, so changes to that list do not reach the pool. `mresultvo` is bound as a field:
    // scripts reach the base's storage directly, not through the virtual resultvo and setResultvo.
    b.name("SlotBaseScene")
        .base<ScriptBehaviour>()
        .property("view", [](SlotBaseScene& s) { return s.view.get(); })
        .property("allSymbolsTemp", [](SlotBaseScene& s) { return s.allSymbolsTemp; })
        .field("defaultTemp", &SlotBaseScene::defaultTemp)
        .field("mresultvo", &SlotBaseScene::mresultvo)
        .field("packageName", &SlotBaseScene::packageName)
        .field("pasue", &SlotBaseScene::pasue)
        .field("playHideLoading", &SlotBaseScene::playHideLoading)
        .field("hasViedo", &SlotBaseScene::hasViedo)
        .method("machinePackage", &SlotBaseScene::machinePackage)
        .method("initui", &SlotBaseScene::initui)
        .method("connectedToServer", &SlotBaseScene::connectedToServer)
        .method("removeReConnect", &SlotBaseScene::removeReConnect)
        .method("initresult", &SlotBaseScene::initresult)
        .method("onCloseClick", &SlotBaseScene::onCloseClick)
        .method("Close", &SlotBaseScene::Close)
        .method("setDefaultbet", &SlotBaseScene::setDefaultbet)
        .method("playbmg", &SlotBaseScene::playbmg)
        .method("updataResult", &SlotBaseScene::updataResult)
        .method("showResult", &SlotBaseScene::showResult)
        .method("playResult", &SlotBaseScene::playResult)
        .method("getRandomTemp", &SlotBaseScene::getRandomTemp)
        .method("getReelsTempData", &SlotBaseScene::getReelsTempData)
        .method("changeReel", &SlotBaseScene::changeReel)
        .method("playBgSound", &SlotBaseScene::playBgSound)
        .method("playEffectSound", &SlotBaseScene::playEffectSound)
        .method("playLoopEffectSound", &SlotBaseScene::playLoopEffectSound);
}

SCRIPT_GLOBAL_CLASS(SlotBaseScene);
