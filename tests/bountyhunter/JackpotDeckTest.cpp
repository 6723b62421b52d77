#include <string>
#include <vector>

#include "BountyHunterHarness.h"
#include "PickThreeDraws.h"
#include "core/NumberUtil.h"
#include "slots/engine/SlotBgComp.h"
#include "uikit/Graph.h"
#include "uikit/Image.h"

namespace {

namespace spins = testserver::spins;
using SlotBountyHunter::JackpotChestItemComp;
using SlotBountyHunter::SlotJackpotView;

int page(JackpotChestItemComp* item) {
    return item && item->item_c1 ? item->item_c1->selectedIndex() : -1;
}
int level(JackpotChestItemComp* item) {
    return item && item->coin_swich_jp ? item->coin_swich_jp->selectedIndex() : -1;
}

class JackpotDeckTest : public BountyHunterHarness {
protected:
    void TearDown() override {
        SlotJackpotView::drawSource = nullptr;
        BountyHunterHarness::TearDown();
    }

    // A paid spin that lands jackpot symbols; the jackpot reply awards `type` with `reward`, and the
    // board is drawn as `draws` say. The board once it is up (none when the view did not stay).
    SlotJackpotView* spinIntoJackpot(int type, std::int64_t reward, std::vector<int> draws) {
        SlotJackpotView::drawSource = drawing(std::move(draws));
        const std::string j = symbolOfType(kJackpot);
        server->script(spins::jackpot(spins::with(restGrid(), {{1, 0}, {2, 2}, {3, 1}}, j), j, type, reward));
        coinsBefore = coins();
        spin();
        // The reels, the jackpot symbols and the intro, then the request and its reply.
        playUntil([&] { return deliveredCount(spins::kJackpot) > 0; }, 20);
        EXPECT_EQ(deliveredCount(spins::kJackpot), 1) << "the jackpot game was not requested";
        frame();
        sounds.clear();
        return deck();
    }

    // A tap on an item; then frames until the gate opens again (the seconds it took, at most 2).
    double pickAndWait(JackpotChestItemComp* item) {
        EXPECT_TRUE(press(item));
        return playUntil([&] { return deck() && deck()->canopen; }, 2);
    }

    void expectSettledOnTheAward(std::int64_t reward) {
        untilSettled(30);
        EXPECT_EQ(deck(), nullptr);
        EXPECT_FALSE(view()->isScoll()) << "play was not handed back";
        EXPECT_EQ(coins(), server->player().points);
        EXPECT_EQ(coins(), coinsBefore - restBet() + reward);
        EXPECT_EQ(requestedActions(),
                  (std::vector<int>{NetConst::Socket_Login, spins::kPaidSpin, spins::kJackpot}));
    }

    std::int64_t coinsBefore = 0;
};

TEST_F(JackpotDeckTest, ABoardPlayedByTapsRevealsTheRestAndHandsBackOnTheAward) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    // Mega awarded; 1 reaches three copies on the fifth pick, so px = 1.
    SlotJackpotView* game = spinIntoJackpot(3, 250'000, {1, 3, 1, 2, 1});
    ASSERT_NE(game, nullptr) << "no jackpot board over the main view";
    ASSERT_EQ(game->chestlist.size(), 12u);
    EXPECT_EQ(game->selectType, 2);
    EXPECT_EQ(game->px, 1);
    EXPECT_TRUE(game->canopen);
    const std::vector<JackpotChestItemComp*> items = game->chestlist;

    // The first pick opens the item on its drawn level and closes the gate for 1 s: neither another
    // item nor the opened one opens meanwhile.
    ASSERT_TRUE(press(items[0]));
    EXPECT_EQ(page(items[0]), 1);
    EXPECT_EQ(level(items[0]), 1);
    EXPECT_EQ(sounds.count("mp3_Bonusgamepick"), 1);
    advance(0.5);
    EXPECT_TRUE(press(items[1]));
    EXPECT_EQ(page(items[1]), 0) << "a tap within the pause opened an item";
    EXPECT_NEAR(playUntil([&] { return game->canopen; }, 2), 0.5, kSlack);
    EXPECT_TRUE(press(items[0]));
    EXPECT_EQ(game->openindex, 1) << "a tap on an opened item counted as a pick";
    EXPECT_TRUE(game->canopen);

    // The shot shatters the bottle and leaves its hole somewhere inside the hole area; the board
    // carries its scene effect.
    JackpotChestItemComp* shot = items[0];
    ASSERT_TRUE(shot->effect && shot->kong && shot->holes);
    EXPECT_NE(shot->effect->nativeObject(), nullptr) << "no shatter";
    EXPECT_TRUE(shot->kong->visible());
    EXPECT_GE(shot->kong->x(), shot->holes->x());
    EXPECT_LT(shot->kong->x(), shot->holes->x() + shot->holes->width());
    EXPECT_GE(shot->kong->y(), shot->holes->y());
    EXPECT_LT(shot->kong->y(), shot->holes->y() + shot->holes->height());
    EXPECT_FALSE(items[1]->kong->visible());
    ASSERT_NE(game->light, nullptr);
    EXPECT_NE(game->light->nativeObject(), nullptr) << "no scene effect on the board";

    // Whichever item is tapped gets the next drawn value.
    for (int k : {5, 6, 11})
        EXPECT_NEAR(pickAndWait(items[static_cast<size_t>(k)]), 1, kSlack);
    ASSERT_TRUE(press(items[3]));
    EXPECT_EQ(game->openindex, 5);
    EXPECT_FALSE(game->canopen);
    EXPECT_TRUE(press(items[1]));
    EXPECT_EQ(page(items[1]), 0) << "a tap after the last pick opened an item";

    // 1 s after the last pick the closed items are revealed at half opacity, in board order; of the
    // picks only the awarded level keeps full opacity.
    EXPECT_NEAR(playUntil([&] { return page(items[1]) == 2; }, 2), 1, kSlack);
    const std::vector<int> picked = {0, 5, 6, 11, 3};
    const std::vector<int> pickedLevels = {1, 3, 1, 2, 1};
    for (size_t i = 0; i < picked.size(); ++i) {
        JackpotChestItemComp* item = items[static_cast<size_t>(picked[i])];
        EXPECT_EQ(page(item), 1) << "pick " << i;
        EXPECT_EQ(level(item), pickedLevels[i]) << "pick " << i;
        EXPECT_FLOAT_EQ(item->alpha(), pickedLevels[i] == 1 ? 1.0f : 0.5f) << "pick " << i;
    }
    const std::vector<int> closed = {1, 2, 4, 7, 8, 9, 10};
    const std::vector<int> revealedLevels = {2, 2, 3, 3, 0, 0, 0};
    for (size_t i = 0; i < closed.size(); ++i) {
        JackpotChestItemComp* item = items[static_cast<size_t>(closed[i])];
        EXPECT_EQ(page(item), 2) << "item " << closed[i];
        EXPECT_EQ(level(item), revealedLevels[i]) << "item " << closed[i];
        EXPECT_FLOAT_EQ(item->alpha(), 0.5f) << "item " << closed[i];
    }

    // 3 s later the engine's jackpot overlay counts the award up.
    EXPECT_NEAR(playUntil([&] { return overlay()->visible() && overlayPage() == 5; }, 4), 3, kSlack);
    advance(3.6);
    ASSERT_NE(overlay()->text_result, nullptr);
    EXPECT_EQ(overlay()->text_result->text(), "250,000");

    // Dismissed: "hide", then the close, which shuts every item while the board is still up.
    std::vector<bool> closedWhileUp(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->item_c1->onChanged.add([&closedWhileUp, i, game, item = items[i]] {
            if (item->item_c1->selectedIndex() == 0) closedWhileUp[i] = game->parent() != nullptr;
        });
    ASSERT_TRUE(pressOverlayCollect());
    playUntil([&] { return deck() == nullptr; }, 3);
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_TRUE(closedWhileUp[i]) << "item " << i << " was not closed before the board left";
    expectSettledOnTheAward(250'000);
}

TEST_F(JackpotDeckTest, ThePoolsShowTheAwardAndThreeEqualPicksRevealTheOtherNine) {
    // The lobby's pools of the machine's jackpot group.
    user->Jackpots.jackpotInfos = {{.jackpotId = 1, .type = 1, .rewardPoint = 9'000'000},
                                   {.jackpotId = 1, .type = 3, .rewardPoint = 800'000},
                                   {.jackpotId = 1, .type = 5, .rewardPoint = 70'000},
                                   {.jackpotId = 1, .type = 7, .rewardPoint = 6'000}};
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    // Minor awarded; the first three draws are the 4s, so px = 0.
    SlotJackpotView* game = spinIntoJackpot(8, 12'345, {4, 4, 4});
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->texts.size(), 4u);
    const std::vector<std::int64_t> shown = {9'000'000, 800'000, 70'000, 12'345};
    for (size_t i = 0; i < shown.size(); ++i) {
        ASSERT_NE(game->texts[i], nullptr);
        EXPECT_EQ(game->texts[i]->text(), NumberUtil::NumberToStringP(static_cast<double>(shown[i])))
            << "pool " << i;
    }
    // On a screen wider than the design the margins get black bands.
    game->changeSize(1600, 768);
    ASSERT_TRUE(game->bg_jackpotgame && game->bg_jackpotgame->left && game->bg_jackpotgame->right);
    EXPECT_TRUE(game->bg_jackpotgame->left->visible());
    EXPECT_TRUE(game->bg_jackpotgame->right->visible());
    EXPECT_FLOAT_EQ(game->bg_jackpotgame->left->width(), (1600 - 1366) / 2.0f + 160);
    game->changeSize(1366, 768);

    EXPECT_EQ(game->rewardOrder, (std::vector<int>{4, 4, 4}));
    EXPECT_EQ(game->px, 0);

    const std::vector<JackpotChestItemComp*> items = game->chestlist;
    ASSERT_EQ(items.size(), 12u);
    pickAndWait(items[2]);
    pickAndWait(items[9]);
    ASSERT_TRUE(press(items[7]));
    EXPECT_NEAR(playUntil([&] { return page(items[0]) == 2; }, 2), 1, kSlack);
    int revealed = 0;
    std::vector<int> perLevel(4, 0);
    for (size_t i = 0; i < items.size(); ++i) {
        const bool pick = i == 2 || i == 9 || i == 7;
        EXPECT_EQ(page(items[i]), pick ? 1 : 2) << "item " << i;
        EXPECT_FLOAT_EQ(items[i]->alpha(), pick ? 1.0f : 0.5f) << "item " << i;
        if (pick) {
            EXPECT_EQ(level(items[i]), 3) << "item " << i;
        }
        revealed += pick ? 0 : 1;
        if (level(items[i]) >= 0 && level(items[i]) < 4) ++perLevel[static_cast<size_t>(level(items[i]))];
    }
    EXPECT_EQ(revealed, 9);
    EXPECT_EQ(perLevel, (std::vector<int>{3, 3, 3, 3}));
    expectSettledOnTheAward(12'345);
}

TEST_F(JackpotDeckTest, AJackpotTypeThatNamesNoLevelIsRefusedAndPlayGoesOn) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    SlotJackpotView* game = spinIntoJackpot(9, 40'000, {1, 1, 1});
    EXPECT_EQ(game, nullptr) << "the board stayed up for a type without a level";
    EXPECT_TRUE(logged("jackpot type 9 names no jackpot level"));
    // The reply's result is the scene's and the spin settles, with no jackpot presentation.
    bool jackpotShown = false;
    playUntil(
        [&] {
            jackpotShown = jackpotShown || (overlay()->visible() && overlayPage() == 5);
            takeOffers();
            return !view()->isScoll();
        },
        30);
    EXPECT_FALSE(view()->isScoll()) << "play was not handed back";
    EXPECT_FALSE(jackpotShown);
    EXPECT_EQ(coins(), server->player().points);
    // The machine plays on.
    spin();
    untilSettled(20);
    EXPECT_FALSE(view()->isScoll());
    EXPECT_EQ(coins(), server->player().points);
}

}  // namespace
