/*
 * Picks the largest pool of a game and lets a JackpotCalc roll its value in the pool text. Every
 * change of the pools goes through setDatas into UpdateData, which drops the calculator for an
 * empty list and makes a new one when pools return.
 */
#include "hall/JackpotComp.h"

#include "player/JackpotCalc.h"
#include "ui/ItemChildren.h"
#include "uikit/TextField.h"

// Defined here because the header only forward-declares JackpotCalc, and unique_ptr needs the
// complete type to delete it.
JackpotComp::JackpotComp() = default;
JackpotComp::~JackpotComp() = default;

void JackpotComp::setDatas(std::vector<JackpotInfoVO> pools) {
    datas_ = std::move(pools);
    UpdateData();
}

void JackpotComp::Clear() {
    GameId = 0;
    setDatas({});
    if (text_pool) text_pool->setText("");
}

void JackpotComp::initComps() {
    AppUICompBaseV2::initComps();
    text_pool = getChild<uikit::TextField>("text_pool");
    logMissingChildren("JackpotComp", {{text_pool != nullptr, "text_pool"}});
    jackportCacl = std::make_unique<JackpotCalc>();
}

void JackpotComp::UpdateData() {
    if (datas_.empty()) {
        if (jackportCacl) jackportCacl->Dispose();
        jackportCacl.reset();
        return;
    }
    const JackpotInfoVO* largest = &datas_.front();
    // The comparison is strict, so on a tie the earlier pool stays: 500, 900, 900 gives the
    // second.
    for (const JackpotInfoVO& pool : datas_)
        if (pool.rewardPoint > largest->rewardPoint) largest = &pool;
    if (!jackportCacl) jackportCacl = std::make_unique<JackpotCalc>();
    jackportCacl->gTextField = text_pool;
    jackportCacl->OnCalc(*largest);
    // A pool the player's jackpot list never held has no rolling state: its value stands still.
    if (!jackportCacl->updateData && text_pool) text_pool->setText(JackpotCalc::textOf(largest->rewardPoint));
}

void JackpotComp::dispose() {
    if (isDisposed()) return;
    if (jackportCacl) jackportCacl->Dispose();
    jackportCacl.reset();
    tween.kill();
    tween = {};
    AppUICompBaseV2::dispose();
}
