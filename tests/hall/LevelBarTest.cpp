/*
 * Tests the level bar's fill, effects and click, the countdown behind the double-experience buff,
 * and the panel that shows the time left. The buff's record lives in a proxy, a countdown reads it
 * on the one-second tick and reports the milliseconds left, and the bar or panel turns that report
 * into a page or a text. Tests therefore change the record, advance the clock and look at the
 * outcome. Counting the tick's subscribers shows whether a countdown was really let go.
 */
#include <optional>

#include "BarsFixture.h"
#include "core/DateUtil.h"
#include "hall/player/ExpBufPanel.h"
#include "hall/player/SimpleBuff.h"
#include "hall/player/TopBarLevelComponent.h"
#include "hall/player/UserWindowComp.h"
#include "ui/SceneWindowMgr.h"
#include "uikit/Graph.h"

namespace {

struct BarItem {
    const char* package;
    const char* item;
    // The level-up effect is stretched to this width, so it feeds the expected scale in the effect
    // test.
    float barWidth;
};
// The lobby's bar and the machines' one.
constexpr BarItem kBars[] = {{"Common", "LevelBarV2", 200}, {"game_common_ui", "Level_bar", 250}};

}  // namespace

class LevelBarTest : public BarsFixture {
protected:
    TopBarLevelComponent* makeBar(const BarItem& item) {
        return make<TopBarLevelComponent>(item.package, item.item);
    }

    // A double-experience record held by the proxy, times relative to the start.
    UserBufVO* addExpBuff(std::int64_t start, std::int64_t stop) {
        // The record takes the stop time before the start time, the reverse of this helper's
        // parameters: (2000, 4500) gives a buff that starts at two seconds and stops at four and a
        // half.
        buffs->UpdateOrAddBuf({UserBufProxy::DOUBLIE_EXP, 1, kStartTime + stop, kStartTime + start});
        // Read back from the proxy, so the caller holds the stored record and can edit it in
        // place. The pointer does not outlast a move of the proxy's list.
        return buffs->GetBufByType(UserBufProxy::DOUBLIE_EXP);
    }

    // A countdown on the record that writes down what it reports.
    std::unique_ptr<Common::Buff::SimpleBuff> recordedBuff(UserBufVO* record) {
        auto buff = std::make_unique<Common::Buff::SimpleBuff>(record);
        // The callback writes into the fixture, and the returned owner has to be kept: dropping it
        // would end the countdown.
        buff->BindTimeFunc([this](std::int64_t ms) { reports.push_back(ms); });
        return buff;
    }

    // Skips empty slots in the tick's handler list, so a handler that was cleared in place does
    // not count. Tests compare with an earlier count rather than with zero, as others may be
    // listening.
    std::size_t subscribers() const {
        std::size_t n = 0;
        for (const TickFunc& f : clock->tickHandler_1s)
            n += f ? 1 : 0;
        return n;
    }

    // Milliseconds left, in order of arrival. Countdowns made in the same test share this list, so
    // a test that needs a fresh one clears it.
    std::vector<std::int64_t> reports;
};

TEST_F(LevelBarTest, FillPercentAndParticleFollowTheExperience) {
    struct Case {
        std::int64_t level, levelPoint;
        // Empty leaves the row as it is, with 1000 points needed.
        std::optional<double> nextExp;  // of the next level's row
        float fill;
        const char* text;
    };
    // The fill is the points divided by what the next level needs: 250 of 1000 gives 0.25. Halves
    // round to the even number, so 12.5 reads 12% and 37.5 reads 38%. A need of zero or less gives
    // an empty bar instead of a division. At levels 10 and 12 the ratio no longer applies: 40
    // points already read as full, and 0 points as empty.
    const Case cases[] = {
        {5, 250, {}, 0.25f, "25%"}, {5, 125, {}, 0.125f, "12%"}, {5, 375, {}, 0.375f, "38%"},
        {5, 0, {}, 0.0f, "0%"},     {5, 250, 0, 0.0f, "0%"},     {5, 250, -10, 0.0f, "0%"},
        {10, 0, {}, 0.0f, "0%"},    {10, 40, {}, 1.0f, "100%"},  {12, 7, {}, 1.0f, "100%"},
    };
    for (const BarItem& item : kBars) {
        TopBarLevelComponent* bar = makeBar(item);
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->pexp.get(), nullptr) << item.item;
        EXPECT_EQ(bar->text_level->text(), "") << "no level before the first UpdateData";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(item.item) + " level " + std::to_string(c.level) + " points " +
                         std::to_string(c.levelPoint));
            const int next = static_cast<int>(c.level) + 1;
            if (c.nextExp) editLevel(next, [&](LocalDB::UserTempData& row) { row.Exp = *c.nextExp; });
            player().level = c.level;
            player().levelPoint = c.levelPoint;
            bar->UpdateData(false);
            EXPECT_EQ(bar->text_level->text(), std::to_string(c.level));
            EXPECT_FLOAT_EQ(bar->bar->fillAmount(), c.fill);
            EXPECT_EQ(bar->text_bar->text(), c.text);
            // The particle's lifetime grows with the fill, from 0.2 for an empty bar to 6 for a
            // full one; a quarter gives 1.65.
            EXPECT_FLOAT_EQ(bar->pexp->startLifetime, c.fill * 5.8f + 0.2f);
            // The row belongs to a table shared by the remaining cases and the second bar, so the
            // changed need is put back.
            if (c.nextExp) editLevel(next, [](LocalDB::UserTempData& row) { row.Exp = 1000; });
        }
        // A little below zero rounds to 0, which reads without a sign.
        player().level = 5;
        player().levelPoint = -4;
        bar->UpdateData(false);
        EXPECT_EQ(bar->text_bar->text(), "0%");
        // The ratio here is -0.004, and the fill is held at the lower end of its range.
        EXPECT_FLOAT_EQ(bar->bar->fillAmount(), 0);
        bar->dispose();
    }
}

TEST_F(LevelBarTest, AnimatedFillGoesOnFromWhereItStood) {
    TopBarLevelComponent* bar = makeBar(kBars[0]);
    ASSERT_NE(bar, nullptr);
    player().levelPoint = 0;
    bar->UpdateData(false);
    player().levelPoint = 250;
    bar->UpdateData(true);
    // Halfway through an out-quad second the fill has covered three quarters of its way, about
    // 0.1875 of the 0.25, so it is clearly moving and not yet done.
    advance(0.5);
    const float stood = bar->bar->fillAmount();
    EXPECT_GT(stood, 0.1f);
    EXPECT_LT(stood, 0.25f);
    // The text has to follow the fill while it moves, with the same rounding, instead of jumping
    // to the final percentage.
    EXPECT_EQ(bar->text_bar->text(), std::to_string(static_cast<int>(std::nearbyint(stood * 100))) + "%");

    player().levelPoint = 500;
    bar->UpdateData(true);
    frame();
    EXPECT_GE(bar->bar->fillAmount(), stood) << "the second fill starts where the first stood";
    // One frame moves the fill by only about a hundredth, so this bound would catch a jump towards
    // the target as well as a restart from another value.
    EXPECT_LT(bar->bar->fillAmount(), stood + 0.02f);
    advance(0.5);
    // Half of an out-quad second covers three quarters of the way.
    EXPECT_NEAR(bar->bar->fillAmount(), stood + (0.5f - stood) * 0.75f, 0.02f);
    advance(0.6);
    EXPECT_FLOAT_EQ(bar->bar->fillAmount(), 0.5f);
    EXPECT_EQ(bar->text_bar->text(), "50%");
    // Gives a first fill that was not stopped the time to pull the bar back to its own target of
    // 0.25.
    advance(1);
    EXPECT_FLOAT_EQ(bar->bar->fillAmount(), 0.5f) << "the first fill never comes back";

    // A plain update cuts a running fill short.
    player().levelPoint = 750;
    bar->UpdateData(true);
    advance(0.3);
    player().levelPoint = 100;
    // Sets 0.1 at once and ends the running fill. The second that follows would otherwise have
    // carried the bar on to 0.75.
    bar->UpdateData(false);
    advance(1);
    EXPECT_FLOAT_EQ(bar->bar->fillAmount(), 0.1f);
    EXPECT_EQ(bar->text_bar->text(), "10%");
}

TEST_F(LevelBarTest, LevelUpEffectReplacesTheLastOneAndGoesWithTheBar) {
    for (const BarItem& item : kBars) {
        SCOPED_TRACE(item.item);
        TopBarLevelComponent* bar = makeBar(item);
        ASSERT_NE(bar, nullptr);
        auto* holder = bar->getChild<uikit::Graph>("levelUpEffect");
        ASSERT_NE(holder, nullptr);
        // This reference does not keep the object alive and turns empty once it is destroyed,
        // which is how the test sees the clean-up at the end.
        engine::Ref<engine::GameObject> particle(bar->getChild<uikit::Graph>("effect")->nativeObject());
        ASSERT_TRUE(particle);
        EXPECT_EQ(particle->name(), "pf_effect_Exp(Clone)");
        ASSERT_NE(bar->getChild<uikit::Graph>("doubleEffect")->nativeObject(), nullptr);
        EXPECT_EQ(bar->getChild<uikit::Graph>("doubleEffect")->nativeObject()->name(),
                  "pf_shandian_level(Clone)");

        bar->levelUpEffect();
        EXPECT_TRUE(bar->levelUpTra->playing());
        engine::Ref<engine::GameObject> first = bar->UpParticle;
        ASSERT_TRUE(first);
        EXPECT_EQ(first->name(), "pf_level(Clone)");
        EXPECT_EQ(holder->nativeObject(), first.get());
        const engine::Vector3 scale = first->transform()->localScale();
        // Only the width is stretched: 200 / 210 is about 0.95 for the lobby's bar and 250 / 210
        // about 1.19 for the machines' one. The other two axes stay at 1.
        EXPECT_FLOAT_EQ(scale.x, item.barWidth / 210);
        EXPECT_FLOAT_EQ(scale.y, 1);
        EXPECT_FLOAT_EQ(scale.z, 1);

        bar->levelUpEffect();
        // The frame lets the destruction take effect before the reference is read.
        frame();
        EXPECT_FALSE(first) << "the previous level-up effect is destroyed";
        engine::Ref<engine::GameObject> second = bar->UpParticle;
        ASSERT_TRUE(second);
        // The holder has to show the new effect, not be left empty by the removal of the old one.
        EXPECT_EQ(holder->nativeObject(), second.get());

        bar->dispose();
        frame();
        EXPECT_FALSE(second);
        EXPECT_FALSE(particle) << "the bar's particle goes with it";
    }
}

TEST_F(LevelBarTest, ClickOpensThePlayerWindow) {
    TopBarLevelComponent* bar = makeBar(kBars[0]);
    ASSERT_NE(bar, nullptr);
    // The click goes to the text inside the bar, so it also shows that the parts on top do not
    // swallow it.
    ASSERT_TRUE(click(bar->text_bar));
    auto* win = SceneWindowMgr::instance()->FindWin<UserWindowComp>();
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->isShowing());
    EXPECT_TRUE(win->modal());
    // The window is opened without an argument, which is why its user data has to be empty.
    EXPECT_FALSE(win->UserData().has_value());
    uikit::Root* root = uikit::Root::inst();
    // One unit of tolerance leaves room for a position rounded to whole numbers.
    EXPECT_NEAR(win->x() + win->width() / 2, root->width() / 2, 1);
    EXPECT_NEAR(win->y() + win->height() / 2, root->height() / 2, 1);
}

TEST_F(LevelBarTest, BuffThatStartsLaterReportsOneZeroThenCountsDown) {
    // Ticks come at +17 ms, then every whole second.
    auto buff = recordedBuff(addExpBuff(2000, 4500));
    // A buff that has not started yet still needs its tick, since nothing else would notice the
    // start.
    EXPECT_TRUE(buff->ticking());
    advance(1.5);
    EXPECT_EQ(reports, (std::vector<std::int64_t>{0}));
    // Waiting is a state of its own, neither in effect nor expired. Taking it for expired would
    // end the countdown before the buff began.
    EXPECT_FALSE(buff->IsEfficient());
    EXPECT_FALSE(buff->IsExpire());
    advance(1);
    EXPECT_EQ(reports, (std::vector<std::int64_t>{0, 2500}));
    EXPECT_TRUE(buff->IsEfficient());
    advance(3);
    // The ticks at 2, 3 and 4 seconds leave 2500, 1500 and 500 of the 4500. The one at 5 seconds
    // is past the stop time, so it reports 0 instead of -500 and ends the countdown.
    EXPECT_EQ(reports, (std::vector<std::int64_t>{0, 2500, 1500, 500, 0}));
    EXPECT_TRUE(buff->IsExpire());
    EXPECT_FALSE(buff->ticking());
    advance(3);
    EXPECT_EQ(reports.size(), 5u) << "nothing after the end";
}

TEST_F(LevelBarTest, BuffEndReportsZeroOnceAndStops) {
    const std::size_t before = subscribers();
    UserBufVO* record = addExpBuff(-5000, 2000);
    auto buff = recordedBuff(record);
    EXPECT_EQ(subscribers(), before + 1);
    advance(4);
    // The first tick at 17 ms leaves 1983 and the next 1000. The third falls exactly on the stop
    // time and already counts as the end.
    EXPECT_EQ(reports, (std::vector<std::int64_t>{1983, 1000, 0}));
    EXPECT_EQ(subscribers(), before);

    // A check at exactly the stop time ends it too.
    reports.clear();
    // Half a second is left when the countdown is made, so it starts ticking. The stop time is
    // then pulled to the current time and the check called by hand, which hits the boundary
    // without waiting for a tick.
    record->stopTime = clock->ServerTime() + 500;
    auto atStop = recordedBuff(record);
    record->stopTime = clock->ServerTime();
    atStop->TimeDownHandler();
    EXPECT_EQ(reports, (std::vector<std::int64_t>{0}));
    EXPECT_FALSE(atStop->ticking());
    advance(2);
    EXPECT_EQ(reports.size(), 1u);

    // A record over before the countdown is made never ticks.
    auto over = recordedBuff(record);
    EXPECT_FALSE(over->ticking());
    advance(2);
    EXPECT_EQ(reports.size(), 1u);
    // Neither the ended countdown nor the one that never began has left a handler on the tick.
    EXPECT_EQ(subscribers(), before);
}

TEST_F(LevelBarTest, BuffReadsItsRecordAsTheProxyKeepsIt) {
    UserBufVO* record = addExpBuff(-1000, 60000);
    auto buff = recordedBuff(record);
    advance(0.5);
    // The first tick at 17 ms: 60000 - 17.
    ASSERT_EQ(reports, (std::vector<std::int64_t>{59983}));

    // Moved in place so that it starts later: one 0, still ticking, and on again once it starts.
    record->startTime = kStartTime + 3000;
    advance(2);
    // The tick at one second finds the start moved into the future and reports 0; the one at two
    // seconds keeps silent.
    EXPECT_EQ(reports, (std::vector<std::int64_t>{59983, 0}));
    EXPECT_TRUE(buff->ticking());
    advance(1);
    // The tick at three seconds coincides with the new start, so the start itself belongs to the
    // buff: 60000 - 3000.
    EXPECT_EQ(reports.back(), 57000);

    // A new buff type makes the proxy's list move; an update of the record is still seen.
    buffs->buffs.shrink_to_fit();
    // With the spare room given up, adding a second type makes the list reallocate. The local
    // record pointer may be stale from here on, so the test asks the proxy instead.
    buffs->UpdateOrAddBuf({UserBufProxy::DOUBLE_BONUS, 1, kStartTime + 90000, kStartTime});
    buffs->UpdateOrAddBuf({UserBufProxy::DOUBLIE_EXP, 1, kStartTime + 30000, kStartTime});
    advance(1);
    // The tick at four seconds against the updated stop time: 30000 - 4000. A countdown holding on
    // to the old record could not have seen it.
    EXPECT_EQ(reports.back(), 26000);
    EXPECT_EQ(buff->BuffInfo(), buffs->GetBufByType(UserBufProxy::DOUBLIE_EXP));

    // Dropped by the proxy: the end.
    buffs->RemoveBuf(UserBufProxy::DOUBLIE_EXP);
    const std::size_t count = reports.size();
    advance(1);
    // A record that has vanished is handled like one that ran out: a single final 0, then no more
    // ticks.
    ASSERT_EQ(reports.size(), count + 1);
    EXPECT_EQ(reports.back(), 0);
    EXPECT_FALSE(buff->ticking());
    EXPECT_EQ(buff->BuffInfo(), nullptr);
}

TEST_F(LevelBarTest, DoubleExperiencePageFollowsTheBuff) {
    addExpBuff(2000, 4500);
    TopBarLevelComponent* bar = makeBar(kBars[1]);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->expBuff, nullptr);
    // Shown as running before the first check: the early 0 must take it back.
    bar->level_state->setSelectedIndex(1);
    advance(1.5);
    EXPECT_EQ(bar->level_state->selectedIndex(), 0) << "not started yet";
    // The first tick that finds the buff running comes at two seconds, and any time left above
    // zero turns the page to 1.
    advance(1);
    EXPECT_EQ(bar->level_state->selectedIndex(), 1);
    advance(3);
    EXPECT_EQ(bar->level_state->selectedIndex(), 0) << "over";
    EXPECT_FALSE(bar->expBuff->ticking());

    // A new countdown replaces the held one.
    addExpBuff(-1000, 10000);
    // Taken with the bar alive and its countdown finished, so the bar's own buff handler is not
    // part of this number.
    const std::size_t before = subscribers();
    for (int i = 0; i < 3; ++i)
        bar->CreateOrUpdateExpBuf();
    // Three calls add one subscriber, so each new countdown releases the one before it. Otherwise
    // the page would be set several times a second and old handlers would pile up.
    EXPECT_EQ(subscribers(), before + 1);
    advance(1);
    EXPECT_EQ(bar->level_state->selectedIndex(), 1);

    // Without a buff the page stays as it is.
    buffs->RemoveBuf(UserBufProxy::DOUBLIE_EXP);
    bar->CreateOrUpdateExpBuf();
    EXPECT_EQ(bar->expBuff, nullptr);
    EXPECT_EQ(subscribers(), before);
    advance(2);
    // Dropping the countdown reports no final 0, so the page keeps the 1 it had. This differs from
    // a buff that ends while its countdown is still held.
    EXPECT_EQ(bar->level_state->selectedIndex(), 1);

    addExpBuff(-1000, 20000);
    bar->CreateOrUpdateExpBuf();
    bar->dispose();
    // The buff has more than ten seconds left, so it is the disposal and not its end that releases
    // the tick.
    EXPECT_EQ(subscribers(), before) << "disposing the bar ends its countdown";
}

TEST_F(LevelBarTest, ExpBufPanelShowsTheTimeLeft) {
    const std::size_t before = subscribers();
    // The extra 17 ms cancel the delay of the first tick, which then finds exactly 3909000 ms: one
    // hour, five minutes and nine seconds.
    addExpBuff(-1000, 17 + 3909000);
    auto* panel = make<Common::UI::TopBar::ExpBufPanel>("Common", "ExpBufPanel");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->sampleBuff, nullptr);
    EXPECT_EQ(panel->bufVO(), buffs->GetBufByType(UserBufProxy::DOUBLIE_EXP));
    frame();
    EXPECT_EQ(panel->txtTime->text(), "01:05:09");
    advance(1);
    // The tick at one full second leaves 3908017 ms, and the odd 17 are dropped from the text.
    EXPECT_EQ(panel->txtTime->text(), "01:05:08");

    // The hours appear only when there are some, and the days come in front with their own label.
    // The handler is called directly, so no clock is needed for the long spans.
    const std::pair<std::int64_t, const char*> texts[] = {
        {3909000, "01:05:09"}, {309000, "05:09"}, {86400000 + 3909000, "1:day 01:05:09"}, {0, "00:00"}};
    for (auto [ms, text] : texts) {
        panel->TimeDownHandler(ms);
        EXPECT_EQ(panel->txtTime->text(), text) << ms;
        // Ties the panel to the shared formatter, so that a change there shows up here as well.
        EXPECT_EQ(panel->txtTime->text(),
                  DateUtil::DayTimeStampFormat_MS(static_cast<double>(ms), false, false));
    }

    panel->Cancel();
    EXPECT_TRUE(panel->cancelTra->playing());
    panel->dispose();
    // The countdown still had over an hour to go, so its handler is gone because of the disposal.
    EXPECT_EQ(subscribers(), before);

    // Without a buff: no countdown, the text is left alone.
    buffs->RemoveBuf(UserBufProxy::DOUBLIE_EXP);
    auto* idle = make<Common::UI::TopBar::ExpBufPanel>("Common", "ExpBufPanel");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->sampleBuff, nullptr);
    advance(2);
    EXPECT_EQ(idle->txtTime->text(), "");
    EXPECT_EQ(subscribers(), before);
}

TEST_F(LevelBarTest, ExpBufPanelWaitsForTheStartAndKeepsItsRecordAfterTheEnd) {
    addExpBuff(2000, 4500);
    auto* panel = make<Common::UI::TopBar::ExpBufPanel>("Common", "ExpBufPanel");
    ASSERT_NE(panel, nullptr);
    advance(0.5);
    // The single 0 reported while waiting is shown like any other time.
    EXPECT_EQ(panel->txtTime->text(), "00:00");
    // Serves as a mark: a second report during the wait would overwrite it.
    panel->txtTime->setText("(kept)");
    advance(1);
    EXPECT_EQ(panel->txtTime->text(), "(kept)") << "the wait is told once";
    advance(1);
    // The tick at two seconds leaves 2500 ms, and the half second is cut off, not rounded up.
    EXPECT_EQ(panel->txtTime->text(), "00:02");
    advance(3);
    EXPECT_EQ(panel->txtTime->text(), "00:00");
    ASSERT_FALSE(panel->sampleBuff->ticking());

    // Over, but still held: the proxy's list moves and the panel follows it.
    buffs->buffs.shrink_to_fit();
    buffs->UpdateOrAddBuf({UserBufProxy::DOUBLE_BONUS, 1, kStartTime + 90000, kStartTime});
    // The record is looked up again after the move even though the countdown has stopped, so the
    // panel does not hand out an address in the old storage.
    EXPECT_EQ(panel->bufVO(), buffs->GetBufByType(UserBufProxy::DOUBLIE_EXP));
    panel->dispose();
}
