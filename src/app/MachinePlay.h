#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class SlotBaseScene;
namespace uikit {
class Object;
}

// A player at a machine: presses spin until it has seen a number of spins settle, collects the big
// wins, plays the bonus and jackpot games by taps (the shooting gallery: the start button, then the
// robbers as they show; the jackpot board: one closed item after another), prints the coins after
// each settle and at the end presses the lobby button.
class MachinePlay {
public:
    enum class Result { Playing, Left, Failed };

    MachinePlay(std::function<void(const std::string&)> say, int spins);

    // One look per frame.
    Result update();

    int settled() const { return settled_; }
    bool freeRoundSeen() const { return freeRound_; }
    bool bonusPlayed() const { return bonus_; }
    bool jackpotPlayed() const { return jackpot_; }

private:
    bool tap(uikit::Object* target, const std::string& what);
    // The machine's scene once its view is up and the last result restored.
    SlotBaseScene* readyScene() const;
    // Nothing moves or waits for the player: the reels rest, no game over the reels, the spin
    // button takes a press.
    bool idle(SlotBaseScene& scene) const;
    void reportSettle(SlotBaseScene& scene);
    // The player's part in the games over the reels; true while one is up.
    bool playGames(SlotBaseScene& scene);
    bool playGallery(SlotBaseScene& scene);
    bool playJackpot(SlotBaseScene& scene);
    void collectWins(SlotBaseScene& scene);
    // The bet window of a jackpot machine: the jackpot bet taken; false when it is not open.
    bool chooseBet();

    // What the player can see change; the same for too long means the machine is stuck.
    struct Progress {
        bool moving = false;
        bool spinning = false;
        bool overlay = false;
        int taps = 0;
        std::int64_t coins = 0;
        // The gallery's won total, lives and figures on show; the board's picks.
        std::int64_t galleryWon = 0;
        int galleryLives = 0;
        std::size_t galleryOnShow = 0;
        int boardPicks = -1;
        bool operator==(const Progress&) const = default;
    };
    Progress progressOf(SlotBaseScene& scene) const;

    std::function<void(const std::string&)> say_;
    Progress progress_;
    int taps_ = 0;
    int spins_;
    int settled_ = 0;
    bool entered_ = false;
    bool spinning_ = false;
    bool freeRound_ = false;
    bool inFree_ = false;
    bool bonus_ = false;
    bool jackpot_ = false;
    bool galleryStarted_ = false;
    const void* gallery_ = nullptr;
    const void* board_ = nullptr;
    std::int64_t galleryShown_ = -1;
    int picks_ = 0;
    bool leaving_ = false;
    bool failed_ = false;  // a tap the player had to make found nothing to tap
    int idleFrames_ = 0;
};
