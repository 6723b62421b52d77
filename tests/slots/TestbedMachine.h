#pragma once

#include <optional>
#include <string>
#include <vector>

#include "slots/engine/SlotBaseBounsView.h"
#include "slots/engine/SlotBaseScene.h"
#include "slots/engine/SlotBaseView.h"

// The machine the spin-cycle tests play: the package "slot_testbed" of tests/slots/machine, five
// reels of three rows, a bonus pick game and a jackpot pick game, built the way every machine builds
// itself on the engine.
namespace SlotTestbed {

inline constexpr const char* kPackage = "slot_testbed";
inline constexpr int kReels = 5;
inline constexpr int kRows = 3;
inline constexpr int kRowHeight = 120;

class SlotScene : public SlotBaseScene {
public:
    ENGINE_TYPE_NAME("SlotTestbed.SlotScene")

    // Binds the machine's reel, cell and feature views after the base has loaded the packages.
    void initPackage() override;
    void CreateSlotView() override;

    // The grid shown before any result.
    static std::vector<std::vector<std::string>> defaultGrid();
};

class SlotView : public SlotBaseView {
public:
    explicit SlotView(SlotBaseScene* scene) : SlotBaseView(scene) {}
    // The reels "list1" .. "list5" of "bg_wheel".
    void OnCreateGUI() override;
};

// The bonus pick game: any pick commits the bonus (9000006) and closes the game; the commit reply
// settles the feature through the scene.
class BonusView : public SlotBaseBounsView {
public:
    // What a player's pick does; false when the game was already picked or has no scene.
    bool pick();

    int picks = 0;

protected:
    void onConstruct() override;
};

// The jackpot pick game: finishing it presents the award, after which the game closes and hands the
// cycle back to the view.
class JackpotView : public SlotBaseJackpotView {
public:
    void refvo(std::optional<JackpotFishResultVO> fish, std::optional<SlotsGameResultVO> result) override;
    void finish();

    int refs = 0;

protected:
    void onConstruct() override;
};

}  // namespace SlotTestbed
