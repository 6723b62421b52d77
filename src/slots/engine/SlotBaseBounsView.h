#pragma once

#include <optional>
#include <vector>

#include "engine/Object.h"
#include "slots/engine/JackpotFishResultVO.h"
#include "slots/engine/SlotsGameResultVO.h"
#include "uikit/Component.h"
#include "wire/MessageVO.h"

class SlotBaseScene;
namespace uikit {
class TextField;
class Transition;
}  // namespace uikit

// What the bonus and jackpot pick games share: the scene makes one, sizes it to the main view and
// puts it there; at its end it plays its closing transition, leaves, hands the cycle back to the
// slot view and goes.
class SlotMiniGameView : public uikit::Component {
public:
    void dispose() override;

    virtual void changeSize(float w, float h);

    engine::Ref<SlotBaseScene> parentScene;
    uikit::Transition* hideTransition = nullptr;

    static void scriptBind(script::Binder<SlotMiniGameView>& b);

protected:
    // The closing transition when there is one, then close.
    virtual void hide();
    // Leaves the parent, ends the feature in the slot view, disposes.
    virtual void close();
};

// The base of a machine's bonus pick game ("ui_bonusgame"). The scene makes it, sizes it and hands
// it the reply; the machine builds the game and calls showWin at its end, which presents the win
// and closes the view, handing the cycle back to the slot view.
class SlotBaseBounsView : public SlotMiniGameView {
public:
    // Stores the reply and its result and starts the bonus music.
    virtual void refvo(const ParamVO& bfishresultvo, std::optional<SlotsGameResultVO> bresultvo);

    ParamVO bfishresultvo;  // longValues[0]: the bonus win
    std::optional<SlotsGameResultVO> bresultvo;

    static void scriptBind(script::Binder<SlotBaseBounsView>& b);

protected:
    // The server's win through the result overlay, the reply's result becoming the scene's; then hide.
    virtual void showWin();
    virtual void itemClick();
};

// The base of a machine's jackpot pick game ("ui_jackpotgame"): also shows the four pool values
// and presents the jackpot win.
class SlotBaseJackpotView : public SlotMiniGameView {
public:
    // Stores the award and its result, starts the jackpot music and shows the pools.
    virtual void refvo(std::optional<JackpotFishResultVO> jfishresultvo,
                       std::optional<SlotsGameResultVO> bresultvo);

    std::optional<SlotsGameResultVO> jresultvo;
    std::optional<JackpotFishResultVO> jfishresultvo;
    int selectType = 0;  // the level picked, for the overlay's jackpot win
    uikit::TextField* text_medium = nullptr;
    uikit::TextField* text_mega = nullptr;
    uikit::TextField* text_minor = nullptr;
    uikit::TextField* text_epic = nullptr;
    // The pool value texts by pool slot, filled by the machine.
    std::vector<uikit::TextField*> texts;

    static void scriptBind(script::Binder<SlotBaseJackpotView>& b);

protected:
    virtual void showResult();
    virtual void itemClick();
    // As the bonus view's, and the player's own queued big-win notices may show once the slot view
    // has the cycle back.
    void close() override;
};
