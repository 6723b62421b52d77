/*
 * Drives the multiplier meter from a record that lives in the player proxy and is read afresh at
 * each use. onConstruct collects the named parts and hooks the callbacks, init shows the first
 * state, and update starts the spin clip for each paid spin. The clip's event then compares the
 * shown `level` with the record's activeRate and either moves the bar or starts the level-up,
 * whose hook ends in changetxt. Apart from that chain, a one-second tick keeps the countdown and
 * the light. The parts are looked up by name and may be missing, so they are tested before use.
 */
#include "slots/engine/MultiplierComp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/DateUtil.h"
#include "core/Saturating.h"
#include "core/TimeUtil.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "player/UserProxy.h"
#include "script/Binding.h"
#include "skeleton/SkeletonAnimation.h"
#include "slots/engine/SlotProxy.h"
#include "slots/engine/SlotServices.h"
#include "ui/CommonUIPackage.h"
#include "ui/EffectUtil.h"
#include "uikit/Controller.h"
#include "uikit/Graph.h"
#include "uikit/Image.h"
#include "uikit/Loader.h"
#include "uikit/MovieClip.h"
#include "uikit/Package.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

namespace {

void warn(const std::string& what) {
    engine::Debug::LogWarning("MultiplierComp: " + what);
}

// The lobby data's multiplier record; none without the player proxy or its lobby data.
UserActiveInfoVO* lobbyRecord() {
    UserProxy* user = UserProxy::getProxy();
    if (!user || !user->HallInfo || !user->HallInfo->userActiveInfoVO) return nullptr;
    return &*user->HallInfo->userActiveInfoVO;
}

}  // namespace

// Runs before init, so nothing here reads the player's record. The tick added at the end is the
// one registration dispose has to take back by hand.
void MultiplierComp::onConstruct() {
    onClick.add({this, &MultiplierComp::onClickMeter});

    c1 = getController("c1");
    if (c1) c1->setSelectedIndex(0);
    showtip = getTransition("showtip");
    if (auto* tip = getChild<uikit::Component>("tip")) tipximg = tip->getChild<uikit::Loader>("ximg");
    txtTimeDown = getChild<uikit::TextField>("txtTimeDown");
    if (auto* light = getChild<uikit::Component>("lightComp")) lightTransition = light->getTransition("t0");

    uikit::Graph* effect = nullptr;
    if (auto* btn = getChild<uikit::Component>("btn")) {
        barimg = btn->getChild<uikit::Image>("barimg");
        barximg = btn->getChild<uikit::Loader>("ximg");
        addTransition = btn->getTransition("add");
        levelupTransition = btn->getTransition("levelup");
        mc_horizontal_light = btn->getChild<uikit::MovieClip>("mc_horizontal_light");
        line_effect = btn->getChild<uikit::Graph>("line_effect");
        effect = btn->getChild<uikit::Graph>("effect");
        if (auto* levelup = btn->getChild<uikit::Component>("levelup")) {
            levelupEffect_ = levelup->getTransition("t0");
            // Without the hook nothing would call changetxt during the level-up, and the old
            // multiplier would stay on screen. Clearing the pointer sends showLevel down its
            // direct path instead.
            if (levelupEffect_ && !levelupEffect_->setHook("changetxt", {this, &MultiplierComp::changetxt})) {
                warn("the level-up has no hook 'changetxt'; the images change at once");
                levelupEffect_ = nullptr;
            }
        }
    } else {
        warn("no child 'btn'; the meter shows no bar and no multiplier");
    }

    if (effect) {
        if (engine::GameObject* go =
                EffectUtil::addOwnedPrefab(effect, SlotProxy::currentPackage(), "pf_SpinMultiplier", true)) {
            spinObject_ = go;
            auto* anim = go->GetComponentInChildren<skeleton::SkeletonAnimation>();
            if (anim && anim->state()) {
                spinanimation_ = anim;
                // The two callbacks split the work: the event inside the clip changes the meter,
                // the completion hides the spin object again.
                anim->state()->Complete.add({this, &MultiplierComp::onSpinComplete});
                anim->state()->Event.add({this, &MultiplierComp::onSpinEvent});
            } else {
                warn("'pf_SpinMultiplier' holds no skeletal animation; spins do not move the meter");
            }
            // Shown only while a spin plays it.
            go->SetActive(false);
        }
    }
    EffectUtil::addOwnedPrefab(line_effect, "common", "pf_multiplier");

    if (TimeUtil* clock = TimeUtil::Instance()) clock->tick_1s_add({this, &MultiplierComp::timeHandler});
}

// The clock outlives the meter and would go on calling a disposed one, so the tick is removed
// before the base class tears down. The guard makes a second call harmless.
void MultiplierComp::dispose() {
    if (isDisposed()) return;
    if (TimeUtil* clock = TimeUtil::Instance()) clock->tick_1s_remove({this, &MultiplierComp::timeHandler});
    uikit::Component::dispose();
}

// Gated by started_, so progress, update and the spin event do nothing until init has succeeded.
// init itself and the tick go to lobbyRecord directly, which is why the countdown runs even before
// init.
UserActiveInfoVO* MultiplierComp::userActiveInfoVO() const {
    return started_ ? lobbyRecord() : nullptr;
}

// For example curExp 30 of curTotal 120 gives 0.25, and 150 of 120 is held at 1.
float MultiplierComp::progress() const {
    const UserActiveInfoVO* info = userActiveInfoVO();
    // A target of 0 would give NaN or infinity, which the bar would take as full or worse.
    if (!info || info->curTotal <= 0) return 0;
    const float value = static_cast<float>(info->curExp) / static_cast<float>(info->curTotal);
    return std::clamp(value, 0.0f, 1.0f);
}

void MultiplierComp::init() {
    UserActiveInfoVO* info = lobbyRecord();
    if (!info) {
        started_ = false;
        setVisible(false);
        return;
    }
    // Must be set before progress() is called, which reads the record through the started_ gate
    // and would otherwise return 0.
    started_ = true;
    showBar(progress(), false);
    showLevel(info->activeRate, false);
}

// Changes neither bar nor level itself: it plays "start" once on track 0 and leaves the rest to
// onSpinEvent. If the spin object or its animation is gone, the spin passes without moving the
// meter.
void MultiplierComp::update() {
    if (!userActiveInfoVO()) return;
    skeleton::SkeletonAnimation* anim = spinanimation_.get();
    engine::GameObject* go = spinObject_.get();
    if (!anim || !go || !anim->state()) return;
    go->SetActive(true);
    anim->state()->SetAnimation(0, "start", false);
}

void MultiplierComp::onSpinEvent(skeleton::TrackEntry*, const skeleton::Event&) {
    const UserActiveInfoVO* info = userActiveInfoVO();
    if (!info) return;
    // With 2 shown and an activeRate of 3 the level-up plays and the method returns, because
    // changetxt refills the bar at the hook. Moving the bar here too would show the new level's
    // progress beside the old multiplier.
    if (level < info->activeRate) {
        showLevel(info->activeRate, true);
        return;
    }
    // A multiplier the server lowered shows at once, without a level-up or the panel.
    if (level > info->activeRate) showLevel(info->activeRate, false);
    showBar(progress(), true);
}

void MultiplierComp::onSpinComplete(skeleton::TrackEntry*) {
    if (engine::GameObject* go = spinObject_.get()) go->SetActive(false);
}

void MultiplierComp::showBar(float value, bool) {
    // Tested before the clamp because std::clamp hands NaN back unchanged. Infinity also becomes 0
    // here, not a full bar.
    if (!std::isfinite(value)) value = 0;
    value = std::clamp(value, 0.0f, 1.0f);
    if (mc_horizontal_light && barimg) {
        const float h = mc_horizontal_light->height() / 2;
        // Here h is half the light's height. With a light 20 high, h is 10: at value 0.5 the fill
        // is 23.5, and the light sits at the bar's y + 47 - 23.5 - 10, so its middle lies on the
        // fill's edge. When the fill is h / 2 or less (5 here, a value of about 0.1), the light
        // rests at a fixed place near the bar's bottom.
        if (value * kBarHeight > h / 2)
            mc_horizontal_light->setY(barimg->y() + kBarHeight - value * kBarHeight - h);
        else
            mc_horizontal_light->setY(barimg->y() + barimg->height() - h - 5);
    }
    if (barimg) barimg->setFillAmount(value);
    if (addTransition) addTransition->play();
}

// `level` is stored first since setLevel builds the image name from it, whether called here or
// later from the hook. It also becomes the value the next spin event compares with.
void MultiplierComp::showLevel(int l, bool play) {
    level = l;
    if (!play) {
        setLevel();
        return;
    }
    if (levelupTransition) levelupTransition->play();
    // The toolkit's transitions do not start a child's transition: the child's part of the
    // level-up, which carries the hook, is started with it.
    if (levelupEffect_) {
        levelupEffect_->play();
    } else {
        warn("no level-up with a hook; the new multiplier shows at once");
        changetxt();
    }
    // Back to the countdown look for the level-up; if the free coins are ready, the next tick
    // switches page 1 and the light on again.
    if (c1) c1->setSelectedIndex(0);
    if (lightTransition) lightTransition->stop();
}

// Level 3 asks for "icon_wenzi_3X". A missing package and a missing image both end in an empty url
// and the same warning.
void MultiplierComp::setLevel() {
    const std::string name = "icon_wenzi_" + std::to_string(level) + "X";
    uikit::Package* common = uikit::Package::getByName(CommonUIPackage::packageName);
    std::string url = common ? common->itemURL(name) : std::string();
    if (url.empty())
        warn("no image '" + name + "' in the package '" + CommonUIPackage::packageName +
             "'; the multiplier shows none");
    // Set even when the url is empty, so that the previous multiplier's image does not stay up for
    // the new level.
    for (uikit::Loader* loader : {tipximg, barximg})
        if (loader) loader->setURL(url);
}

// Reached from the level-up's hook, or straight from showLevel when there is no hook. The record
// is read at this moment, so the bar shows the progress as it stands now.
void MultiplierComp::changetxt() {
    showBar(progress(), false);
    setLevel();
    popPanel();
}

void MultiplierComp::timeHandler() {
    const UserActiveInfoVO* info = lobbyRecord();
    TimeUtil* clock = TimeUtil::Instance();
    if (!info || !clock) return;
    // A ready time of 1000 at server time 940 leaves 60; once the time has passed the result stays
    // at 0. The saturating subtraction keeps extreme values from overflowing before the max is
    // applied.
    downLoadTime = std::max<std::int64_t>(0, saturating::sub(info->userDayActiveTime, clock->ServerTime()));
    if (txtTimeDown)
        txtTimeDown->setText(DateUtil::DayTimeStampFormat_MS(static_cast<double>(downLoadTime), true, true));
    if (downLoadTime > 0) {
        if (c1) c1->setSelectedIndex(0);
        if (lightTransition) lightTransition->stop();
    } else {
        if (c1) c1->setSelectedIndex(1);
        if (lightTransition) lightTransition->play();
    }
}

void MultiplierComp::onClickMeter() {
    popPanel();
}

// Shared by the click and the level-up. The service is looked up at each call and may be absent,
// in which case the meter itself carries on.
void MultiplierComp::popPanel() {
    if (SlotFreeCoinsService* panel = services::get<SlotFreeCoinsService>())
        panel->OnPop(kPanelCloseTime);
    else
        warn("no free-coins panel service; the panel does not pop");
}

// The script names are plain strings, independent of the C++ identifiers: dispose is published as
// "Dispose", and renaming a member must leave its string alone if scripts use it.
void MultiplierComp::scriptBind(script::Binder<MultiplierComp>& b) {
    b.name("MultiplierComp")
        .base<uikit::Component>()
        .field("barimg", &MultiplierComp::barimg)
        .field("showtip", &MultiplierComp::showtip)
        .field("tipximg", &MultiplierComp::tipximg)
        .field("barximg", &MultiplierComp::barximg)
        .field("addTransition", &MultiplierComp::addTransition)
        .field("levelupTransition", &MultiplierComp::levelupTransition)
        .field("lightTransition", &MultiplierComp::lightTransition)
        .field("txtTimeDown", &MultiplierComp::txtTimeDown)
        .field("c1", &MultiplierComp::c1)
        .field("downLoadTime", &MultiplierComp::downLoadTime)
        .field("level", &MultiplierComp::level)
        .field("mc_horizontal_light", &MultiplierComp::mc_horizontal_light)
        .field("line_effect", &MultiplierComp::line_effect)
        .property("userActiveInfoVO", &MultiplierComp::userActiveInfoVO)
        .method("init", &MultiplierComp::init)
        .method("update", &MultiplierComp::update)
        .method("showBar", &MultiplierComp::showBar)
        .method("showLevel", &MultiplierComp::showLevel)
        .method("setLevel", &MultiplierComp::setLevel)
        .method("changetxt", &MultiplierComp::changetxt)
        .method("Dispose", &MultiplierComp::dispose);
}

SCRIPT_GLOBAL_CLASS(MultiplierComp);
