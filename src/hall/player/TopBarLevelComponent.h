#pragma once

#include <cstdint>
#include <memory>

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "hall/player/SimpleBuff.h"
#include "slots/engine/SlotServices.h"
#include "tween/Tween.h"
#include "uikit/Component.h"
#include "uikit/Controller.h"
#include "uikit/Image.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

struct UserVO;

// The level bar: the player's level, the share of experience gathered toward the next level (bar,
// percentage and a particle whose length follows the fill), the level-up effect and whether a
// double-experience buff runs. Built from the common package's "LevelBarV2" (the lobby top bar's
// "level_vip") and the machines' "Level_bar" (the in-game top bar's).
class TopBarLevelComponent : public uikit::Component, public SlotLevelBar {
public:
    TopBarLevelComponent() = default;

    uikit::TextField* text_level = nullptr;
    uikit::TextField* text_bar = nullptr;
    uikit::Image* bar = nullptr;
    uikit::Controller* level_state = nullptr;
    uikit::Transition* levelUpTra = nullptr;
    engine::Ref<engine::ParticleSystem> pexp;
    std::unique_ptr<Common::Buff::SimpleBuff> expBuff;
    engine::Ref<engine::GameObject> UpParticle;

    void UpdateData(bool showeffect) override;
    void setbar(float to);
    void levelUpEffect();
    void CreateOrUpdateExpBuf() override;
    void buffTimeHandler(std::int64_t timeDown);

    LocalDB::UserTempProxy::RowPtr levelTempData() override;
    virtual LocalDB::UserTempProxy* userTempProxy();
    virtual LocalDB::UserTempProxy::RowPtr nextLevelTempData();
    virtual UserVO* userInfo();

    virtual void ConstructFromXML();
    void dispose() override;

protected:
    void onConstruct() override { ConstructFromXML(); }

private:
    void onClicked();

    tween::Tween fillTween_;
};
