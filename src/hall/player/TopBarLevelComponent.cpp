/*
 * Shows the player's level and progress, fed from two sides. UpdateData takes the player record
 * and the next level's row, works out the filled share and passes it to setbar, at once or through
 * a one-second tween. Separately, a SimpleBuff countdown calls buffTimeHandler, which switches the
 * double-experience state. Both the tween and the countdown call back into this object, so dispose
 * ends them before the base class is disposed.
 */
#include "hall/player/TopBarLevelComponent.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "core/DataMonitor.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "hall/player/UserWindowComp.h"
#include "player/FormulaUtil.h"
#include "player/UserBufProxy.h"
#include "player/UserVO.h"
#include "tween/Tweens.h"
#include "ui/EffectUtil.h"
#include "ui/SceneWindowMgr.h"
#include "uikit/Graph.h"

namespace {

constexpr const char* kBundle = "common";

}  // namespace

void TopBarLevelComponent::ConstructFromXML() {
    uikit::Component::onConstruct();
    text_level = getChild<uikit::TextField>("text_level");
    text_bar = getChild<uikit::TextField>("text_bar");
    bar = getChild<uikit::Image>("bar");
    level_state = getController("c1");
    levelUpTra = getTransition("levelUpTra");
    if (!text_level || !text_bar || !bar)
        engine::Debug::LogError("TopBarLevelComponent: the item lacks text_level, text_bar or bar");

    onClick.add({this, &TopBarLevelComponent::onClicked});

    if (engine::GameObject* go =
            EffectUtil::addOwnedPrefab(getChild<uikit::Graph>("effect"), kBundle, "pf_effect_Exp"))
        pexp = engine::Ref<engine::ParticleSystem>(go->GetComponentInChildren<engine::ParticleSystem>());
    EffectUtil::addOwnedPrefab(getChild<uikit::Graph>("doubleEffect"), kBundle, "pf_shandian_level");

    CreateOrUpdateExpBuf();
}

void TopBarLevelComponent::onClicked() {
    if (SceneWindowMgr* windows = SceneWindowMgr::instance())
        windows->ShowWin<UserWindowComp>({}, true, true);
    DataMonitor::report(MonitorType::MT_HallUserInfoClick, "hall_userinfo_click");
}

void TopBarLevelComponent::UpdateData(bool showeffect) {
    const UserVO* user = userInfo();
    if (!user) {
        engine::Debug::LogWarning("TopBarLevelComponent: no player record to show");
        return;
    }
    if (text_level) text_level->setText(std::to_string(user->level));
    LocalDB::UserTempProxy::RowPtr next = nextLevelTempData();
    // At the highest level the bar is complete.
    const double need = next ? next->Exp : static_cast<double>(user->levelPoint);
    // 30 points of 120 needed give 0.25. A need of 0 shows an empty bar instead of dividing by
    // zero.
    const float to = need > 0 ? static_cast<float>(static_cast<double>(user->levelPoint) / need) : 0.0f;
    // A fill still running would go on writing its own values over the new one, also after a
    // direct setbar.
    fillTween_.kill();
    fillTween_ = {};
    if (!showeffect) {
        setbar(to);
        return;
    }
    // Starts from the fill shown at that moment, so an update in the middle of a run goes on
    // without a jump.
    fillTween_ = tween::to<float>([this] { return bar ? bar->fillAmount() : 0.0f; },
                                  [this](float v) { setbar(v); }, to, 1.0f, tween::targetOf(*this))
                     .setEase(tween::Ease::OutQuad)
                     .onComplete([this, to] {
                         // The handle is dropped once the run is over, and the exact target is set
                         // in case the last step fell short of it.
                         fillTween_ = {};
                         setbar(to);
                     });
}

void TopBarLevelComponent::setbar(float to) {
    // Halves to the even neighbour: 12.5 shows 12, 37.5 shows 38; + 0 turns a rounded -0 into 0.
    if (text_bar) text_bar->setText(fmt::format("{:.0f}%", std::nearbyint(to * 100.0f) + 0.0f));
    if (bar) bar->setFillAmount(to);
    // The lifetime grows with the fill: 0.2 when empty, 3.1 at half, 6 when full.
    if (engine::ParticleSystem* particles = pexp.get()) particles->startLifetime = to * 5.8f + 0.2f;
}

void TopBarLevelComponent::levelUpEffect() {
    if (levelUpTra) levelUpTra->play();
    auto* holder = getChild<uikit::Graph>("levelUpEffect");
    if (!holder) return;
    // The previous effect goes first, so that quick level-ups do not pile up in the holder.
    if (engine::GameObject* previous = UpParticle.get()) engine::Engine::Destroy(previous);
    UpParticle = {};
    engine::GameObject* go = EffectUtil::addOwnedPrefab(holder, kBundle, "pf_level");
    if (!go) return;
    UpParticle = engine::Ref<engine::GameObject>(go);
    // The effect is stretched in x alone to match the bar: a width of 210 keeps scale 1, 420 gives
    // 2.
    const float xScale = bar ? bar->width() / 210.0f : 1.0f;
    go->transform()->setLocalScale(engine::Vector3(xScale, 1, 1));
}

void TopBarLevelComponent::CreateOrUpdateExpBuf() {
    // The old countdown ends before the new one is made, so two never drive level_state together.
    expBuff.reset();
    expBuff = Common::Buff::SimpleBuff::ofType(UserBufProxy::DOUBLIE_EXP,
                                               [this](std::int64_t timeDown) { buffTimeHandler(timeDown); });
}

void TopBarLevelComponent::buffTimeHandler(std::int64_t timeDown) {
    // 0 stands for a buff not yet started as well as one that is over; both select page 0, and
    // time left, such as 2500, selects page 1.
    if (level_state) level_state->setSelectedIndex(timeDown != 0 ? 1 : 0);
}

LocalDB::UserTempProxy::RowPtr TopBarLevelComponent::levelTempData() {
    return FormulaUtil::levelTempData();
}

LocalDB::UserTempProxy* TopBarLevelComponent::userTempProxy() {
    return FormulaUtil::userTempProxy();
}

LocalDB::UserTempProxy::RowPtr TopBarLevelComponent::nextLevelTempData() {
    return FormulaUtil::nextLevelTempData();
}

UserVO* TopBarLevelComponent::userInfo() {
    return FormulaUtil::userInfo();
}

void TopBarLevelComponent::dispose() {
    if (isDisposed()) return;
    expBuff.reset();
    // The holder "levelUpEffect" destroys the level-up effect with the bar.
    UpParticle = {};
    fillTween_.kill();
    fillTween_ = {};
    uikit::Component::dispose();
}
