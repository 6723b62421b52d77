#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "config/BetLevelTempProxy.h"
#include "config/UserTempProxy.h"
#include "core/Services.h"
#include "engine/Object.h"
#include "uikit/Component.h"
#include "uikit/Types.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine
namespace uikit {
class Button;
class Controller;
class Graph;
class LongPressGesture;
class TextField;
class Transition;
}  // namespace uikit
class SlotJackpotComp;
namespace uikit {
class EventContext;
}

// The bar at the bottom of every machine: the bet chooser, the spin button with its stop and
// stop-auto faces and the long press that starts auto-spin, the win counter and message, the
// free-spin counter, the missions button and the auto-spin particle. Bound to the game common
// package's item "swich_bottom2"; the machine's main view holds it as "swich_bottom".
class SlotBottomComp : public uikit::Component {
public:
    using BetRow = LocalDB::BetLevelTempProxy::RowPtr;
    using LevelRow = LocalDB::UserTempProxy::RowPtr;

    SlotBottomComp();
    ~SlotBottomComp() override;

    void dispose() override;
    virtual void ConstructFromXML();

    // New level row: the bet list of that level (same UserLevelId: nothing changes).
    void setLevelTempData(LevelRow row);
    const LevelRow& levelTempData() const { return levelTempData_; }
    void setBetdatas(std::vector<BetRow> rows);
    const std::vector<BetRow>& betdatas() const { return betdatas_; }
    // Chooses a level: nowBet, the slot state's bet, the bet texts and buttons follow.
    void setNowIndex(int value);
    int nowIndex() const { return nowIndex_; }

    // The bet of a level: BetCoins x baseBet (x Bet3Param on jackpot type 2 and above), rounded
    // to the nearest whole coin, a tie to the even one; 0 outside the list.
    std::int64_t getBetCoin(int index);
    // The highest level whose bet is not above `value` (0 or less: the new-player guide's level).
    void setBet(std::int64_t value);
    // The first level whose row qualifies for the jackpot; -1 when none does.
    int firstJackpotLevel() const;
    // The highest level the player's coins afford.
    void selectMaxCan();
    void changeBet();
    void checkJackpotBet(bool showtip, bool allshow);
    // The master switch of the bar's buttons (SlotProxy.canClickButton).
    void setCanClickButton(bool value);
    void ckeckCanClickButton();
    // The spin face, unless auto-spinning.
    void showSpinbtn();
    // The stop face, or the stop-auto face while auto-spinning; the auto-spin particle off.
    void showStopbtn();
    // Auto-spin on, with its particle.
    void showAutoSpinParticle();
    void hideAutoSpinParticle();
    void showTask(bool value);
    // The free-spin fly-out's target: the bar's point (145, 50) in root coordinates.
    uikit::Vec2 getFreeP();
    void showWinEffect(bool v);
    void resize();

    LocalDB::BetLevelTempProxy* betProxy = nullptr;
    int baseBet = 0;
    uikit::Button* btn_maxbet = nullptr;
    bool isAutoSpin = false;
    uikit::LongPressGesture* longpressspin = nullptr;
    uikit::Button* btn_spin = nullptr;
    uikit::Button* btn_stop = nullptr;
    uikit::Button* btn_freespin = nullptr;
    uikit::Button* btn_stopauto = nullptr;
    uikit::TextField* text_win = nullptr;
    uikit::TextField* text_mess = nullptr;
    uikit::Graph* effect_win = nullptr;
    uikit::TextField* text_bet = nullptr;
    uikit::TextField* text_bet_min = nullptr;
    uikit::TextField* text_freespin_times = nullptr;
    uikit::Component* tip_add = nullptr;
    uikit::Transition* t_maxbetchange = nullptr;
    uikit::Button* btn_reduce = nullptr;
    uikit::Button* btn_add = nullptr;
    uikit::Controller* freespin_swich = nullptr;
    uikit::Button* btn_quest = nullptr;
    uikit::Controller* taskController = nullptr;
    uikit::Controller* spin_stop = nullptr;           // page 0 spin, 1 stop, 2 stop-auto
    engine::GameObject* spinFlodsParticle = nullptr;  // the particle's object, shown in spineffect
    engine::ParticleSystem* spinParticle = nullptr;
    uikit::Graph* spineffect = nullptr;
    uikit::Graph* beteffect = nullptr;
    SlotJackpotComp* jackpot = nullptr;
    std::int64_t nowBet = 0;

    static void scriptBind(script::Binder<SlotBottomComp>& b);

protected:
    void onConstruct() override { ConstructFromXML(); }
    // The missions button.
    virtual void onReqstClick(uikit::EventContext& context);

private:
    void onAddClick(uikit::EventContext& context);
    void onReduceClick(uikit::EventContext& context);
    void onMaxClick(uikit::EventContext& context);
    void onTipClick(uikit::EventContext& context);
    void maxbetEffect();
    void setMaxSelect(int page);
    // The Bet3Param factor of jackpot type 2 and above, 1 otherwise.
    double betFactor() const;
    // The highest level whose bet is not above `most`; -1 when none is.
    int highestLevelWithin(std::int64_t most);
    engine::ParticleSystem* particle() const { return particleRef_.get(); }

    std::vector<BetRow> betdatas_;
    LevelRow levelTempData_;
    int nowIndex_ = 0;
    bool betdatasSet_ = false;
    bool winEffectAdded_ = false;
    std::unique_ptr<uikit::LongPressGesture> longpress_;
    engine::Ref<engine::ParticleSystem> particleRef_;
    engine::Ref<engine::GameObject> particleObject_;
};
