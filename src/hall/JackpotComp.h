#pragma once

#include <memory>
#include <vector>

#include "player/JackpotInfosVO.h"
#include "tween/Tweens.h"
#include "ui/AppUICompBaseV2.h"

class JackpotCalc;
namespace uikit {
class TextField;
}

// The jackpot wheel of a game entry icon (item "Jackpot_wheel" of "main"): it rolls the game's
// largest progressive pool.
class JackpotComp : public AppUICompBaseV2 {
public:
    JackpotComp();
    ~JackpotComp() override;

    int GameId = 0;
    uikit::TextField* text_pool = nullptr;
    std::unique_ptr<JackpotCalc> jackportCacl;
    tween::Tween tween;

    const std::vector<JackpotInfoVO>& Datas() const { return datas_; }
    // Setting the pools refreshes.
    void setDatas(std::vector<JackpotInfoVO> pools);
    // Holds no game any more: no pools, no roll, an empty pool text.
    void Clear();

    void initComps() override;
    void UpdateData() override;
    void dispose() override;

private:
    std::vector<JackpotInfoVO> datas_;
};
