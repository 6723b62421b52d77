#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "slots/engine/SlotBaseBounsView.h"
#include "uikit/Component.h"

class SlotBgComp;
namespace uikit {
class Controller;
class EventContext;
class Graph;
class Image;
class TextField;
class Transition;
}  // namespace uikit

namespace SlotBountyHunter {

// One figure of the shooting gallery (package item "roleItem"), standing in one window of the
// background: a robber carrying coins (its child "role" on page 1 of "role_c1") or an innocent.
class BounsRoleItemComp : public uikit::Component {
public:
    // Pops up with `value`: a robber when it is above 0, else an innocent. A robber fires 1 to 4 s
    // after it appears, an innocent leaves 2 to 5 s after.
    void show(std::int64_t value);
    // Advances the figure's clock; true when its time is up (a robber fires, an innocent leaves).
    // Only a visible figure with time left counts.
    bool updata(float seconds);
    // A robber fires and reloads for 1 to 2 s.
    void playShoot();
    bool isrobber() const;

    int index = 0;                         // window number, 1 to 17
    uikit::Controller* role_c1 = nullptr;  // page 1 robber, page 0 innocent
    uikit::Transition* shoot = nullptr;    // the robber firing
    float shotTime = 0;                    // seconds until the figure acts
    std::int64_t hasmoney = 0;             // the figure's value
    // The draws of the gallery's generator (the view's); the figure's own when it stands alone.
    std::mt19937* radom = nullptr;

    static void scriptBind(script::Binder<BounsRoleItemComp>& b);

protected:
    void onConstruct() override;

private:
    // A uniform integer in [0, bound).
    int draw(int bound);
    std::mt19937 own_{std::random_device{}()};
};

// The aim (package item "aim"): its parts are bound, it has no behaviour of its own.
class BounsAimItemComp : public uikit::Component {
public:
    uikit::Controller* item_c1 = nullptr;
    uikit::Transition* shoot = nullptr;

    static void scriptBind(script::Binder<BounsAimItemComp>& b);

protected:
    void onConstruct() override;
};

// The shooting-gallery bonus game (package item "ui_bonusgame"). Figures from the bonus reply's
// values pop up one after another in the seventeen windows of the background; the player shoots the
// robbers for their coins and spares the innocents. A shot innocent costs a life, and so does a
// robber left standing, which fires back. The game ends when every robber is shot or no life is
// left; the view then shows the total and, as it closes, commits it (9000006). The commit's reply
// hands play back to the machine through the scene.
//
// A bag the server should not send ends cleanly with what was won: no lives, a loss at the first
// running frame; no robber, a game over as soon as it runs. Either commits 0, and so does a package
// that gives the gallery no figures or no start button (it is over as soon as the bag comes).
class SlotBounsView : public SlotBaseBounsView {
public:
    static constexpr int kWindows = 17;

    // The figures' values (the bag's longValues), the lives (intValues[0]); starts the bonus music.
    void refvo(const ParamVO& bag, std::optional<SlotsGameResultVO> result) override;
    // The start button: the help panel goes, then the gallery runs.
    void startClick();
    // A tap on the background: shoots the figure under it, if any; ignored while the gun reloads
    // and while the gallery stands still.
    void itemclick(uikit::EventContext& event);
    // The gallery's clock, the toolkit's per-frame update of the view.
    void onUpdate() override;
    // Ends the game: the result sound, then the total. The gallery stands still from now on.
    void complete();
    // The hit marker over a shot figure, which leaves its window.
    void beShoot(BounsRoleItemComp* figure);
    void shootComp();
    // The total through the win overlay (none for 0), then the view hides and closes.
    void showWin() override;
    void changeSize(float width, float height) override;

    // A fixed draw for the figures' order and times.
    void seed(std::uint32_t value) { radom.seed(value); }

    std::vector<BounsRoleItemComp*> rolelist;      // hidden figures, free to pop up
    std::vector<BounsRoleItemComp*> showRolelist;  // figures on show
    std::vector<std::int64_t> herolist;            // values still to come
    int hearts = 0;                                // lives left
    int robber = 0;                                // robbers not yet shot
    std::int64_t totalGet = 0;                     // coins won so far
    float showcd = 0;                              // seconds until the next figure pops up
    float shootcd = 0;                             // reload left; taps wait for 0
    bool ispasue = true;                           // the gallery stands still
    std::mt19937 radom{std::random_device{}()};

    uikit::Component* bg = nullptr;
    uikit::TextField* txtRobber = nullptr;
    uikit::TextField* txtCoins = nullptr;
    uikit::Component* heartsComp = nullptr;
    uikit::Controller* heartController = nullptr;
    uikit::Image* qiang = nullptr;
    uikit::Component* beshoot = nullptr;
    uikit::TextField* txt_cions = nullptr;
    uikit::Transition* heart = nullptr;
    uikit::Transition* addMoney = nullptr;
    uikit::Transition* showTransition = nullptr;
    uikit::Transition* shootTransition = nullptr;
    uikit::Transition* shake = nullptr;
    uikit::Transition* hidehelpTransition = nullptr;
    uikit::Graph* holes = nullptr;
    SlotBgComp* bgComp = nullptr;

    static void scriptBind(script::Binder<SlotBounsView>& b);

protected:
    void onConstruct() override;
    // Sends the commit with the total, brings the machine's music back and goes. The commit's reply,
    // not the view, hands play back. A commit that cannot be sent connects again, and the login brings
    // back the bonus the server still holds; with no server to connect to, the view hands play back.
    void close() override;

private:
    // A uniform integer in [0, bound).
    int draw(int bound);
    // The life shown as lost, and one fewer.
    void loseLife();
    // The figure hidden and back among the free ones.
    void retire(BounsRoleItemComp* figure);
    // The next figure into a free window, when there are both.
    void popUp();
    // The figure under a tap: the tapped object or the figure it is part of, while on show.
    BounsRoleItemComp* figureAt(uikit::Object* tapped) const;
    void playSound(const char* name);
    void hidehelpEnd();
    void showRobbers();
    // A gallery that cannot be played: over at once, nothing won, the commit of 0 to follow.
    void endUnplayed();

    bool hasBag_ = false;
    bool hasStart_ = false;
    bool started_ = false;
    bool ended_ = false;
    bool winShown_ = false;
    bool committed_ = false;
};

}  // namespace SlotBountyHunter
