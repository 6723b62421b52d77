#pragma once

#include <optional>
#include <vector>

#include "slots/engine/PickThreeDeck.h"
#include "slots/engine/SlotBaseBounsView.h"
#include "uikit/Component.h"
#include "uikit/EventListener.h"

class SlotBgComp;
namespace uikit {
class Controller;
class Graph;
class Image;
class Transition;
}  // namespace uikit

namespace SlotBountyHunter {

// One of the twelve bottles of the jackpot board (package item "jp_item"): closed, shot open by a
// pick, or revealed at the end; it shows a jackpot level once open. The board and its items present
// the deck as the machine's row says (PickThreeDeck::bountyHunter()).
class JackpotChestItemComp : public uikit::Component {
public:
    // Opens the item on the level page (value + 3) mod 4. Picked: page 1 of item_c1 with the shatter
    // and, when the shatter could be shown, the bullet hole at a random point of `holes`; otherwise
    // page 2 (revealed).
    void openBox(int value, bool picked);
    // Not on page 0 of item_c1.
    bool isOpen() const;
    // Dims the item when it does not show `level`.
    void isSelect(int level);
    // Back to closed, at full opacity.
    void closeBox();

    uikit::Controller* item_c1 = nullptr;        // 0 closed, 1 picked, 2 revealed
    uikit::Controller* coin_swich_jp = nullptr;  // of "Candys_jp": the level page, level - 1
    int jType = 0;                               // the level page shown
    uikit::Graph* holes = nullptr;               // where the bullet hole may land
    uikit::Image* kong = nullptr;                // the bullet hole
    uikit::Graph* effect = nullptr;              // holder of the shatter

    static void scriptBind(script::Binder<JackpotChestItemComp>& b);

protected:
    void onConstruct() override;
};

// The pick-three jackpot game (package item "ui_jackpotgame"): twelve bottles over the reels; the
// player shoots them open one at a time until three show the same level, the level the server
// awarded; then the rest are revealed and the engine presents the win.
class SlotJackpotView : public SlotBaseJackpotView {
public:
    // The base (the award, the music, the pools), then the board's draw for the awarded level. A
    // reply whose type names no level, or a board that cannot be played, hands play back at once.
    void refvo(std::optional<JackpotFishResultVO> jfishresultvo,
               std::optional<SlotsGameResultVO> bresultvo) override;
    // The draw of the board for `level` (see PickThreeDeck); false (logged) when none can be made.
    bool getrewardOrder(int level);
    // The click listener of every item.
    void itemclick(uikit::EventContext& event);
    // After a pick's pause: opens the gate again, or reveals the board and presents the win 3 s later.
    void checkComp();
    // The base sizing, and black bands over the margins of a screen wider than the design.
    void changeSize(float w, float h) override;

    std::vector<int> rewardtypes = PickThreeDeck::deck();
    std::vector<JackpotChestItemComp*> chestlist;  // "jp_item1" .. "jp_item12" of "items_jpgame"
    std::vector<int> rewardOrder;
    std::vector<int> otherOrder;
    int px = PickThreeDeck::kNoOffset;
    int openindex = 0;
    bool canopen = false;
    uikit::Transition* showTransition = nullptr;
    uikit::Graph* light = nullptr;  // the board's scene effect
    SlotBgComp* bg_jackpotgame = nullptr;

    // The draws of every board made from now on (none: a fresh random generator per board).
    static PickThreeDeck::IndexSource drawSource;

    static void scriptBind(script::Binder<SlotJackpotView>& b);

protected:
    void onConstruct() override;
    // Every item closed first, then the base.
    void close() override;

private:
    // Play goes back to the machine on the reply's result, without a win presentation.
    void handBack();
};

}  // namespace SlotBountyHunter
