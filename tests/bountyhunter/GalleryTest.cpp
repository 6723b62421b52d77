#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "BountyHunterHarness.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "uikit/Graph.h"
#include "uikit/Image.h"
#include "uikit/ObjectFactory.h"
#include "uikit/Package.h"
#include "uikit/Transition.h"

namespace {

namespace spins = testserver::spins;
using SlotBountyHunter::BounsRoleItemComp;
using SlotBountyHunter::SlotBounsView;

// The object named `name` anywhere under `go`.
engine::GameObject* findNamed(engine::GameObject* go, std::string_view name) {
    for (engine::Transform* child : go->transform()->children()) {
        if (child->gameObject()->name() == name) return child->gameObject();
        if (engine::GameObject* deeper = findNamed(child->gameObject(), name)) return deeper;
    }
    return nullptr;
}

// The shooting gallery opened by a scripted bonus on the real machine, its game server answering the
// commit by its own rules (the claim credited up to what the bag's robbers carried).
class GalleryTest : public BountyHunterHarness {
protected:
    using SpinStep = testserver::SpinStep;

    // Machine up, the bonus spin pressed, the gallery built from the reply's bag: its values and lives.
    void openGallery(std::vector<std::int64_t> values, int lives) {
        openGallery(gallerySteps(std::move(values), lives));
    }
    void openGallery(std::vector<SpinStep> steps) {
        startOnRest();
        ASSERT_FALSE(HasFatalFailure());
        coinsBefore = coins();
        server->script(std::move(steps));
        spin();
        ASSERT_FALSE(HasFatalFailure());
        playUntil([&] { return gallery() != nullptr; }, 30);
        ASSERT_NE(gallery(), nullptr) << "no gallery after the bonus spin";
        game = gallery();
        game->seed(11);
        sounds.clear();
    }
    std::vector<SpinStep> gallerySteps(std::vector<std::int64_t> values, int lives) const {
        const std::string bonus = symbolOfType(kBonus);
        return spins::gallery(spins::with(restGrid(), {{2, 1}}, bonus), bonus, std::move(values), lives);
    }

    // The player presses the start button and the help panel goes.
    void startGallery() {
        auto* help = game->getChild<uikit::Component>("help");
        ASSERT_TRUE(help && press(help->getChild("ben_statrt"))) << "the start button takes no press";
        playUntil([&] { return !game->ispasue; }, 2);
        ASSERT_FALSE(game->ispasue) << "the gallery does not run after the start";
    }
    // The gallery opened from `steps` and started.
    void playGallery(std::vector<SpinStep> steps) {
        openGallery(std::move(steps));
        ASSERT_FALSE(HasFatalFailure());
        startGallery();
    }
    void playGallery(std::vector<std::int64_t> values, int lives) {
        playGallery(gallerySteps(std::move(values), lives));
    }

    // The figure on show carrying `value`, waiting for it (at most `limit` s); none when it does not show.
    BounsRoleItemComp* waitFor(std::int64_t value, double limit = 30) {
        BounsRoleItemComp* found = nullptr;
        playUntil(
            [&] {
                for (BounsRoleItemComp* f : game->showRolelist)
                    if (f->hasmoney == value && f->visible()) found = f;
                return found != nullptr;
            },
            limit);
        return found;
    }
    // Waits for the gun to be loaded, then taps the figure.
    bool shoot(BounsRoleItemComp* figure) {
        playUntil([&] { return game->shootcd <= 0; }, 2);
        return press(figure);
    }
    // Waits for the figure carrying `value` and shoots it.
    void shootFigure(std::int64_t value) {
        BounsRoleItemComp* figure = waitFor(value);
        ASSERT_NE(figure, nullptr);
        ASSERT_TRUE(shoot(figure));
    }

    // The game over, its total shown and collected, until the scene has the commit's reply.
    void finish() {
        playUntil(
            [&] {
                takeOffers();
                return deliveredCount(spins::kBonusCommit) > 0;
            },
            20);
        ASSERT_EQ(deliveredCount(spins::kBonusCommit), 1) << "no commit reply";
        untilSettled();
    }
    // The totals the commits claimed; -1 for a commit that is not the one total alone.
    std::vector<std::int64_t> committed() const {
        std::vector<std::int64_t> claims;
        for (const auto& r : server->requests(spins::kBonusCommit)) {
            const ParamVO& p = r.params;
            const bool one =
                p.longValues.size() == 1 && p.intValues.empty() && p.strValues.empty() && p.data.empty();
            claims.push_back(one ? p.longValues[0] : -1);
        }
        return claims;
    }
    // The page of the life display's heart k: 1 when it shows lost.
    int heartPage(int k) const {
        auto* life = game->heartsComp ? game->heartsComp->getChild<uikit::Component>("h" + std::to_string(k))
                                      : nullptr;
        auto* c1 = life ? life->getController("c1") : nullptr;
        return c1 ? c1->selectedIndex() : -1;
    }

    SlotBounsView* game = nullptr;
    std::int64_t coinsBefore = 0;
};

TEST_F(GalleryTest, ShootingEveryRobberWinsTheirCoinsAndCommitsTheTotal) {
    openGallery({500, 0, 2000}, 3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(game->robber, 2);
    EXPECT_EQ(game->hearts, 3);
    EXPECT_EQ(game->txtRobber->text(), "X2");
    EXPECT_EQ(game->txtCoins->text(), "0");
    EXPECT_EQ(game->heartController->selectedIndex(), 3);
    startGallery();
    ASSERT_FALSE(HasFatalFailure());

    BounsRoleItemComp* first = waitFor(500);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(shoot(first));
    EXPECT_EQ(game->totalGet, 500);
    EXPECT_EQ(game->txtRobber->text(), "X1");
    EXPECT_TRUE(game->beshoot->visible());
    EXPECT_EQ(game->txt_cions->text(), "500");
    EXPECT_FALSE(first->visible());

    shootFigure(2000);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(game->totalGet, 2500);
    EXPECT_EQ(game->txtCoins->text(), "2,500");
    EXPECT_EQ(game->robber, 0);
    EXPECT_EQ(game->txtRobber->text(), "X0");
    EXPECT_TRUE(game->ispasue) << "the last robber ends the game";
    EXPECT_EQ(game->hearts, 3);
    EXPECT_EQ(sounds.count("mp3_victory"), 1);
    EXPECT_EQ(sounds.count("mp3_fail"), 0);

    // The total counts up on the overlay; nothing is committed until it is collected and the view hid.
    playUntil([&] { return overlay()->visible(); }, 4);
    EXPECT_TRUE(overlay()->visible());
    advance(3 + kSlack);
    ASSERT_NE(overlay()->text_result, nullptr);
    EXPECT_EQ(overlay()->text_result->text(), "2,500") << "the overlay counts up the gallery's total";
    EXPECT_TRUE(committed().empty());
    finish();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(committed(), std::vector<std::int64_t>{2500});
    EXPECT_EQ(gallery(), nullptr);
    EXPECT_FALSE(view()->isScoll()) << "the commit's reply hands play back";
    EXPECT_EQ(coins(), server->player().points);
    EXPECT_EQ(coins(), coinsBefore + 2500 - restBet());
}

TEST_F(GalleryTest, ShootingAnInnocentWithTheLastLifeLosesAndCommitsWhatWasWon) {
    playGallery({300, 0, 5000}, 1);
    ASSERT_FALSE(HasFatalFailure());
    shootFigure(300);
    ASSERT_FALSE(HasFatalFailure());
    shootFigure(0);
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(game->hearts, 0);
    EXPECT_EQ(heartPage(1), 1);
    EXPECT_EQ(sounds.count("mp3_deductlife"), 1);
    EXPECT_TRUE(game->ispasue);
    EXPECT_EQ(sounds.count("mp3_fail"), 1);
    EXPECT_EQ(sounds.count("mp3_victory"), 0);
    EXPECT_EQ(game->robber, 1) << "the robber still to come is not counted as shot";
    // The marker over an innocent breaks a heart rather than showing coins.
    EXPECT_TRUE(game->heart->playing());
    finish();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(committed(), std::vector<std::int64_t>{300});
    EXPECT_EQ(coins(), coinsBefore + 300 - restBet());
}

// Nobody is shot: the innocent walks off after 2 to 5 s at no cost, the robber fires 1 to 4 s after
// it shows and every 1 to 2 s after that, each shot a life, until none is left. Nothing was won: no
// overlay, a commit of 0, and play goes on.
TEST_F(GalleryTest, FiguresLeftAloneActOnTheirOwnClock) {
    playGallery({0, 1000}, 3);
    ASSERT_FALSE(HasFatalFailure());

    BounsRoleItemComp* innocent = waitFor(0);
    ASSERT_NE(innocent, nullptr);
    const double innocentShown = now();
    BounsRoleItemComp* robber = waitFor(1000);
    ASSERT_NE(robber, nullptr);
    const double robberShown = now();
    playUntil([&] { return !innocent->visible(); }, 6);
    const double innocentStayed = now() - innocentShown;
    EXPECT_GE(innocentStayed, 2 - kSlack);
    EXPECT_LE(innocentStayed, 5 + kSlack);
    EXPECT_EQ(std::count(game->showRolelist.begin(), game->showRolelist.end(), innocent), 0);
    EXPECT_EQ(std::count(game->rolelist.begin(), game->rolelist.end(), innocent), 1);

    playUntil([&] { return game->ispasue; }, 15);
    ASSERT_TRUE(game->ispasue) << "the robber did not take the three lives";
    // The robber still stands, but the game is over: shooting it now changes nothing.
    const int picks = sounds.count("mp3_Bonusgamepick");
    ASSERT_TRUE(robber->visible());
    EXPECT_TRUE(press(robber));
    EXPECT_EQ(game->totalGet, 0);
    EXPECT_EQ(game->robber, 1);
    EXPECT_EQ(game->hearts, 0);
    EXPECT_EQ(sounds.count("mp3_Bonusgamepick"), picks);
    EXPECT_TRUE(robber->visible());
    std::vector<double> fired;
    for (const auto& p : sounds.played)
        if (p.name == "mp3_robber") fired.push_back(p.at);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_GE(fired[0] - robberShown, 1 - kSlack);
    EXPECT_LE(fired[0] - robberShown, 4 + kSlack);
    for (std::size_t i = 1; i < fired.size(); ++i) {
        EXPECT_GE(fired[i] - fired[i - 1], 1 - kSlack);
        EXPECT_LE(fired[i] - fired[i - 1], 2 + kSlack);
    }
    EXPECT_EQ(sounds.count("mp3_deductlife"), 3);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(heartPage(k), 1) << "life " << k;
    EXPECT_EQ(game->hearts, 0);
    EXPECT_EQ(sounds.count("mp3_fail"), 1);

    playUntil([&] { return !server->requests(spins::kBonusCommit).empty(); }, 5);
    EXPECT_FALSE(overlay()->visible()) << "a total of 0 is not shown";
    finish();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(committed(), std::vector<std::int64_t>{0});
    EXPECT_FALSE(view()->isScoll());
    EXPECT_EQ(coins(), coinsBefore - restBet());
}

TEST_F(GalleryTest, TapsDuringTheReloadAreIgnoredAndAMissStillReloads) {
    openGallery({400, 600}, 3);
    ASSERT_FALSE(HasFatalFailure());
    // Before the start nothing counts, not even a miss.
    EXPECT_NE(uikit::Root::inst()->clickAt(20, 740), nullptr);
    EXPECT_EQ(game->shootcd, 0);
    startGallery();
    ASSERT_FALSE(HasFatalFailure());
    BounsRoleItemComp* robber = waitFor(400);
    ASSERT_NE(robber, nullptr);

    // A miss on the wall: the gun reloads, the hole goes where the shot landed, the pick sounds.
    ASSERT_NE(uikit::Root::inst()->clickAt(20, 740), nullptr);
    EXPECT_FLOAT_EQ(game->shootcd, 1);
    const uikit::Vec2 landed = game->bg->rootToLocal({20, 740});
    EXPECT_FLOAT_EQ(game->holes->x(), landed.x);
    EXPECT_FLOAT_EQ(game->holes->y(), landed.y + 30);
    EXPECT_EQ(sounds.count("mp3_Bonusgamepick"), 1);
    EXPECT_EQ(game->totalGet, 0);
    // The impact is the shatter without its glass burst.
    engine::GameObject* impact = game->holes->nativeObject();
    ASSERT_NE(impact, nullptr) << "no impact effect in the hole holder";
    engine::GameObject* glass = findNamed(impact, "P_pingposui");
    ASSERT_NE(glass, nullptr) << "the impact effect is not the shatter";
    EXPECT_FALSE(glass->activeSelf());

    advance(0.5);
    EXPECT_LT(game->qiang->fillAmount(), 1) << "the gun shows the reload";
    ASSERT_TRUE(press(robber));
    EXPECT_EQ(game->totalGet, 0) << "a tap 0.5 s after the last one is ignored";
    EXPECT_TRUE(robber->visible());
    EXPECT_EQ(sounds.count("mp3_Bonusgamepick"), 1);

    advance(0.55);
    EXPECT_FLOAT_EQ(game->qiang->fillAmount(), 1);
    ASSERT_TRUE(press(robber));
    EXPECT_EQ(game->totalGet, 400);
    EXPECT_EQ(game->robber, 1);
}

// The balance after the bonus is the server's: a claim above what the bag's robbers carried (a
// client that lies about its total) is credited only up to that.
TEST_F(GalleryTest, AnInflatedClaimIsNotCredited) {
    playGallery({800, 0}, 3);
    ASSERT_FALSE(HasFatalFailure());
    shootFigure(800);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(game->ispasue);
    game->totalGet = 1'000'000;
    finish();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(committed(), std::vector<std::int64_t>{1'000'000});
    EXPECT_EQ(coins(), server->player().points);
    EXPECT_EQ(coins(), coinsBefore - restBet() + 800);
}

// Seventeen windows: a longer bag waits for a window to free up.
TEST_F(GalleryTest, MoreFiguresThanWindowsWaitForAFreeWindow) {
    std::vector<std::int64_t> values;
    for (int i = 1; i <= SlotBounsView::kWindows + 3; ++i)
        values.push_back(100 * i);
    // Lives enough to outlast the robbers firing back meanwhile.
    playGallery(values, 1000);
    ASSERT_FALSE(HasFatalFailure());
    std::size_t most = 0;
    playUntil(
        [&] {
            most = std::max(most, game->showRolelist.size());
            return game->rolelist.empty();
        },
        60);
    ASSERT_TRUE(game->rolelist.empty()) << "the windows did not fill";
    advance(5);
    EXPECT_EQ(game->showRolelist.size(), static_cast<std::size_t>(SlotBounsView::kWindows));
    EXPECT_EQ(game->herolist.size(), 3u);
    EXPECT_LE(most, static_cast<std::size_t>(SlotBounsView::kWindows));

    BounsRoleItemComp* shot = game->showRolelist.front();
    const int window = shot->index;
    ASSERT_TRUE(shoot(shot));
    EXPECT_EQ(game->herolist.size(), 3u);
    playUntil([&] { return game->herolist.size() == 2; }, 3);
    EXPECT_EQ(game->herolist.size(), 2u) << "the freed window took no new figure";
    EXPECT_EQ(game->showRolelist.size(), static_cast<std::size_t>(SlotBounsView::kWindows));
    EXPECT_EQ(game->showRolelist.back()->index, window);
    EXPECT_EQ(game->showRolelist.back()->hasmoney, 100 * (SlotBounsView::kWindows + 1));
}

// The commit goes missing: its reply never comes (the request's watchdog reconnects after 60 s), or
// it cannot be sent at all (the view connects again at once). The server still holds the bonus: the
// login brings it back, the same bag is played again, and its commit alone is credited.
struct LostCommit {
    const char* what;
    bool sent;  // the commit reached the server, which left it unanswered
};
void PrintTo(const LostCommit& lost, std::ostream* os) {
    *os << lost.what;
}
class GalleryLostCommitTest : public GalleryTest, public ::testing::WithParamInterface<LostCommit> {};

TEST_P(GalleryLostCommitTest, TheBonusComesBackAndPaysOnce) {
    const bool sent = GetParam().sent;
    std::vector<SpinStep> steps = gallerySteps({700, 0}, 3);
    // The commit that is sent is the one of the bag played again, answered by the server's rules.
    if (sent)
        steps.back() = SpinStep::silence(spins::kBonusCommit);
    else
        steps.pop_back();
    playGallery(std::move(steps));
    ASSERT_FALSE(HasFatalFailure());
    shootFigure(700);
    ASSERT_FALSE(HasFatalFailure());
    const int logins = deliveredCount(NetConst::Socket_Login);
    if (!sent) sockets->serverRemove(kGameId);
    playUntil(
        [&] {
            takeOffers();
            return gallery() == nullptr;
        },
        10);
    ASSERT_EQ(gallery(), nullptr) << "the gallery did not close";
    if (sent) {
        ASSERT_TRUE(pumpUntil([&] { return server->count(spins::kBonusCommit) == 1; }));
        EXPECT_EQ(watchdogs(), 1) << "the commit is sent without a watchdog";
        EXPECT_TRUE(view()->isScoll());
        advance(60 - kSlack);
        EXPECT_EQ(watchdogs(), 1);
        EXPECT_EQ(deliveredCount(NetConst::Socket_Login), logins);
        advance(2 * kSlack);
    } else {
        EXPECT_TRUE(logged("the commit of 700 was not sent; connecting again"));
        EXPECT_EQ(server->count(spins::kBonusCommit), 0);
    }
    ASSERT_TRUE(waitReplies(NetConst::Socket_Login, logins + 1)) << "no reconnect";
    EXPECT_EQ(coins(), coinsBefore - restBet()) << "nothing is credited before the commit";

    // The pending bonus is asked for again; its reply is waited for without moving the clock.
    playUntil([&] { return server->count(spins::kBonus) == 2; }, 10);
    pumpUntil([&] { return gallery() != nullptr; });
    ASSERT_NE(gallery(), nullptr) << "the bonus did not come back";
    EXPECT_EQ(server->count(spins::kBonus), 2);
    game = gallery();
    game->seed(11);
    EXPECT_EQ(game->herolist, (std::vector<std::int64_t>{700, 0})) << "not the same bag";
    startGallery();
    ASSERT_FALSE(HasFatalFailure());
    shootFigure(700);
    ASSERT_FALSE(HasFatalFailure());
    finish();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(committed(), sent ? (std::vector<std::int64_t>{700, 700}) : std::vector<std::int64_t>{700});
    EXPECT_FALSE(view()->isScoll());
    EXPECT_EQ(watchdogs(), 0);
    EXPECT_EQ(coins(), server->player().points);
    EXPECT_EQ(coins(), coinsBefore - restBet() + 700);
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
    EXPECT_TRUE(pressSpin()) << "the next spin cannot be pressed";
}

INSTANTIATE_TEST_SUITE_P(Commits, GalleryLostCommitTest,
                         ::testing::Values(LostCommit{"ReplyLost", true}, LostCommit{"NotSent", false}),
                         [](const auto& info) { return std::string(info.param.what); });

// The commit cannot be sent and there is no server to connect to again: the machine goes on without
// it rather than wait for ever, the coins as the server last said them.
TEST_F(GalleryTest, ACommitWithNoServerToGoToHandsPlayBack) {
    std::vector<SpinStep> steps = gallerySteps({700, 0}, 3);
    steps.pop_back();
    playGallery(std::move(steps));
    ASSERT_FALSE(HasFatalFailure());
    shootFigure(700);
    ASSERT_FALSE(HasFatalFailure());
    sockets->serverRemove(kGameId);
    scene->server.ip.clear();
    untilSettled(20);
    EXPECT_EQ(gallery(), nullptr);
    EXPECT_FALSE(view()->isScoll()) << "the machine waits for a commit that was never sent";
    EXPECT_TRUE(logged("no game server to connect to; play goes back to the machine"));
    EXPECT_EQ(server->count(spins::kBonusCommit), 0);
    EXPECT_EQ(coins(), coinsBefore - restBet());
}

// Bags the server should not send end as soon as the gallery runs, with nothing won.
struct OddBag {
    const char* what;
    std::vector<std::int64_t> values;
    bool lives;
    const char* sound;
    const char* warning;
};
void PrintTo(const OddBag& bag, std::ostream* os) {
    *os << bag.what;
}
class GalleryOddBagTest : public GalleryTest, public ::testing::WithParamInterface<OddBag> {};

TEST_P(GalleryOddBagTest, EndsCleanlyWithNothingWon) {
    const OddBag& bag = GetParam();
    std::vector<SpinStep> steps = gallerySteps(bag.values, 3);
    if (!bag.lives) steps[1].reply.intValues.clear();
    openGallery(std::move(steps));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(logged(bag.warning));
    auto* help = game->getChild<uikit::Component>("help");
    ASSERT_TRUE(help && press(help->getChild("ben_statrt")));
    finish();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(sounds.count(bag.sound), 1);
    EXPECT_EQ(committed(), std::vector<std::int64_t>{0});
    EXPECT_FALSE(view()->isScoll());
    EXPECT_EQ(coins(), coinsBefore - restBet());
}

INSTANTIATE_TEST_SUITE_P(Bags, GalleryOddBagTest,
                         ::testing::Values(OddBag{"NoLives", {500, 0}, false, "mp3_fail", "gives no lives"},
                                           OddBag{"NoRobber", {0, 0}, true, "mp3_victory", "has no robber"}),
                         [](const auto& info) { return std::string(info.param.what); });

// The gallery as a package lacking some of its parts makes it: those children are gone before the
// view binds its parts.
class PartialGallery : public SlotBounsView {
public:
    static inline std::vector<std::string> missing;

protected:
    void onConstruct() override {
        for (const std::string& path : missing)
            if (uikit::Object* part = getChildByPath(path)) part->parent()->removeChild(part, true);
        SlotBounsView::onConstruct();
    }
};

struct PartialPackage {
    const char* what;
    std::vector<std::string> missing;
    const char* error;
};
void PrintTo(const PartialPackage& package, std::ostream* os) {
    *os << package.what;
}
class GalleryPartialPackageTest : public GalleryTest, public ::testing::WithParamInterface<PartialPackage> {
protected:
    void TearDown() override {
        PartialGallery::missing.clear();
        GalleryTest::TearDown();
    }
};

// A gallery that could never end (nothing to shoot, or no way to start) is over as soon as its bag
// comes: nothing won, a commit of 0, and play goes on.
TEST_P(GalleryPartialPackageTest, EndsAtOnceWithNothingWon) {
    PartialGallery::missing = GetParam().missing;
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(uikit::ObjectFactory::setPackageItemExtension<PartialGallery>(
        uikit::Package::getItemURL(SlotBountyHunter::kPackage, "ui_bonusgame")));
    coinsBefore = coins();
    server->script(gallerySteps({500, 0}, 3));
    spin();
    ASSERT_FALSE(HasFatalFailure());
    playUntil([&] { return deliveredCount(spins::kBonus) > 0; }, 30);
    EXPECT_TRUE(logged(GetParam().error));
    finish();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(gallery(), nullptr);
    EXPECT_EQ(committed(), std::vector<std::int64_t>{0});
    EXPECT_FALSE(view()->isScoll());
    EXPECT_EQ(coins(), coinsBefore - restBet());
}

std::vector<std::string> everyFigure() {
    std::vector<std::string> figures;
    for (int k = 1; k <= SlotBounsView::kWindows; ++k)
        figures.push_back("bg.role" + std::to_string(k));
    return figures;
}

INSTANTIATE_TEST_SUITE_P(
    Packages, GalleryPartialPackageTest,
    ::testing::Values(PartialPackage{"NoFigures", everyFigure(), "gives the gallery no figures"},
                      PartialPackage{"NoBackground", {"bg"}, "gives the gallery no figures"},
                      PartialPackage{
                          "NoStartButton", {"help.ben_statrt"}, "gives the gallery no start button"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
