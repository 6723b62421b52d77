#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "ui/EffectUtil.h"
#include "ui/SoundUtil.h"
#include "uikit/TextField.h"

namespace {

using MediaEdgeCases = EffectsTest;

// The player switches music off while a track change is fading the old one out:
// the fade's end starts the new track anyway.
TEST_F(MediaEdgeCases, MusicSwitchedOffDuringATrackChangeStaysOff) {
    SoundUtil::setDefault();
    SoundUtil::playBgSound("Common", "mp3_bg");
    seconds(4);
    ASSERT_TRUE(SoundUtil::isPlayBgSound());
    SoundUtil::playBgSound("Common", "mp3_bg2");  // fades out over 2 s, then starts
    seconds(0.5);
    SoundUtil::setCanPlayBgSound(false);
    EXPECT_FALSE(SoundUtil::isPlayBgSound());
    seconds(3);
    EXPECT_FALSE(SoundUtil::isPlayBgSound());
}

// A count whose completion starts the next count on the same text: when a third
// count cuts in, the follow-up count is killed without its completion.
TEST_F(MediaEdgeCases, AFollowUpCountStartedByACompletionIsNotLost) {
    auto* t = uikit::create<uikit::TextField>();
    int followUpDone = 0, thirdDone = 0;
    EffectUtil::JumpNumber(0, 100, t, 1.0f,
                           [&] { EffectUtil::JumpNumber(100, 200, t, 1.0f, [&] { ++followUpDone; }); });
    seconds(0.5);
    EffectUtil::JumpNumber(500, 600, t, 1.0f, [&] { ++thirdDone; });
    seconds(3);
    EXPECT_EQ(thirdDone, 1);
    EXPECT_EQ(followUpDone, 1) << "the follow-up count's completion never ran";
    EXPECT_EQ(t->text(), "600");
}

}  // namespace
