/*
 * Runs the opened gift box as a pause of the machine that must always be undone. OpenBox finds the
 * top bar, pauses the slot and raises the blocker, then starts the close; onClosed lifts both and
 * hands control back. The open_ flag ties the two halves together, so the release happens once,
 * whether through onClosed or through dispose.
 */
#include "rewards/GiftBoxRewardUIComponent.h"

#include <string>
#include <utility>

#include "core/AppReg.h"
#include "engine/Debug.h"
#include "slots/engine/SlotBaseScene.h"
#include "slots/engine/SlotBaseSceneMediator.h"
#include "slots/engine/SlotProxy.h"
#include "uikit/Root.h"
#include "uikit/Timers.h"

namespace Common::UI::TopBar {

namespace {

void setPaused(bool on) {
    if (SlotProxy* slot = SlotProxy::getProxy()) slot->pasue = on;
}

// Shown over the whole screen, or hidden.
void cover(uikit::Object* o, bool on) {
    if (!o) return;
    if (on)
        if (uikit::Root* root = uikit::Root::inst()) o->setSize(root->width(), root->height());
    // Hiding skips the resize, and without a root the object is still shown, at its old size.
    o->setVisible(on);
}

}  // namespace

void GiftBoxRewardUIComponent::initComps() {
    txtPoint = getChild<uikit::TextField>("txtPoint");
    expBufPanel = getChild<uikit::Component>("expBufPanel");
    boxOpenTra = getTransition("boxOpenTra");
    boxCloseTra = getTransition("boxCloseTra");
    pointTra = getTransition("pointTra");
    ExpTra = getTransition("ExpTra");
}

SlotTopBar* GiftBoxRewardUIComponent::topBarV2() const {
    // The bar is held as a component and cast back on each use; the cast of an empty reference
    // gives none, so callers check the result.
    return dynamic_cast<SlotTopBar*>(topBar_.get());
}

void GiftBoxRewardUIComponent::OpenBox(LocalDB::GiftTempProxy::RowPtr gift) {
    giftTempData = std::move(gift);
    SlotBaseSceneMediator* mediator = SlotBaseSceneMediator::GetMediator();
    SlotBaseScene* scene = mediator ? mediator->mainSceneBehavior() : nullptr;
    SlotTopBar* bar = scene ? scene->slotTopBar() : nullptr;
    // This has to be set before setBlocked, which reaches the blocker through topBar_. The cast
    // goes sideways from the bar's interface to its component and gives none for a null bar.
    topBar_ = uikit::Ref<uikit::Component>(dynamic_cast<uikit::Component*>(bar));
    if (!bar) engine::Debug::LogWarning("gift box: no machine top bar; the box opens without it");
    open_ = true;
    setPaused(true);
    setBlocked(true);
    if (!giftTempData) {
        // Nothing to pay: a box left open would hold the machine for good.
        engine::Debug::LogError(
            "gift box: opened without a gift row; with nothing to pay it closes at once, so that the "
            "machine is not left paused");
    } else {
        engine::Debug::Log("gift box: gift " + std::to_string(giftTempData->GiftId) + " of " +
                           std::to_string(giftTempData->Points) +
                           " coins; its opening is not presented yet, the box closes");
    }
    closeBox();
}

void GiftBoxRewardUIComponent::setBlocked(bool on) {
    // The box keeps the size and place the top bar gave it; the blocker takes the screen.
    setVisible(on);
    if (SlotTopBar* bar = topBarV2()) cover(bar->modeLayout(), on);
}

void GiftBoxRewardUIComponent::closeBox() {
    if (boxCloseTra) {
        boxCloseTra->play({this, &GiftBoxRewardUIComponent::onClosed});
    } else {
        engine::Debug::LogError("gift box: no transition 'boxCloseTra'; the box closes on the next frame");
        // The fallback still goes through onClosed, so a missing transition cannot leave the
        // machine paused.
        uikit::Timers::callLater({this, &GiftBoxRewardUIComponent::onClosed});
    }
}

void GiftBoxRewardUIComponent::onClosed() {
    // A close callback that comes after dispose, or a second one, finds the flag cleared and does
    // nothing.
    if (!open_) return;
    open_ = false;
    setBlocked(false);
    // The pause is lifted before the notification, so its listeners find the machine running. This
    // happens even without a top bar; only the steps after the check below need one.
    setPaused(false);
    MVC::AppReg::Notify(SlotBaseSceneMediator::UPDATA_RESULT);
    SlotTopBar* bar = topBarV2();
    if (!bar) return;
    if (auto* level = dynamic_cast<SlotLevelBar*>(bar->levelBar())) level->CreateOrUpdateExpBuf();
    bar->UnGameLock();
}

void GiftBoxRewardUIComponent::dispose() {
    // Gone before it closed: the machine must not stay paused behind it.
    if (std::exchange(open_, false)) {
        setBlocked(false);
        setPaused(false);
    }
    AppUICompBaseV2::dispose();
}

}  // namespace Common::UI::TopBar
