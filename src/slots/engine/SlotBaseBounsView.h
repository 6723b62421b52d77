#pragma once

#include <optional>

#include "slots/engine/JackpotFishResultVO.h"
#include "slots/engine/SlotsGameResultVO.h"
#include "uikit/Component.h"
#include "wire/MessageVO.h"

class SlotBaseScene;

// The base of a machine's bonus pick game ("ui_bonusgame").
class SlotBaseBounsView : public uikit::Component {
public:
    SlotBaseScene* parentScene = nullptr;
    ParamVO bfishresultvo;
    std::optional<SlotsGameResultVO> bresultvo;
    virtual void refvo(const ParamVO& vo, std::optional<SlotsGameResultVO> result);
    void changeSize(float w, float h);

protected:
    // Leaves the parent, ends the feature in the slot view, disposes.
    virtual void close();
};

// The base of a machine's jackpot pick game ("ui_jackpotgame").
class SlotBaseJackpotView : public uikit::Component {
public:
    SlotBaseScene* parentScene = nullptr;
    std::optional<SlotsGameResultVO> jresultvo;
    std::optional<JackpotFishResultVO> jfishresultvo;
    virtual void refvo(const JackpotFishResultVO& fish, const SlotsGameResultVO& result);
    void changeSize(float w, float h);

protected:
    virtual void close();
};
