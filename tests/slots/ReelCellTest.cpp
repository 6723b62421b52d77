/*
 * Drives single reel cells through their life: a record is set, the picture is drawn, a win or
 * feature effect plays, and hideLight or a new record ends it. ReelCellTest covers the plain cell
 * and the video cell, ReelCellAnimationTest the cell that shows a skeleton prefab. All of them
 * share one fallback: when no movie can be played, the cell blinks its picture through e_alpha.
 * Time is stepped by hand, by frames for transitions and skeletons and through SlotTime for the
 * feature wait, so the seconds in the tests are exact choices around those lengths.
 */
#include <memory>
#include <string>
#include <vector>

#include "SlotFixture.h"
#include "engine/AssetBundle.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "skeleton/SkeletonAnimation.h"
#include "slots/engine/SlotBaseAnimationListItem.h"
#include "slots/engine/SlotBaseListItem.h"
#include "slots/engine/SlotBaseViedoListItem.h"
#include "slots/engine/SlotTime.h"
#include "ui/AppViedoManager.h"
#include "uikit/Graph.h"
#include "uikit/Transition.h"

namespace {

using Row = std::shared_ptr<LocalDB::SymbolsConfigTempData>;

// The speed-up, relation and movie fields keep their defaults here; a test that needs one sets it
// on the returned row.
Row symbol(const std::string& id, const std::string& picture) {
    auto row = std::make_shared<LocalDB::SymbolsConfigTempData>();
    row->GameId = 999;
    row->SymbolsId = id;
    row->SymbolsType = 2;
    row->PictureId = picture;
    return row;
}

// temp is the symbol at the cell's own row. For a part of a tall run, liantemp is the row that is
// actually drawn and lianindex the part's place in the run, counted from 0 at the top.
SlotBaseListItemVOPtr record(Row temp, Row liantemp = nullptr, int lianindex = 0) {
    auto vo = std::make_shared<SlotBaseListItemVO>();
    vo->temp = std::move(temp);
    vo->liantemp = std::move(liantemp);
    vo->lianindex = lianindex;
    return vo;
}

}  // namespace

class ReelCellTest : public SlotFixture {
protected:
    void SetUp() override {
        SlotFixture::SetUp();
        // Seconds that a feature animation waits before the cell is redrawn; the 1.9 and 0.2
        // second steps further down are chosen around this value.
        slot->showElementTime = 2;
    }

    template <class Cell = SlotBaseListItem>
    Cell* makeCell(const std::string& item = "Item_slot") {
        // The extension has to be registered before createObject, which builds the item as the
        // class registered for its address. Without it the cast below gives null, which the caller
        // gets back.
        uikit::ObjectFactory::setPackageItemExtension<Cell>("ui://SlotTest/" + item);
        auto* cell = dynamic_cast<Cell*>(uikit::Package::createObject(kPackage, item));
        if (cell) cell->itemHeight = kRowHeight;
        return cell;
    }

    const uikit::PackageItem* picture(const std::string& name) const {
        return uikit::Package::getByName(kPackage)->getItem(name);
    }
    // The loader shows exactly this package picture.
    void expectPicture(SlotBaseListItem* cell, const std::string& name) const {
        // A failed ASSERT leaves just this helper; the calling test carries on with its next line.
        ASSERT_NE(cell->iconImage, nullptr);
        EXPECT_EQ(cell->iconImage->assetName(), name);
        EXPECT_EQ(cell->iconImage->texture(), picture(name)->texture);
    }

    // Frames until the blink has had time for `rounds` plays of e_alpha (0.5 s each).
    static void blinkRounds(float rounds) { advance(0.5 * rounds); }

    // One part of a symbol three rows tall: three T in a column are drawn together as TT, so valid
    // lianindex values are 0 to 2.
    Row tallPart = [] {
        Row r = symbol("T", "pic_T");
        r->RelationSymbolsNum = 3;
        r->RelationSymbolsId = "TT";
        return r;
    }();
    Row tallDrawn = symbol("TT", "pic_T");
};

TEST_F(ReelCellTest, ConstructionBindsTheItemsParts) {
    SlotBaseListItem* cell = makeCell();
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->iconImage, nullptr);
    EXPECT_EQ(cell->iconImage->pkg.get(), uikit::Package::getByName(kPackage));
    EXPECT_NE(cell->effect, nullptr);
    EXPECT_NE(cell->mv, nullptr);
    EXPECT_NE(cell->e_alpha, nullptr);
    EXPECT_NE(cell->e_sp, nullptr);
    EXPECT_FALSE(cell->isShow);

    // Item_plain has the picture but neither the movie holder nor the transitions, so those
    // members stay null and the cell's methods have to allow for that.
    SlotBaseListItem* plain = makeCell("Item_plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain->iconImage, nullptr);
    EXPECT_EQ(plain->mv, nullptr);
    EXPECT_EQ(plain->e_alpha, nullptr);
    EXPECT_EQ(plain->e_sp, nullptr);
}

TEST_F(ReelCellTest, TallSymbolIsDrawnOnlyByTheRunsLastPart) {
    struct Case {
        int lianindex;
        bool drawn;
    };
    for (const Case& c : std::vector<Case>{{0, false}, {1, false}, {2, true}}) {
        SCOPED_TRACE(c.lianindex);
        SlotBaseListItem* cell = makeCell();
        cell->setVo(record(symbol("A", "pic_A")));  // a picture from before, to be covered
        cell->setVo(record(tallPart, tallDrawn, c.lianindex));
        EXPECT_EQ(cell->isShow, c.drawn);
        EXPECT_EQ(cell->iconImage->visible(), c.drawn);
        if (!c.drawn) continue;
        expectPicture(cell, "pic_T");
        // A row is 120 high, so py is (3 - 1) * 120 = 240 and the picture moves from y 60 up to
        // -60. That is the middle of the run, which spans -240 to 120 as seen from its last cell.
        EXPECT_FLOAT_EQ(cell->py, 2 * kRowHeight);
        EXPECT_FLOAT_EQ(cell->iconImage->x(), 69);
        EXPECT_FLOAT_EQ(cell->iconImage->y(), 60 - (2 * kRowHeight) / 2);
    }
}

TEST_F(ReelCellTest, BlurredPictureWhileMovingThenTheSharpOne) {
    Row blurred = symbol("A", "pic_A");
    blurred->PictureSpeedUpUrl = "pic_A_blur";
    SlotBaseListItem* cell = makeCell();
    cell->setMoveImage(true, false);
    cell->setVo(record(blurred));
    expectPicture(cell, "pic_A_blur");
    // No record is set after this call, so the call itself has to swap the picture.
    cell->setMoveImage(false, true);
    expectPicture(cell, "pic_A");
    EXPECT_FLOAT_EQ(cell->iconImage->x(), 69);
    EXPECT_FLOAT_EQ(cell->iconImage->y(), 60);

    // A row without a blurred picture keeps its sharp one while moving.
    cell->setMoveImage(true, false);
    cell->setVo(record(symbol("B", "pic_B")));
    expectPicture(cell, "pic_B");
}

TEST_F(ReelCellTest, ClearingTheRecordKeepsTheLastPicture) {
    SlotBaseListItem* cell = makeCell();
    cell->setVo(record(symbol("B", "pic_B")));
    // A null record differs from a record whose temp is null: here the old picture stays on screen
    // although isShow is false, while an empty record hides the picture.
    cell->setVo(nullptr);
    EXPECT_FALSE(cell->isShow);
    EXPECT_EQ(cell->vo(), nullptr);
    EXPECT_TRUE(cell->iconImage->visible());
    expectPicture(cell, "pic_B");
}

TEST_F(ReelCellTest, RecordWithoutSymbolRowIsAnEmptyCell) {
    SlotBaseListItem* cell = makeCell();
    cell->setVo(record(symbol("A", "pic_A")));
    cell->playe_alpha();
    advance(0.1);
    // The blink is 0.1 s in and the picture is partly faded. Setting the record must stop it and
    // put alpha back to 1, or the next symbol in this cell would start out faded.
    cell->setVo(record(nullptr));
    EXPECT_FALSE(cell->isShow);
    EXPECT_FALSE(cell->iconImage->visible());
    EXPECT_FALSE(cell->e_alpha->playing());
    EXPECT_FLOAT_EQ(cell->iconImage->alpha(), 1);
    cell->showMovie();  // nothing to play, nothing to blink
    EXPECT_FALSE(cell->e_alpha->playing());
}

TEST_F(ReelCellTest, PictureThePackageLacksIsLoggedAndShowsNothing) {
    SlotBaseListItem* cell = makeCell();
    cell->setVo(record(symbol("A", "pic_A")));
    cell->setVo(record(symbol("Q", "pic_missing")));
    EXPECT_TRUE(logged(errors, "pic_missing"));
    EXPECT_EQ(cell->iconImage->texture(), nullptr);
    // isShow tells that the record has a symbol to draw, not that its picture was found.
    EXPECT_TRUE(cell->isShow);
    cell->setVo(record(symbol("A", "pic_A")));
    expectPicture(cell, "pic_A");
}

TEST_F(ReelCellTest, NoWinMovieBlinksTwiceAndHideLightEndsIt) {
    SlotBaseListItem* cell = makeCell();
    cell->setVo(record(symbol("A", "pic_A")));
    cell->showIsReward();
    EXPECT_TRUE(cell->e_alpha->playing());
    // One play lasts 0.5 s and a win plays two. 1.2 rounds is 0.6 s, inside the second play;
    // another 1.0 round makes 1.1 s, past the end of both.
    blinkRounds(1.2f);
    EXPECT_TRUE(cell->e_alpha->playing());  // into the second play
    blinkRounds(1.0f);
    EXPECT_FALSE(cell->e_alpha->playing());
    EXPECT_FLOAT_EQ(cell->iconImage->alpha(), 1);

    cell->showMovie();
    // Half a round stops at 0.25 s, in the middle of a play, where the picture is faded and
    // hideLight has something to restore.
    blinkRounds(0.5f);
    EXPECT_LT(cell->iconImage->alpha(), 1);
    cell->hideLight();
    EXPECT_FALSE(cell->e_alpha->playing());
    EXPECT_FLOAT_EQ(cell->iconImage->alpha(), 1);
    // More frames are run to show that the stopped transition no longer writes to alpha.
    advance(0.2);
    EXPECT_FLOAT_EQ(cell->iconImage->alpha(), 1);
}

TEST_F(ReelCellTest, TallSymbolBlinksOnlyOnItsLastPart) {
    SlotBaseListItem* middle = makeCell();
    middle->setVo(record(tallPart, tallDrawn, 1));
    middle->showMovie();
    EXPECT_FALSE(middle->e_alpha->playing());

    // The last part is the one that carries the tall picture, so a blink on the parts above it
    // would fade nothing that can be seen.
    SlotBaseListItem* last = makeCell();
    last->setVo(record(tallPart, tallDrawn, 2));
    last->showMovie();
    EXPECT_TRUE(last->e_alpha->playing());
}

TEST_F(ReelCellTest, CellWithoutTransitionsDoesNothing) {
    SlotBaseListItem* cell = makeCell("Item_plain");
    Row speedUp = symbol("U", "pic_S");
    speedUp->SpeedUp = 1;
    cell->setVo(record(speedUp));
    cell->showIsReward();
    cell->showSpMovie();
    advance(0.3);
    EXPECT_FLOAT_EQ(cell->iconImage->alpha(), 1);
    cell->hideLight();
    EXPECT_TRUE(cell->isShow);
}

TEST_F(ReelCellTest, SpeedUpTransitionOnlyForSpeedUpSymbols) {
    Row speedUp = symbol("U", "pic_S");
    speedUp->SpeedUp = 1;
    struct Case {
        Row row;
        bool plays;
    };
    // The null row makes a record without a symbol, for which isSpeedUp must answer false instead
    // of reading the row.
    for (const Case& c :
         std::vector<Case>{{speedUp, true}, {symbol("A", "pic_A"), false}, {nullptr, false}}) {
        SlotBaseListItem* cell = makeCell();
        cell->setVo(record(c.row));
        EXPECT_EQ(cell->isSpeedUp(), c.plays);
        cell->showSpMovie();
        EXPECT_EQ(cell->e_sp->playing(), c.plays);
    }
}

TEST_F(ReelCellTest, FeatureAnimationRedrawsAfterShowElementTime) {
    SlotBaseListItem* cell = makeCell();
    cell->setVo(record(symbol("A", "pic_A")));
    cell->showSpecElement();
    EXPECT_TRUE(cell->e_alpha->playing());
    // Only the wait clock is stepped here, not the frames. 1.9 s is short of the 2 s wait and the
    // next 0.2 s carries it to 2.1 s, past the end.
    SlotTime::instance()->updata(1.9f);
    EXPECT_TRUE(cell->e_alpha->playing());
    SlotTime::instance()->updata(0.2f);
    EXPECT_FALSE(cell->e_alpha->playing());  // redrawn, which ends the blink
    EXPECT_FLOAT_EQ(cell->iconImage->alpha(), 1);

    // The skip fires it early.
    cell->showSpecElement();
    EXPECT_TRUE(cell->e_alpha->playing());
    SlotTime::instance()->jumpLastCalll();
    EXPECT_FALSE(cell->e_alpha->playing());
}

TEST_F(ReelCellTest, FeatureAnimationWaitIsDroppedWhenTheCellMovesOn) {
    int otherWait = 0;
    // A wait that belongs to nobody under test. It needs 5 s and this test steps 2.1 s, so it can
    // only be fired by the skip at the end.
    SlotTime::instance()->DelayedCall(
        5, [&] { ++otherWait; }, true);

    // Reused for another record: the old wait does not end the new record's blink.
    SlotBaseListItem* reused = makeCell();
    reused->setVo(record(symbol("A", "pic_A")));
    reused->showSpecElement();
    reused->setVo(record(symbol("B", "pic_B")));
    // This blink is started directly and has no wait of its own, so only a leftover wait from the
    // first record could end it at 2.1 s.
    reused->playe_alpha(3);
    SlotTime::instance()->updata(2.1f);
    EXPECT_TRUE(reused->e_alpha->playing());

    // Disposed: the skip goes to the next wait, not to the gone cell's.
    SlotBaseListItem* gone = makeCell();
    gone->setVo(record(symbol("A", "pic_A")));
    gone->showSpecElement();
    gone->dispose();
    // If the disposed cell's wait were still queued, the skip would be spent on it and otherWait
    // would stay 0.
    SlotTime::instance()->jumpLastCalll();
    EXPECT_EQ(otherWait, 1);
}

// ---- the animation cell ----

class ReelCellAnimationTest : public ReelCellTest {
protected:
    void SetUp() override {
        ReelCellTest::SetUp();
        // The machine's own template folder, as the effects name it: "<package>/prefab" in lower case.
        engine::AssetBundle* bundle = engine::AssetBundle::Create("slottest/prefab");
        // The template has to be in the bundle before a cell asks for it by name. Each instance
        // starts with a looping idle clip of its own, while the clip the cell asks for is read
        // from track 1 in these tests.
        bundle->AddPrefab({"mv_T", [](engine::Transform* parent) {
                               auto data = std::make_shared<skeleton::SkeletonData>("mv_T");
                               data->addAnimation("idle", 1.0f).addAnimation("show", 0.5f);
                               auto* go = engine::GameObject::New("mv_T", parent);
                               auto* anim = go->AddComponent<skeleton::SkeletonAnimation>(data);
                               anim->AnimationName = "idle";
                               anim->loop = true;
                               return go;
                           }});
        cell = makeCell<SlotBaseAnimationListItem>();
        ASSERT_NE(cell, nullptr);
    }

    // WinMovieId names the prefab and DisappearMovieId the clip to play on it. The 10 and 20 shift
    // the movie from the cell's centre at 69, 60.
    Row movieRow(const std::string& mvid, const std::string& clip) {
        Row r = symbol("M", "pic_A");
        r->WinMovieId = mvid;
        r->DisappearMovieId = clip;
        r->WinMovieX = 10;
        r->WinMovieY = 20;
        return r;
    }
    // Null when the holder is empty, as before a movie is shown and after hideLight.
    skeleton::SkeletonAnimation* shownSkeleton() const {
        engine::GameObject* go = cell->mv->nativeObject();
        return go ? go->GetComponent<skeleton::SkeletonAnimation>() : nullptr;
    }

    SlotBaseAnimationListItem* cell = nullptr;
};

TEST_F(ReelCellAnimationTest, ClipHidesThePictureWhenItStarts) {
    cell->setVo(record(movieRow("mv_T", "show")));
    cell->showMovie();
    skeleton::SkeletonAnimation* anim = shownSkeleton();
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(anim->state()->GetCurrent(1), nullptr);
    EXPECT_EQ(anim->state()->GetCurrent(1)->animation().name, "show");
    EXPECT_FALSE(anim->state()->GetCurrent(1)->loop);
    // The state tells the start as the clip is set.
    EXPECT_FALSE(cell->iconImage->visible());
    // mvAnimation is set only while the cell waits for a start. Once the start has come, both the
    // reference and the handler on Start must be gone, or a later start would call into the cell
    // again.
    EXPECT_EQ(cell->mvAnimation.get(), nullptr);
    EXPECT_TRUE(anim->state()->Start.empty());
    EXPECT_FALSE(cell->e_alpha->playing());
    EXPECT_FLOAT_EQ(cell->mv->x(), 69 + 10);
    EXPECT_FLOAT_EQ(cell->mv->y(), 60 + 20);
}

TEST_F(ReelCellAnimationTest, PictureStaysUntilSomethingStartsOnTheSkeleton) {
    // A clip the skeleton lacks never starts: the picture waits for the skeleton's own clip, which
    // starts on its first frame.
    ASSERT_NE(cell->playPF("mv_T", "absent", false, false), nullptr);
    EXPECT_TRUE(cell->iconImage->visible());
    // The cell is still listening: its requested clip did not start, so the picture has not been
    // covered yet.
    EXPECT_NE(cell->mvAnimation.get(), nullptr);
    frame();
    EXPECT_FALSE(cell->iconImage->visible());
    EXPECT_EQ(cell->mvAnimation.get(), nullptr);
    EXPECT_TRUE(shownSkeleton()->state()->Start.empty());
}

TEST_F(ReelCellAnimationTest, WithoutClipThePictureHidesAtOnceAndImagevisableKeepsIt) {
    // With an empty clip name there is no start to wait for, so the picture goes at once and no
    // handler is left behind.
    EXPECT_EQ(cell->playPF("mv_T", "", false, false), cell->mv);
    EXPECT_FALSE(cell->iconImage->visible());
    EXPECT_EQ(cell->mvAnimation.get(), nullptr);

    // The call above left the picture hidden; a new record brings it back before the flag that
    // keeps it is tried. With that flag set the named clip is not put on track 1 either.
    cell->setVo(record(symbol("A", "pic_A")));
    EXPECT_EQ(cell->playPF("mv_T", "show", true, true), cell->mv);
    EXPECT_TRUE(cell->iconImage->visible());
    EXPECT_EQ(shownSkeleton()->state()->GetCurrent(1), nullptr);
}

TEST_F(ReelCellAnimationTest, LoopingClipLoops) {
    // The last argument asks for looping; the win in the first test, started through showMovie,
    // plays its clip once.
    cell->playPF("mv_T", "show", false, true);
    ASSERT_NE(shownSkeleton()->state()->GetCurrent(1), nullptr);
    EXPECT_TRUE(shownSkeleton()->state()->GetCurrent(1)->loop);
}

TEST_F(ReelCellAnimationTest, MissingTemplateAnswersNoneAndTheCellBlinks) {
    // Both an unknown and an empty name must answer null, since showMovie needs that answer to
    // fall back to the blink below.
    EXPECT_EQ(cell->playPF("mv_none", "show", false, false), nullptr);
    EXPECT_EQ(cell->playPF("", "show", false, false), nullptr);
    EXPECT_TRUE(logged(errors, "mv_none"));
    cell->setVo(record(movieRow("mv_none", "show")));
    cell->showMovie();
    EXPECT_EQ(cell->mv->nativeObject(), nullptr);
    EXPECT_TRUE(cell->iconImage->visible());
    EXPECT_TRUE(cell->e_alpha->playing());

    // mv_T exists, so null here comes from the missing holder and not from the template.
    SlotBaseAnimationListItem* plain = makeCell<SlotBaseAnimationListItem>("Item_plain");
    EXPECT_EQ(plain->playPF("mv_T", "show", false, false), nullptr);
}

TEST_F(ReelCellAnimationTest, HideLightRemovesTheMovie) {
    // The absent clip keeps the cell waiting for a start, so hideLight is tried while its handler
    // is still attached.
    cell->setVo(record(movieRow("mv_T", "absent")));
    cell->showMovie();
    // These references turn null once their object is destroyed, so they can be tested after the
    // movie is gone, where a raw pointer could not.
    engine::Ref<engine::GameObject> movie(cell->mv->nativeObject());
    ASSERT_TRUE(movie);
    engine::Ref<skeleton::SkeletonAnimation> skeleton(shownSkeleton());
    ASSERT_EQ(cell->mvAnimation.get(), skeleton.get());
    cell->hideLight();
    EXPECT_EQ(cell->mv->nativeObject(), nullptr);
    EXPECT_EQ(cell->mvAnimation.get(), nullptr);
    // The component may already be gone after hideLight; its handlers can be looked at only if it
    // is not.
    if (skeleton) {
        EXPECT_TRUE(skeleton->state()->Start.empty());
    }
    // The holder is emptied at once, but the object itself is checked for destruction after a
    // frame has run.
    frame();
    EXPECT_FALSE(movie);

    // A second win replaces the first movie instead of leaving it behind.
    cell->showMovie();
    engine::Ref<engine::GameObject> first(cell->mv->nativeObject());
    cell->showMovie();
    frame();
    EXPECT_FALSE(first);
    EXPECT_NE(cell->mv->nativeObject(), nullptr);
}

TEST_F(ReelCellAnimationTest, TallSymbolMovieSitsOverTheWholeRun) {
    Row drawn = movieRow("mv_T", "show");
    cell->setVo(record(tallPart, drawn, 2));
    cell->showMovie();
    ASSERT_NE(cell->mv->nativeObject(), nullptr);
    // 2 * 60 is one row and 3 - 1 the rows above the last part, so py is 240. The movie then sits
    // at y 60 + 20 - 120 = -40, using the offsets of the drawn row and not those of tallPart.
    const float py = 2 * 60 * (3 - 1);
    EXPECT_FLOAT_EQ(cell->py, py);
    EXPECT_FLOAT_EQ(cell->mv->x(), 69 + 10);
    EXPECT_FLOAT_EQ(cell->mv->y(), 60 + 20 - py / 2);
}

// ---- the video cell ----

TEST_F(ReelCellTest, VideoCellPlaysThePackedMediaAndHidesIt) {
    auto* cell = makeCell<SlotBaseViedoListItem>();
    ASSERT_NE(cell, nullptr);
    AppViedoPlayer* player = cell->mvViedo.get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(cell->mv->nativeObject(), player->gameObject());
    EXPECT_EQ(player->iconImgage.get(), cell->iconImage);

    // Registers the media under its file name first; playMV finds it by that name and hands back
    // the same player.
    video::MediaPlayer* media =
        AppViedoManager::instance()->AppViedoComponent("/none/mv_W.mp4", false, "mv_W.mp4");
    Row row = symbol("W", "pic_W");
    row->WinMovieId = "mv_W.mp4";
    cell->setVo(record(row));
    // Hidden first, so that the visible player afterwards is proof that playMV shows it.
    player->setVisible(false);
    EXPECT_EQ(cell->playMV("mv_W.mp4", true), media);
    EXPECT_TRUE(player->Visible());
    EXPECT_EQ(player->mediaPlayer(), media);
    EXPECT_TRUE(player->playerLoop);
    EXPECT_FALSE(player->playerSound);
    EXPECT_EQ(player->playerAlpha, video::AlphaPacking::LeftRight);
    EXPECT_TRUE(player->viedoAutoSize);

    cell->hideLight();
    EXPECT_FALSE(player->Visible());
    // A win plays the video once, unlike the looping playMV call above, and the blink stays off
    // because media was found.
    cell->showMovie();
    EXPECT_TRUE(player->Visible());
    EXPECT_FALSE(player->playerLoop);
    EXPECT_FALSE(cell->e_alpha->playing());
}

TEST_F(ReelCellTest, VideoCellWithoutMediaBlinks) {
    auto* cell = makeCell<SlotBaseViedoListItem>();
    EXPECT_EQ(cell->playMV("mv_none.mp4", false), nullptr);
    EXPECT_EQ(cell->playMV("", false), nullptr);
    EXPECT_TRUE(logged(errors, "mv_none.mp4"));
    Row row = symbol("W", "pic_W");
    row->WinMovieId = "mv_none.mp4";
    cell->setVo(record(row));
    cell->showMovie();
    EXPECT_TRUE(cell->e_alpha->playing());

    auto* plain = makeCell<SlotBaseViedoListItem>("Item_plain");
    EXPECT_EQ(plain->mvViedo.get(), nullptr);
    // The media is registered here, so the null answer below comes from the cell having no player.
    AppViedoManager::instance()->AppViedoComponent("/none/mv_W.mp4", false, "mv_W.mp4");
    EXPECT_EQ(plain->playMV("mv_W.mp4", false), nullptr);
}
