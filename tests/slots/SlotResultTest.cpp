/*
 * Tests the win presentations a slot machine lays over its reels: the big-win panel, the you-win
 * count, the intros, the jackpot scenes and the coin fountain. A test starts one with a counting
 * completion, moves time on and checks that the completion ran once and at the right moment.
 * Panels, animators and skeletons are moved with advance, while the fountain's end and completions
 * handed to the slot timer are moved with slotTimer. The tests share the fixture's result object,
 * which holds one presentation at a time, so the later tests start a second one before the first
 * has ended.
 */
#include "ResultFixture.h"

#include "core/DigitalFormatTool.h"
#include "engine/Animator.h"
#include "engine/ParticleSystem.h"
#include "uikit/Loader.h"

namespace {

class SlotResultTest : public ResultFixture {
protected:
    engine::Animator* shownAnimator() const { return result->animator; }
    std::string animatorState() const {
        return result->animator ? result->animator->GetCurrentAnimatorStateInfo(0).name : "<none>";
    }
};

// Ranges of the fixture's row: FiveOfKind [5, 50), Brelix [2, 10), BigWin [8, 20), HugeWin [20, 50),
// MegaWin [50, 1000).
TEST_F(SlotResultTest, TheTierIsTheFirstRangeHoldingTheWholeRatio) {
    // The ratio is win / bet in whole numbers, so 999 / 100 counts as 9. Tier 0 is no tier, 1 to 4
    // run from Brelix to MegaWin and 5 is five of a kind.
    struct Case {
        std::int64_t bet, win;
        bool five;
        int tier;
    } cases[] = {
        {100, 199, false, 0},     // 1.99: below every range
        {100, 200, false, 1},     // a low bound belongs to its range
        {100, 999, false, 1},     // 9.99 truncates to 9: Brelix before the overlapping BigWin
        {100, 1000, false, 2},    // a high bound does not
        {100, 2000, false, 3},    //
        {100, 5000, false, 4},    //
        {100, 100000, false, 0},  // above MegaWin
        {100, 800, true, 5},      // five of a kind is tested first
        {100, 6000, true, 4},     // outside FiveOfKind: falls through
        {100, 300, true, 1},      // below FiveOfKind too
        {100, -500, false, 0},    //
        {0, 800, true, 0},        // no bet: no ratio, no tier
        {-100, -800, false, 0},   //
    };
    // The last two rows need the bet checked before the division: a bet of 0 cannot divide, and
    // -800 / -100 would give 8 and land in Brelix.
    for (const Case& c : cases)
        EXPECT_EQ(result->chenkWintimes(c.bet, stage(c.win, c.five)), c.tier)
            << "bet " << c.bet << " win " << c.win << (c.five ? " five" : "");
}

TEST_F(SlotResultTest, AShortRangeNeverHoldsAndNoRowMeansNoTier) {
    // Works on a copy of the row, so the bounds changed below stay out of the fixture's own row.
    auto shortRow = std::make_shared<LocalDB::GameConfigTempData>(*row);
    shortRow->Brelix = {2};
    shortRow->FiveOfKind = {};
    slot->gameConfigTemp = shortRow;
    // 500 / 100 = 5 lies in the full Brelix range [2, 10), but with its upper bound missing that
    // range is passed over, and BigWin only starts at 8.
    EXPECT_EQ(result->chenkWintimes(100, stage(500)), 0);
    EXPECT_EQ(result->chenkWintimes(100, stage(900, true)), 2);  // the next range still holds
    // A result filled in without stage(), with nothing but the win set, still gets its tier from
    // the ratio: 900 / 100 = 9 is in BigWin.
    SlotsGameVO noLines;
    noLines.winPoints = 900;
    EXPECT_EQ(result->chenkWintimes(100, noLines), 2);

    slot->gameConfigTemp = nullptr;
    // The ratio of 50 would be MegaWin with the fixture's row; without a row there are no ranges
    // to test.
    EXPECT_EQ(result->chenkWintimes(100, stage(5000, true)), 0);
}

TEST_F(SlotResultTest, EachBigWinTierCountsForItsTimeAndEndsOnCollect) {
    // With the bet of 1,000,000 used below, the ratios are 3, 10, 30 and 60, one for each tier.
    // The seconds are how long the panel counts up to the win.
    const struct {
        std::int64_t win;
        int tier;
        double seconds;
    } tiers[] = {{3'000'000, 1, 5}, {10'000'000, 2, 8}, {30'000'000, 3, 10}, {60'000'000, 4, 12}};
    for (const auto& t : tiers) {
        SCOPED_TRACE(t.tier);
        // The loop reuses one sound recorder, so a sound left from the previous tier would satisfy
        // heard() for this one.
        sounds.played.clear();
        int done = 0;
        // The return value names the path taken: 5 for the panel, against 1 for no tier and 2 for
        // five of a kind in the timer test below.
        EXPECT_EQ(result->showResult(1'000'000, stage(t.win), counting(done)), 5);
        ASSERT_NE(panel(), nullptr);
        EXPECT_TRUE(result->visible());
        EXPECT_EQ(page(), 0);
        EXPECT_EQ(dynamic_cast<uikit::Loader*>(panelChild("title"))->url(), SlotResult::winurl[t.tier]);
        EXPECT_FLOAT_EQ(panel()->x(), 0);
        EXPECT_FLOAT_EQ(panel()->y(), 768 - 600);
        EXPECT_TRUE(heard("mp3_win_start"));
        EXPECT_NE(dynamic_cast<uikit::Graph*>(panelChild("bootmbar.pf_raoguang_Jiangchi"))->nativeObject(),
                  nullptr);

        advance(0.6);  // past the panel's "line" label
        EXPECT_TRUE(heard(SlotResult::winmp3[t.tier]));
        EXPECT_NE(dynamic_cast<uikit::Graph*>(panelChild("pf_lizi_shine"))->nativeObject(), nullptr);

        // Together with the 0.6 above this stops 0.1 s short of the end of the count, and the 0.2
        // below passes it: 4.9 s and then 5.1 s for the first tier.
        advance(t.seconds - 0.7);
        EXPECT_NE(panelCount(), DigitalFormatTool::DigitalToTakeComma(t.win));
        EXPECT_TRUE(shown("btn_ship"));
        EXPECT_FALSE(shown("btn_collent"));
        advance(0.2);
        EXPECT_EQ(panelCount(), DigitalFormatTool::DigitalToTakeComma(t.win));
        EXPECT_FALSE(shown("btn_ship"));
        ASSERT_TRUE(shown("btn_collent"));

        advance(30);
        EXPECT_EQ(done, 0);  // the panel waits for the player
        ASSERT_TRUE(click(panelChild("btn_collent")));
        EXPECT_EQ(done, 1);
        EXPECT_EQ(panel(), nullptr);
        EXPECT_FALSE(result->visible());
        frame();
    }
}

TEST_F(SlotResultTest, SkipShowsTheTotalAndSwapsSkipForCollect) {
    // The ratio is 1,234,567 / 100,000 = 12, a BigWin that counts for 8 s, so a skip after 1 s
    // falls well inside the count.
    int done = 0;
    result->showResult(100'000, stage(1'234'567), counting(done));
    advance(1);
    // Taken after the panel has started, so that the comparison below measures just the stop made
    // by the skip.
    const int stopsBefore = sounds.stops;
    ASSERT_TRUE(click(panelChild("btn_ship")));
    EXPECT_EQ(panelCount(), "1,234,567");
    EXPECT_EQ(dynamic_cast<uikit::TextField*>(panelChild("kuang.text_win"))->text(), "1,234,567");
    EXPECT_FALSE(shown("btn_ship"));
    EXPECT_TRUE(shown("btn_collent"));
    EXPECT_EQ(sounds.stops, stopsBefore + 1);
    EXPECT_TRUE(heard("mp3_win_end"));
    // Skipping ends the count, not the presentation: the completion still belongs to the collect
    // button.
    EXPECT_EQ(done, 0);
    ASSERT_TRUE(click(panelChild("btn_collent")));
    EXPECT_EQ(done, 1);
}

TEST_F(SlotResultTest, NoTierAndFiveOfAKindHandTheCompletionToTheSlotTimer) {
    int none = 0, five = 0;
    EXPECT_EQ(result->showResult(100, stage(100), counting(none)), 1);
    // A ratio of 8 lies in FiveOfKind [5, 50), so the flagged result takes the banner path and not
    // the panel.
    EXPECT_EQ(result->showResult(100, stage(800, true), counting(five)), 2);
    EXPECT_FALSE(result->visible());
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(none + five, 0);
    // Half a millisecond is too early for the delay of one millisecond; the next step brings the
    // total to 1.5 ms and runs both completions.
    slotTimer(0.0005f);
    EXPECT_EQ(none + five, 0);
    slotTimer(0.001f);
    EXPECT_EQ(none, 1);
    EXPECT_EQ(five, 1);

    // The banner sits on the view, right-aligned at y 150, and goes when its transition ends.
    uikit::Component* banner = nullptr;
    // The banner is a child of the main view, not of the result layer, so it is searched for by
    // its package item's name. Children without a package item are passed over.
    for (uikit::Object* o : mainView->children())
        if (o->packageItem() && o->packageItem()->name == "5ofakind") banner = o->as<uikit::Component>();
    ASSERT_NE(banner, nullptr);
    EXPECT_FLOAT_EQ(banner->x(), 1366 - 500);
    EXPECT_FLOAT_EQ(banner->y(), 150);
    // The raw pointer would dangle once the banner is disposed of; the reference turns false
    // instead and can still be tested.
    const uikit::Ref<uikit::Component> ref(banner);
    advance(1.6);
    EXPECT_FALSE(ref);
}

TEST_F(SlotResultTest, YouWinOfNothingShowsNothingAndCompletesAfterAMillisecond) {
    int done = 0;
    // The return value is 3 here as well, so it does not tell a caller whether anything was shown.
    EXPECT_EQ(result->showWin(0, counting(done)), 3);
    EXPECT_FALSE(result->visible());
    EXPECT_EQ(result->go, nullptr);
    // 0.9 ms is just short of the delay, and 0.2 ms more takes it to 1.1 ms.
    slotTimer(0.0009f);
    EXPECT_EQ(done, 0);
    slotTimer(0.0002f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(result->showWin(-5, nullptr), 3);  // no completion: nothing to hand on
}

TEST_F(SlotResultTest, YouWinCountsPlaysItsStatesAndEndsOnlyByCollect) {
    int done = 0;
    EXPECT_EQ(result->showWin(1500, counting(done)), 3);
    EXPECT_TRUE(result->visible());
    EXPECT_EQ(page(), 1);
    ASSERT_NE(result->go, nullptr);
    EXPECT_EQ(result->effect->nativeObject(), result->go.get());
    // The effect takes no touches, so it cannot swallow the clicks meant for the backdrop.
    EXPECT_FALSE(result->effect->touchable());
    EXPECT_EQ(templates.asked.back(), "SlotTest/game_common_prefab/pf_YouWin common");
    EXPECT_EQ(animatorState(), "am_WIN_2D_start");
    advance(0.6);
    EXPECT_EQ(animatorState(), "am_WIN_2D_loop");

    // One click is not a double click; two are, and during the count they only end the count.
    ASSERT_TRUE(click(result->bg));
    EXPECT_NE(result->text_result->text(), "1,500");
    // The pause parts the first click from the next one, which therefore starts a new pair. The
    // click right after that completes the double click and jumps the count to 1,500.
    advance(1);
    ASSERT_TRUE(click(result->bg));
    EXPECT_NE(result->text_result->text(), "1,500");
    ASSERT_TRUE(click(result->bg));
    EXPECT_EQ(result->text_result->text(), "1,500");
    EXPECT_TRUE(result->visible());
    doubleClickBackdrop();
    EXPECT_TRUE(result->visible());
    advance(10);
    EXPECT_EQ(done, 0);

    // The result lets go of its object when it ends, so the test keeps a reference of its own to
    // see it destroyed.
    const engine::Ref<engine::GameObject> go = result->go;
    ASSERT_TRUE(click(result->btn_collect));
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(animatorState(), "am_WIN_2D_end");
    // The completion waits for the "end" state: it is still out after 0.3 s and has run after 0.5
    // s.
    advance(0.3);
    EXPECT_EQ(done, 0);
    advance(0.2);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(result->visible());
    EXPECT_EQ(result->effect->nativeObject(), nullptr);
    EXPECT_FLOAT_EQ(result->bg->alpha(), 0.5f);
    // Engine objects go at the end of a frame, so the reference turns false only after one has
    // run.
    frame();
    EXPECT_FALSE(go);
    advance(1);
    EXPECT_EQ(done, 1);
}

TEST_F(SlotResultTest, IntrosEndWithTheirAnimatorStateOrByCollect) {
    int freespin = 0;
    result->showFreespin(counting(freespin));
    EXPECT_EQ(animatorState(), "intro");
    // The two steps, 1.9 s and 2.1 s in total, lie on either side of the end of the intro state.
    advance(1.9);
    EXPECT_EQ(freespin, 0);
    advance(0.2);
    EXPECT_EQ(freespin, 1);
    EXPECT_FALSE(result->visible());

    // No "pf_bonusgame": nothing shows and the intro waits for the player.
    int bonus = 0;
    result->showBonusGame(counting(bonus));
    EXPECT_TRUE(result->visible());
    EXPECT_EQ(result->go, nullptr);
    advance(10);
    EXPECT_EQ(bonus, 0);
    ASSERT_TRUE(click(result->btn_collect));
    EXPECT_EQ(bonus, 1);

    // A movie with a "t0" transition ends the presentation when it has played.
    int early = 0;
    result->showFreespin(counting(early));
    result->addTransition("mv_freespin");
    ASSERT_NE(result->mv, nullptr);
    // Two children of the layer stay above the movie, and it takes no touches.
    EXPECT_EQ(result->getChildIndex(result->mv), result->numChildren() - 3);
    EXPECT_FALSE(result->mv->touchable());
    // 1.1 s is well before the intro's own end at about 2 s, so it must be the movie that
    // completed the presentation.
    advance(1.1);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(result->mv, nullptr);
}

TEST_F(SlotResultTest, JackpotPresentationsFollowTheirSkeleton) {
    // The numbers are animation lengths in seconds, and the steps below are chosen around them:
    // 1.2 passes "start" and 0.6 passes "end".
    addSkeletonTemplate("pf_jackpot_end_mega", {{"start", 1}, {"loop", 1}, {"end", 0.5f}});
    addSkeletonTemplate("pf_jackpot_startup", {{"animation", 1.5f}});

    int win = 0;
    result->showJackpotWin(2000, 2, counting(win));
    ASSERT_NE(result->animation, nullptr);
    EXPECT_EQ(result->animation->state()->GetCurrent(0)->animation().name, "start");
    EXPECT_TRUE(result->jackpot->visible());
    EXPECT_EQ(result->showlight->selectedIndex(), 1);
    EXPECT_EQ(page(), 5);
    EXPECT_TRUE(heard("mp3_jackpotend"));
    advance(1.2);
    EXPECT_EQ(result->animation->state()->GetCurrent(0)->animation().name, "loop");
    advance(3);
    EXPECT_EQ(result->text_result->text(), "2,000");
    EXPECT_EQ(win, 0);
    ASSERT_TRUE(click(result->btn_collect));
    EXPECT_EQ(result->animation->state()->GetCurrent(0)->animation().name, "end");
    advance(0.6);
    EXPECT_EQ(win, 1);
    EXPECT_EQ(result->showlight->selectedIndex(), 0);
    EXPECT_TRUE(result->jackpot->visible());  // the frame stays, unlit, as the ending leaves it

    // A type without a template still counts and sounds.
    sounds.played.clear();
    int odd = 0;
    result->showJackpotWin(0, 9, counting(odd));
    EXPECT_EQ(result->go, nullptr);
    EXPECT_EQ(result->text_result->text(), "0");
    EXPECT_TRUE(heard("mp3_jackpotend"));
    // With no skeleton there is no "end" to play, so collect completes within the click.
    ASSERT_TRUE(click(result->btn_collect));
    EXPECT_EQ(odd, 1);

    int startup = 0;
    result->showJackPotGame(counting(startup));
    EXPECT_TRUE(heard("mp3_jackpotstart"));
    EXPECT_EQ(page(), 0);
    // 1.4 s is inside the 1.5 s startup animation and 1.6 s is past it.
    advance(1.4);
    EXPECT_EQ(startup, 0);
    advance(0.2);
    EXPECT_EQ(startup, 1);
    EXPECT_FALSE(result->visible());
}

TEST_F(SlotResultTest, TheFountainKeepsOneParticleSetAndEndsOnTheSlotTimer) {
    int done = 0;
    // The arguments are the length in seconds and the index of the particle set; index 1 switches
    // on the HugeWin set and leaves the other two off.
    result->addPenjinbi(10, 1, counting(done));
    ASSERT_NE(result->go, nullptr);
    EXPECT_EQ(result->effect_b->nativeObject(), result->go.get());
    auto active = [&](const char* child) {
        return result->go->transform()->Find(child)->gameObject()->activeSelf();
    };
    EXPECT_FALSE(active("pf_jinbi_BIGWIN"));
    EXPECT_TRUE(active("pf_jinbi_HugeWin"));
    EXPECT_FALSE(active("pf_jinbi_Megawin"));
    ASSERT_NE(result->liziParticle1, nullptr);
    EXPECT_FLOAT_EQ(result->liziParticle1->duration, 10);
    EXPECT_TRUE(result->liziParticle1->isPlaying());
    // The backdrop is fully transparent while the coins play and must get its 0.5 back, since the
    // presentations share it.
    EXPECT_FLOAT_EQ(result->bg->alpha(), 0);
    slotTimer(9.9f);
    EXPECT_EQ(done, 0);
    slotTimer(0.2f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(result->bg->alpha(), 0.5f);
    EXPECT_EQ(result->liziParticle1, nullptr);

    // The tier picks length and particles; the timer list may cut it short.
    int jumped = 0;
    // 6000 / 100 = 60 is MegaWin, which gives 12 s, the same length as its panel. Without a tier
    // the fountain lasts 1 s, as checked last.
    EXPECT_FLOAT_EQ(result->showPenjinbiResult(100, stage(6000), counting(jumped)), 12);
    EXPECT_TRUE(result->go->transform()->Find("pf_jinbi_Megawin")->gameObject()->activeSelf());
    SlotTime::instance()->jumpLastCalll();
    EXPECT_EQ(jumped, 1);
    EXPECT_FLOAT_EQ(result->showPenjinbiResult(100, stage(100), nullptr), 1);
}

TEST_F(SlotResultTest, ANewPresentationEndsTheOneUnderWayFirst) {
    // A you-win waiting for collect: its completion runs once and its object goes.
    int youWin = 0, intro = 0;
    result->showWin(1500, counting(youWin));
    const engine::Ref<engine::GameObject> firstGo = result->go;
    // The replaced you-win completes within this call, without its "end" state being played.
    result->showFreespin(counting(intro));
    EXPECT_EQ(youWin, 1);
    EXPECT_EQ(page(), 0);
    frame();
    EXPECT_FALSE(firstGo);
    EXPECT_NE(result->go, nullptr);

    // A big-win panel is removed with its presentation.
    int bigWin = 0;
    result->showResult(100, stage(1000), counting(bigWin));
    EXPECT_EQ(intro, 1);
    const uikit::Ref<uikit::Component> firstPanel(panel());
    ASSERT_TRUE(firstPanel);
    int after = 0;
    result->showWin(700, counting(after));
    EXPECT_EQ(bigWin, 1);
    // The panel is gone as soon as the call returns, where the engine object above needed a frame.
    EXPECT_FALSE(firstPanel);
    EXPECT_EQ(panel(), nullptr);

    // A fountain replaced by an intro that waits for the player no longer ends it from the timer list.
    int fountain = 0, next = 0;
    result->addPenjinbi(5, 0, counting(fountain));
    EXPECT_EQ(after, 1);
    result->showBonusGame(counting(next));
    EXPECT_EQ(fountain, 1);
    // Goes past the fountain's 5 s. Had its entry stayed in the timer list, it would end the bonus
    // intro, which has to wait for collect.
    slotTimer(6);
    EXPECT_TRUE(result->visible());
    EXPECT_EQ(next, 0);
    ASSERT_TRUE(click(result->btn_collect));
    EXPECT_EQ(next, 1);

    // Handing a completion to the timer leaves the presentation on screen alone.
    int waiting = 0, quick = 0;
    result->showBonusGame(counting(waiting));
    // A ratio of 1 has no tier, so nothing new is shown and the waiting intro must not be ended to
    // make room.
    result->showResult(100, stage(100), counting(quick));
    slotTimer(0.01f);
    EXPECT_EQ(quick, 1);
    EXPECT_EQ(waiting, 0);
    EXPECT_TRUE(result->visible());
    ASSERT_TRUE(click(result->btn_collect));
    EXPECT_EQ(waiting, 1);
}

TEST_F(SlotResultTest, APresentationStartedByAnEndedOnesCompletionIsNotOverwritten) {
    int later = 0, replaced = 0;
    // Ending this intro starts another from inside its completion, in the middle of the call
    // below. That call has to notice the newcomer and complete its own caller at once instead of
    // taking its place.
    result->showBonusGame([&] { result->showFreespin(counting(later)); });
    result->showBonusGame(counting(replaced));
    EXPECT_EQ(replaced, 1);  // the intro the first completion started took over
    EXPECT_EQ(later, 0);
    EXPECT_NE(result->go, nullptr);
    advance(2.1);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(replaced, 1);
}

TEST_F(SlotResultTest, ASecondBigWinWhileThePanelIsUpTakesItOver) {
    int first = 0, second = 0;
    result->showResult(100, stage(1000), counting(first));
    uikit::Component* shownPanel = panel();
    // A ratio of 10 is BigWin with 8 s of counting, so this is halfway.
    advance(4);
    const std::string midway = panelCount();
    EXPECT_EQ(result->showResult(100, stage(3000), counting(second)), 5);
    EXPECT_EQ(first, 1);  // handed over at once
    EXPECT_EQ(panel(), shownPanel);
    EXPECT_EQ(panelCount(), midway);  // not restarted
    EXPECT_EQ(dynamic_cast<uikit::Loader*>(panelChild("title"))->url(), SlotResult::winurl[2]);
    // The count ends 8.1 s after the first start and on the first win. The second call replaced
    // the completion, while title, total and timing stayed.
    advance(4.1);
    EXPECT_EQ(panelCount(), "1,000");
    ASSERT_TRUE(click(panelChild("btn_collent")));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(SlotResultTest, ABackdropDoubleClickEndsAnIntroAndTheBackdropSpansTheView) {
    int done = 0;
    result->showFreespin(counting(done));
    doubleClickBackdrop();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(result->visible());
    // The intro would have ended by itself at about 2 s; waiting longer shows that it cannot
    // complete twice.
    advance(3);
    EXPECT_EQ(done, 1);  // its animator is gone with it

    mainView->setWidth(1600);
    // The layer is shifted by 117, so the backdrop needs x = -117 to start at the view's left edge
    // again.
    result->setX(117);
    result->resizebg();
    EXPECT_FLOAT_EQ(result->bg->width(), 1600);
    EXPECT_FLOAT_EQ(result->bg->x(), -117);
}

}  // namespace
