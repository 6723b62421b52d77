/*
 * Runs the end of the two pick games: it stores a reply, starts the game's music, presents the win
 * and hands the cycle back to the slot view. The reply arrives through refvo, which has to come
 * before showWin or showResult because both read only what it stored. From there the result
 * overlay calls hide when it is done, and without an overlay hide is called directly. Then hide
 * leads to close, possibly after a transition, and close ends the feature in the slot view.
 * Missing data or a missing overlay is logged and still leads to hide, so the slot cycle is not
 * left waiting.
 */
#include "slots/engine/SlotBaseBounsView.h"

#include <array>
#include <optional>
#include <string>

#include "core/NumberUtil.h"
#include "core/Services.h"
#include "engine/Debug.h"
#include "net/LobbyChannel.h"
#include "net/NetConst.h"
#include "player/JackpotInfosVO.h"
#include "script/Binding.h"
#include "slots/engine/SlotBaseScene.h"
#include "slots/engine/SlotBaseView.h"
#include "slots/engine/SlotProxy.h"
#include "slots/engine/SlotResult.h"
#include "slots/engine/SlotServices.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

namespace {

constexpr float kFeatureMusicVolume = 0.33f;

// The view is looked up at each use, and a missing scene or a scene without a view both come back
// as nullptr.
SlotBaseView* slotViewOf(SlotBaseScene* scene) {
    return scene ? scene->view.get() : nullptr;
}

// The overlay of the slot view; none (logged) when the machine has no view or overlay.
SlotResult* overlayOf(SlotBaseScene* scene, const char* who) {
    SlotBaseView* view = slotViewOf(scene);
    if (view && view->result) return view->result;
    engine::Debug::LogWarning(std::string(who) + ": no result overlay; the win is not presented");
    return nullptr;
}

}  // namespace

// --- both pick games ---

void SlotMiniGameView::changeSize(float w, float h) {
    setSize(w, h);
}

// With a transition, close runs only as its play callback, so the view stays on stage and
// undisposed until then. Without one, the view is already closed when this returns.
void SlotMiniGameView::hide() {
    if (hideTransition) {
        hideTransition->play({this, &SlotMiniGameView::close});
    } else {
        close();
    }
}

// The order matters: otherGameEnd is reached through parentScene, and dispose lets go of that
// reference. Disposing first would leave the slot view without its signal to go on.
void SlotMiniGameView::close() {
    removeFromParent();
    if (SlotBaseView* slotView = slotViewOf(parentScene.get())) slotView->otherGameEnd();
    dispose();
}

// The early return makes a second dispose harmless, for example one by the owner after close has
// already run.
void SlotMiniGameView::dispose() {
    if (isDisposed()) return;
    uikit::Component::dispose();
    parentScene.reset();
}

// --- bonus view ---

void SlotBaseBounsView::refvo(const ParamVO& vo, std::optional<SlotsGameResultVO> result) {
    bfishresultvo = vo;
    bresultvo = std::move(result);
    if (SlotBaseScene* scene = parentScene.get())
        scene->playBgSound("mp3_Bonusgamebgm", "", kFeatureMusicVolume);
}

// Each branch ends in hide, either as the overlay's callback or directly. The amount shown comes
// from longValues[0], but only when the reply also has a result: longValues {500} without a result
// shows 0.
void SlotBaseBounsView::showWin() {
    SlotBaseScene* scene = parentScene.get();
    std::int64_t win = 0;
    if (!bresultvo) {
        engine::Debug::LogWarning(
            "SlotBaseBounsView.showWin: the bonus reply carries no result; nothing is won");
    } else if (bfishresultvo.longValues.empty()) {
        engine::Debug::LogWarning(
            "SlotBaseBounsView.showWin: the bonus reply carries no win; nothing is won");
        // The result is still handed to the scene although the win is shown as 0, so the scene's
        // state follows the reply.
        if (scene) scene->setResultvo(bresultvo);
    } else {
        win = bfishresultvo.longValues[0];
        if (scene) scene->setResultvo(bresultvo);
    }
    if (SlotResult* overlay = overlayOf(scene, "SlotBaseBounsView.showWin")) {
        overlay->showWin(win, {this, &SlotBaseBounsView::hide});
    } else {
        hide();
    }
}

void SlotBaseBounsView::itemClick() {
    if (SlotBaseScene* scene = parentScene.get()) scene->playEffectSound("mp3_Bonusgamepick");
}

// --- jackpot view ---

void SlotBaseJackpotView::refvo(std::optional<JackpotFishResultVO> fish,
                                std::optional<SlotsGameResultVO> result) {
    // Both values are stored before anything can return early, because showResult needs them even
    // when the pool texts can't be filled.
    jresultvo = std::move(result);
    jfishresultvo = std::move(fish);
    if (SlotBaseScene* scene = parentScene.get())
        scene->playBgSound("mp3_Jackpotgamebgm", "", kFeatureMusicVolume);

    SlotProxy* slot = SlotProxy::getProxy();
    if (!slot) return;
    // This is a copy, so putting the award into it below leaves the proxy's own pool values alone.
    std::array<std::int64_t, 4> pools = slot->lastJackpotPoint;
    // Four zeros count as "no values yet": refJackpotPoint is asked next, and if it has none
    // either, the texts keep what they show.
    if (pools == std::array<std::int64_t, 4>{}) pools = slot->refJackpotPoint();
    if (pools == std::array<std::int64_t, 4>{}) return;
    // The award's pool shows the amount won instead of the current pool value. With pools {100,
    // 200, 300, 400}, an award of 250 and display slot 2, the texts read 100, 200, 250, 400.
    if (jfishresultvo) {
        if (const std::optional<std::size_t> at = displaySlot(jfishresultvo->type))
            pools[*at] = jfishresultvo->rewardPoint;
        else
            engine::Debug::LogWarning("SlotBaseJackpotView.refvo: the award's pool type " +
                                      std::to_string(jfishresultvo->type) + " has no pool slot");
    }
    // The machine fills texts, so the list may be shorter than the four pools or hold gaps; both
    // are skipped.
    for (std::size_t i = 0; i < pools.size() && i < texts.size(); ++i)
        if (texts[i]) texts[i]->setText(NumberUtil::NumberToStringP(static_cast<double>(pools[i])));
}

// An award without a result is still presented, only the scene's result stays as it was. A missing
// award skips the overlay altogether, unlike the bonus view, which shows a win of 0.
void SlotBaseJackpotView::showResult() {
    SlotBaseScene* scene = parentScene.get();
    std::int64_t amount = 0;
    if (!jfishresultvo) {
        engine::Debug::LogWarning(
            "SlotBaseJackpotView.showResult: the jackpot reply carries no award; nothing is won");
    } else {
        amount = jfishresultvo->rewardPoint;
        if (!jresultvo)
            engine::Debug::LogWarning("SlotBaseJackpotView.showResult: the jackpot reply carries no result");
        else if (scene)
            scene->setResultvo(jresultvo);
    }
    // Without an award there is no jackpot to celebrate: the view hands back at once.
    SlotResult* overlay = jfishresultvo ? overlayOf(scene, "SlotBaseJackpotView.showResult") : nullptr;
    if (overlay) {
        overlay->showJackpotWin(amount, selectType, {this, &SlotBaseJackpotView::hide});
    } else {
        hide();
    }
    // Sent on each path, also when hide has already closed and disposed the view, so nothing from
    // here on may rely on the view's members.
    if (LobbyChannel* lobby = services::get<LobbyChannel>()) lobby->SendMessage(NetConst::HEART_HALL);
}

void SlotBaseJackpotView::itemClick() {
    if (SlotBaseScene* scene = parentScene.get()) scene->playEffectSound("mp3_Jackpotgamepick");
}

void SlotBaseJackpotView::close() {
    // The view's deletion waits for the frame, so the notices may follow the dispose.
    SlotMiniGameView::close();
    // The notices come after the base close because otherGameEnd must have run first; otherwise
    // they would be let through while the pick game still holds the cycle.
    if (SlotPushService* notices = services::get<SlotPushService>())
        notices->PushMine();
    else
        engine::Debug::Log("SlotBaseJackpotView.close: no jackpot notices; none are let through");
}

// --- scripts ---

void SlotMiniGameView::scriptBind(script::Binder<SlotMiniGameView>& b) {
    // hide and close are protected in C++ but callable from scripts, so a scripted machine can end
    // its game without going through a win.
    b.name("SlotMiniGameView")
        .base<uikit::Component>()
        .field("hideTransition", &SlotMiniGameView::hideTransition)
        .method("changeSize", &SlotMiniGameView::changeSize)
        .method("hide", &SlotMiniGameView::hide)
        .method("close", &SlotMiniGameView::close);
}

// The replies reach the views from C++ only: the parameter bag has no script form.
void SlotBaseBounsView::scriptBind(script::Binder<SlotBaseBounsView>& b) {
    b.name("SlotBaseBounsView")
        .base<SlotMiniGameView>()
        .field("bresultvo", &SlotBaseBounsView::bresultvo)
        .method("showWin", &SlotBaseBounsView::showWin)
        .method("itemClick", &SlotBaseBounsView::itemClick);
}

void SlotBaseJackpotView::scriptBind(script::Binder<SlotBaseJackpotView>& b) {
    b.name("SlotBaseJackpotView")
        .base<SlotMiniGameView>()
        .field("jresultvo", &SlotBaseJackpotView::jresultvo)
        .field("jfishresultvo", &SlotBaseJackpotView::jfishresultvo)
        .field("selectType", &SlotBaseJackpotView::selectType)
        .field("text_medium", &SlotBaseJackpotView::text_medium)
        .field("text_mega", &SlotBaseJackpotView::text_mega)
        .field("text_minor", &SlotBaseJackpotView::text_minor)
        .field("text_epic", &SlotBaseJackpotView::text_epic)
        .field("texts", &SlotBaseJackpotView::texts)
        .method("showResult", &SlotBaseJackpotView::showResult)
        .method("itemClick", &SlotBaseJackpotView::itemClick);
}

SCRIPT_GLOBAL_CLASS(SlotMiniGameView);
SCRIPT_GLOBAL_CLASS(SlotBaseBounsView);
SCRIPT_GLOBAL_CLASS(SlotBaseJackpotView);
