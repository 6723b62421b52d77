/*
 * These tests check how a slot's bonus and jackpot views settle a feature game. The fixture builds
 * a stub scene holding a known result, a slot view that counts hand-backs and a main component
 * that takes the view under test. Each test gives the view a reply and a result with refvo, then
 * calls showWin or showResult. Only after that may the scene's result, the hand-back count and the
 * view's disposal change. Time moves by hand, through advance or tick, so the tests can look at a
 * view halfway through closing.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SlotFixture.h"
#include "core/ScopedService.h"
#include "engine/GameObject.h"
#include "player/UserProxy.h"
#include "slots/engine/SlotBaseBounsView.h"
#include "slots/engine/SlotBaseScene.h"
#include "slots/engine/SlotBaseView.h"
#include "slots/engine/SlotResult.h"
#include "slots/engine/SlotServices.h"
#include "slots/engine/SlotTime.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

namespace {

// A scene that only records its music and keeps its result; its start-up does not run.
class FeatureScene : public SlotBaseScene {
public:
    void CSStart() override {}
    void CSUpdate() override {}
    void playBgSound(const std::string& name, const std::string&, float volume) override {
        music.push_back(name);
        musicVolume = volume;
    }
    float playEffectSound(const std::string& name, const std::string&, float) override {
        effects.push_back(name);
        return 0;
    }
    std::vector<std::string> music, effects;
    // Holds the volume of the latest call only, while music keeps every name in order.
    float musicVolume = 0;
};

class FeatureSlotView : public SlotBaseView {
public:
    using SlotBaseView::SlotBaseView;
    // Replaces the base behaviour with a count, so a test can tell "not yet" from "once" and from
    // "twice".
    void otherGameEnd() override { ++ends; }
    int ends = 0;
};

// The using declarations make these two methods public here, so a test can call them directly
// without a click or a finished animation.
class BonusView : public SlotBaseBounsView {
public:
    using SlotBaseBounsView::itemClick;
    using SlotBaseBounsView::showWin;
};

class JackpotView : public SlotBaseJackpotView {
public:
    using SlotBaseJackpotView::itemClick;
    using SlotBaseJackpotView::showResult;
};

// Only winPoints is set. It is the one field by which the tests tell one result from another.
SlotsGameResultVO resultWith(std::int64_t winPoints) {
    SlotsGameResultVO r;
    r.winPoints = winPoints;
    return r;
}

// A closing transition: half a second of fading out.
uikit::Transition* fadeOut(uikit::Component* view) {
    uikit::Transition* hide = view->addTransition("hide");
    uikit::Transition::Item fade;
    fade.kind = uikit::Transition::Kind::Alpha;
    // With a tween of 0.5 seconds, a test that advances 0.3 is still inside the fade, and one that
    // has advanced 0.6 is past its end.
    fade.tween = true;
    fade.duration = 0.5f;
    fade.from[0] = 1;
    fade.to[0] = 0;
    hide->addItem(fade);
    return hide;
}

}  // namespace

class FeatureViewTest : public SlotFixture {
protected:
    void SetUp() override {
        SlotFixture::SetUp();
        scene = engine::GameObject::New("SlotScene")->AddComponent<FeatureScene>();
        auto made = std::make_unique<FeatureSlotView>(scene);
        // The raw pointer is taken before the move, because made is empty once the scene owns the
        // view.
        view = made.get();
        scene->view = std::move(made);
        main = uikit::create<uikit::Component>();
        main->setSize(1366, 768);
        uikit::Root::inst()->addChild(main);
        // The 7 is a marker that differs from every win used below: sceneWin() == 7 means that no
        // view has replaced the scene's result.
        scene->setResultvo(resultWith(7));
    }

    template <class V>
    V* place() {
        auto* v = uikit::create<V>();
        v->parentScene = scene;
        v->changeSize(main->width(), main->height());
        main->addChild(v);
        return v;
    }
    // The slot timers run with the frames of the scene's view.
    void tick(double seconds) {
        // Steps of a sixtieth of a second, so tick(0.1) runs six or seven frames depending on
        // rounding. SlotTime moves first, so each frame sees the new time.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            SlotTime::instance()->updata(1.0f / 60);
            frame();
        }
    }
    // Gives -1 when the scene has no result, which keeps a lost result apart from a win of 0.
    std::int64_t sceneWin() const { return scene->resultvo() ? scene->resultvo()->winPoints : -1; }

    FeatureScene* scene = nullptr;
    FeatureSlotView* view = nullptr;
    uikit::Component* main = nullptr;
};

// Follows a bonus from reply to hand-back on a slot view without a result overlay. Everything
// after showWin happens within that call, so no frame has to run before the checks.
TEST_F(FeatureViewTest, TheBonusWinComesFromTheReply) {
    auto* bonus = place<BonusView>();
    EXPECT_EQ(bonus->size(), main->size());
    ParamVO reply;
    reply.longValues = {5000};
    bonus->refvo(reply, resultWith(5000));
    EXPECT_EQ(scene->music, std::vector<std::string>{"mp3_Bonusgamebgm"});
    EXPECT_FLOAT_EQ(scene->musicVolume, 0.33f);
    EXPECT_EQ(sceneWin(), 7);  // the result waits for the presentation
    bonus->itemClick();
    EXPECT_EQ(scene->effects, std::vector<std::string>{"mp3_Bonusgamepick"});

    bonus->showWin();  // no overlay: logged, closed at once
    EXPECT_EQ(sceneWin(), 5000);
    EXPECT_EQ(view->ends, 1);
    // The pointer can still be read because no frame has run since the disposal. Tests that do run
    // frames ask the alive token instead.
    EXPECT_TRUE(bonus->isDisposed());
    EXPECT_EQ(main->numChildren(), 0);
    EXPECT_TRUE(logged(logs, "no result overlay"));
}

// The reply carries 5000 but no result comes with it, so neither the 5000 nor a zero may overwrite
// the scene's 7. An overlay is present here, so the missing presentation is due to the win of 0.
TEST_F(FeatureViewTest, ABonusReplyWithoutResultWinsNothing) {
    SlotResult* overlay = uikit::create<SlotResult>();
    main->addChild(overlay);
    view->result = overlay;
    auto* bonus = place<BonusView>();
    // Taken while the view exists: after the frames below the pointer may dangle, and only the
    // token can tell that the view is gone.
    const auto alive = bonus->aliveToken();
    ParamVO reply;
    reply.longValues = {5000};
    bonus->refvo(reply, std::nullopt);
    bonus->showWin();
    EXPECT_EQ(sceneWin(), 7);  // the scene keeps its result
    EXPECT_TRUE(logged(logs, "no result; nothing is won"));
    // A win of 0 hands back at once: no placeholder presentation runs.
    tick(0.1);
    EXPECT_EQ(view->ends, 1);
    EXPECT_TRUE(alive.expired());  // disposed, and freed with the frame
}

TEST_F(FeatureViewTest, TheClosingTransitionRunsBeforeTheHandBack) {
    auto* bonus = place<BonusView>();
    const auto alive = bonus->aliveToken();
    bonus->hideTransition = fadeOut(bonus);
    ParamVO reply;
    reply.longValues = {10};
    bonus->refvo(reply, resultWith(10));
    bonus->showWin();
    EXPECT_EQ(view->ends, 0);
    // At 0.3 seconds the fade still runs and nothing is handed back. The next 0.3 makes 0.6, past
    // its 0.5.
    advance(0.3);
    EXPECT_EQ(view->ends, 0);
    advance(0.3);
    EXPECT_EQ(view->ends, 1);
    EXPECT_TRUE(alive.expired());  // disposed, and freed with the frame
}

// The award's text replaces its own pool: slot 1 shows 1,234,567 instead of 300,000. The other
// three show their pools, grouped in thousands, and an empty pool shows as 0.
TEST_F(FeatureViewTest, TheJackpotViewShowsThePoolsAndTheAward) {
    slot->lastJackpotPoint = {4'000'000, 300'000, 20'000, 0};
    auto* jackpot = place<JackpotView>();
    std::vector<uikit::TextField*> texts;
    for (int i = 0; i < 4; ++i) {
        texts.push_back(uikit::create<uikit::TextField>());
        jackpot->addChild(texts.back());
    }
    // The texts must be set before refvo, which fills them.
    jackpot->texts = texts;
    JackpotFishResultVO award;
    award.type = 3;  // pool slot 1
    award.rewardPoint = 1'234'567;
    jackpot->refvo(award, resultWith(1'234'567));
    EXPECT_EQ(scene->music, std::vector<std::string>{"mp3_Jackpotgamebgm"});
    EXPECT_EQ(texts[0]->text(), "4,000,000");
    EXPECT_EQ(texts[1]->text(), "1,234,567");
    EXPECT_EQ(texts[2]->text(), "20,000");
    EXPECT_EQ(texts[3]->text(), "0");
    jackpot->itemClick();
    EXPECT_EQ(scene->effects, std::vector<std::string>{"mp3_Jackpotgamepick"});

    jackpot->showResult();
    EXPECT_EQ(sceneWin(), 1'234'567);
    EXPECT_EQ(view->ends, 1);
    EXPECT_TRUE(jackpot->isDisposed());
}

// A result of 99 arrives without an award, and the missing award decides: the 99 is dropped and
// the scene keeps its 7.
TEST_F(FeatureViewTest, AJackpotReplyWithoutAwardWinsNothing) {
    SlotResult* overlay = uikit::create<SlotResult>();
    main->addChild(overlay);
    view->result = overlay;
    // No pools known: the texts stay as they are.
    auto* jackpot = place<JackpotView>();
    const auto alive = jackpot->aliveToken();
    auto* text = uikit::create<uikit::TextField>();
    // A text that no amount formats to, so a write by refvo would show.
    text->setText("-");
    jackpot->addChild(text);
    jackpot->texts = {text};
    jackpot->refvo(std::nullopt, resultWith(99));
    EXPECT_EQ(text->text(), "-");
    jackpot->showResult();
    EXPECT_EQ(sceneWin(), 7);
    EXPECT_TRUE(logged(logs, "no award; nothing is won"));
    // No jackpot presentation of 0: the view has handed back already.
    EXPECT_TRUE(std::find(sounds.played.begin(), sounds.played.end(), "mp3_jackpotend") ==
                sounds.played.end());
    // Checked before tick, which proves the hand-back needed no frame. The frames that follow only
    // free the view.
    EXPECT_EQ(view->ends, 1);
    tick(0.1);
    EXPECT_TRUE(alive.expired());
}

TEST_F(FeatureViewTest, TheJackpotViewLetsThePlayersOwnNoticesShowOnceItHandsBack) {
    // Writes down how many hand-backs the slot view had when the notices were let through.
    struct Notices : SlotPushService {
        explicit Notices(const FeatureSlotView* v) : view(v) {}
        void DelayShowNext() override {}
        // Stores the count at the moment of the push, so the order of hand-back and push can be
        // checked afterwards.
        void PushMine() override { endsAtPush.push_back(view->ends); }
        const FeatureSlotView* view;
        std::vector<int> endsAtPush;
    } notices(view);
    // Declared after notices and so destroyed before it: the service is never installed longer
    // than the object lives.
    services::ScopedService<SlotPushService> installed(&notices);

    auto* bonus = place<BonusView>();
    ParamVO reply;
    reply.longValues = {10};
    bonus->refvo(reply, resultWith(10));
    bonus->showWin();
    EXPECT_EQ(view->ends, 1);
    EXPECT_TRUE(notices.endsAtPush.empty());  // a bonus game has no notices to let through

    auto* jackpot = place<JackpotView>();
    const auto alive = jackpot->aliveToken();
    jackpot->hideTransition = fadeOut(jackpot);
    JackpotFishResultVO award;
    award.type = 1;
    award.rewardPoint = 500;
    jackpot->refvo(award, resultWith(500));
    jackpot->showResult();
    EXPECT_TRUE(notices.endsAtPush.empty());  // not while the view is still closing
    advance(0.6);
    // One entry, so one push. Its value 2 counts the bonus's hand-back and the jackpot's, so the
    // push came after the jackpot view had handed back.
    EXPECT_EQ(notices.endsAtPush, std::vector<int>{2});
    EXPECT_TRUE(alive.expired());  // disposed, and freed with the frame
    EXPECT_EQ(main->numChildren(), 0);
}
