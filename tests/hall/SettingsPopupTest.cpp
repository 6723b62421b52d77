/*
 * Drives the settings popup through real clicks and checks what reaches the sound layer, the
 * stored preferences, the address opener, the ad requests and the player window. Each test builds
 * the popup from the Common package on top of BarsFixture. The music switch lives in SoundUtil and
 * in the preferences at once, so tests set it first, call setDefault to load it, and only then
 * start a track. Time passes only through advance, which lets the fade tests stop at chosen
 * moments. The opener is a recording double, registered for the length of each test.
 */
#include <string>
#include <vector>

#include "BarsFixture.h"
#include "core/ScopedService.h"
#include "core/UrlOpener.h"
#include "engine/AudioSource.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "hall/player/SetUpComp.h"
#include "hall/player/UserWindowComp.h"
#include "slots/engine/SlotProxy.h"
#include "ui/SoundUtil.h"

namespace {

// A machine's package with the pay table's opening sound.
constexpr const char* kMachineXml = R"(<package id="mach0001" name="Machine1">
  <sound id="s0" name="paytable_open" file="paytable_open.mp3" duration="0.5"/>
</package>)";

// Keeps requested addresses in order instead of opening them, so back() is the latest request and
// the size shows whether a click was refused.
struct Opener : UrlOpener {
    void OpenURL(const std::string& url) override { urls.push_back(url); }
    std::vector<std::string> urls;
};

class SettingsPopupTest : public BarsFixture {
protected:
    void SetUp() override {
        BarsFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested here before more is built on it.
        if (HasFatalFailure()) return;
        openerIn = std::make_unique<services::ScopedService<UrlOpener>>(&opener);
    }
    // GoogleTest calls TearDown even when SetUp stopped early, so openerIn may be null here;
    // resetting it is then a no-op. The stored address is erased because the rate test sets it and
    // also expects the default on its first click.
    void TearDown() override {
        engine::Settings::erase(SetUpComp::kStoreAddressKey);
        openerIn.reset();
        BarsFixture::TearDown();
    }

    // The music source playing a track heading to full volume, its 3 s fade-in run for fadeFor.
    void startMusic(double fadeFor = 3.1) {
        SoundUtil::setDefault();
        music().Stop();  // a stopped source starts the track at once
        SoundUtil::playBgSound("Common", "freecoinsloop2", 1);
        advance(fadeFor);
    }
    // Dereferences bgaudio unchecked, so the sound layer must already have its music source.
    engine::AudioSource& music() { return *SoundUtil::bgaudio; }
    SetUpComp* lobbyPopup() { return make<SetUpComp>("Common", "setup_panel_hall"); }
    // Looks inside the nested "comp" component, not among the popup's direct children. The result
    // is null if "comp" is absent, so callers that need the control must check it.
    static uikit::Object* control(SetUpComp* popup, const char* name) {
        auto* comp = popup->getChild<uikit::Component>("comp");
        return comp ? comp->getChild(name) : nullptr;
    }
    static std::string pref(const std::string& key) { return engine::PlayerPrefs::GetString(key); }
    // Null when no window is open, and also when the top window is of another type.
    UserWindowComp* playerWindow() {
        return dynamic_cast<UserWindowComp*>(uikit::Root::inst()->getTopWindow());
    }

    Opener opener;
    // Declared after opener so that it is destroyed first: the registration must not outlive the
    // object it points to.
    std::unique_ptr<services::ScopedService<UrlOpener>> openerIn;
};

TEST_F(SettingsPopupTest, SwitchesAreStoredAndObeyedByTheSoundLayer) {
    startMusic();
    SetUpComp* popup = lobbyPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->music_check, nullptr);
    ASSERT_NE(popup->sound_check, nullptr);
    EXPECT_TRUE(popup->music_check->selected());
    EXPECT_TRUE(popup->sound_check->selected());

    // One click has to change four things together: the box, SoundUtil's flag, the playing source
    // and the stored text. The second click checks that the source plays again without a new
    // playBgSound call.
    click(popup->music_check);
    EXPECT_FALSE(popup->music_check->selected());
    EXPECT_FALSE(SoundUtil::canPlayBgSound());
    EXPECT_FALSE(music().isPlaying());
    EXPECT_EQ(pref("CANPLAYBGSOUND"), "False");
    click(popup->music_check);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(pref("CANPLAYBGSOUND"), "True");

    click(popup->sound_check);
    EXPECT_EQ(pref("CANPLAYEFFECTSOUND"), "False");
    // The count is taken after effects are switched off and compared after two attempts, one
    // direct and one through a button. A single sound slipping through either route would raise
    // it.
    const int played = uikit::Root::inst()->playedSoundCount();
    SoundUtil::playEffectSound("Common", "freecoinsloop");
    click(control(popup, "contact"));  // a button's click sound is an effect too
    EXPECT_EQ(uikit::Root::inst()->playedSoundCount(), played);
    click(popup->sound_check);
    EXPECT_EQ(pref("CANPLAYEFFECTSOUND"), "True");
    SoundUtil::playEffectSound("Common", "freecoinsloop");
    ASSERT_TRUE(uikit::Root::inst()->lastPlayedSound());
    EXPECT_EQ(uikit::Root::inst()->lastPlayedSound()->name, "freecoinsloop");
}

TEST_F(SettingsPopupTest, MusicOffInThePreferencesOpensUnselectedAndSelectingItStartsTheMusic) {
    // The preference must be written before setDefault, which loads it. The track requested while
    // music is off stays silent but is remembered, since selecting the box later starts it with no
    // further request.
    engine::PlayerPrefs::SetString("CANPLAYBGSOUND", "False");
    SoundUtil::setDefault();
    SoundUtil::playBgSound("Common", "freecoinsloop2", 1);
    EXPECT_FALSE(music().isPlaying());
    SetUpComp* popup = lobbyPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->music_check->selected());
    EXPECT_TRUE(popup->sound_check->selected());
    click(popup->music_check);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(pref("CANPLAYBGSOUND"), "True");
}

TEST_F(SettingsPopupTest, ShowingSelectsPageOneAndEveryWayOutHidesIt) {
    // Uses "setup_panel" rather than the lobby item, because the lobby item has no "payTable"
    // child. Every pass shows the popup again, so it also proves that the page returns from 0 to 1
    // after the previous way out.
    SetUpComp* popup = make<SetUpComp>("Common", "setup_panel");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->c1, nullptr);
    EXPECT_NE(popup->t1, nullptr);
    EXPECT_NE(popup->t2, nullptr);
    for (const char* way : {"auxClosePanel", "besocial", "faq", "payTable"}) {
        popup->setVisible(true);
        EXPECT_EQ(popup->c1->selectedIndex(), 1) << way;
        // Some of the ways out are direct children and others sit inside "comp", so the direct
        // lookup is tried first.
        uikit::Object* button = popup->getChild(way) ? popup->getChild(way) : control(popup, way);
        ASSERT_NE(button, nullptr) << way;
        click(button);
        EXPECT_FALSE(popup->visible()) << way;
        EXPECT_EQ(popup->c1->selectedIndex(), 0) << way;
        // The "faq" way opens the player window; it is removed at once so that it does not stay up
        // into the next pass.
        if (UserWindowComp* win = playerWindow()) win->hideImmediately();
    }
}

TEST_F(SettingsPopupTest, TheLobbyPopupHasNoPayTableAndBesocialOnlyCloses) {
    startMusic();
    SetUpComp* popup = lobbyPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getChild("payTable"), nullptr);
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    popup->setVisible(true);
    click(control(popup, "besocial"));
    EXPECT_FALSE(popup->visible());
    EXPECT_TRUE(opener.urls.empty());
    EXPECT_TRUE(features.ads.empty());
    EXPECT_TRUE(features.webs.empty());
    EXPECT_EQ(uikit::Root::inst()->getTopWindow(), nullptr);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_TRUE(SoundUtil::canPlayBgSound());
}

TEST_F(SettingsPopupTest, PayTablePlaysTheOpenMachinesOpeningSound) {
    // The package must be loaded and its name put in the proxy before the click, as the sound is
    // looked up in the machine that is open then.
    ASSERT_NE(uikit::Package::addPackageFromBytes(kMachineXml, "Machine1.xml"), nullptr);
    MVC::AppReg::Instance()->RegisterProxy<SlotProxy>()->packageName = "Machine1";
    SetUpComp* popup = make<SetUpComp>("Common", "setup_panel");
    ASSERT_NE(popup, nullptr);
    int clicks = 0;
    auto* payTable = popup->getChild<uikit::Button>("payTable");
    ASSERT_NE(payTable, nullptr);
    payTable->onClick.add([&clicks] { ++clicks; });  // the machine's own handler stays
    click(payTable);
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(uikit::Root::inst()->lastPlayedSound());
    EXPECT_EQ(uikit::Root::inst()->lastPlayedSound()->name, "paytable_open");
}

TEST_F(SettingsPopupTest, RateOpensTheStorePageOfTheSettingAndContactAsksForAnAd) {
    SetUpComp* popup = lobbyPopup();
    ASSERT_NE(popup, nullptr);
    click(control(popup, "rate"));
    EXPECT_EQ(opener.urls, std::vector<std::string>{SetUpComp::kStoreAddressDefault});
    engine::Settings::set(SetUpComp::kStoreAddressKey, "https://store.test/app?id=7");
    click(control(popup, "rate"));
    EXPECT_EQ(opener.urls.back(), "https://store.test/app?id=7");
    // An address of this kind is refused: the list stays at two entries, and the error names the
    // setting's key without its value.
    engine::Settings::set(SetUpComp::kStoreAddressKey, "file:///etc/passwd");
    click(control(popup, "rate"));
    EXPECT_EQ(opener.urls.size(), 2u);
    EXPECT_TRUE(logged(errors, SetUpComp::kStoreAddressKey));
    EXPECT_FALSE(logged(errors, "/etc/passwd")) << "the rejected value stays out of the log";

    click(control(popup, "contact"));
    EXPECT_EQ(features.ads, std::vector<int>{3000});
}

// The FAQ fades the music out; it comes back, at the volume it was heading to, when the player window
// closes while the player still wants music, also when the window closes mid-fade or after the popup
// is gone.
TEST_F(SettingsPopupTest, FaqStopsTheMusicUntilThePlayerWindowCloses) {
    struct Case {
        const char* what;
        bool musicOn;
        double fadeInFor;  // how long the track's 3 s fade-in has run at the click
        bool offWhileOpen;
        double closeAfter;
        bool disposePopup;
        bool byCloseButton;
    };
    // Closing after 2.5 s finds the music already silent, while 0.8 s catches the fade-out under
    // way. The last row clicks 1 s into the 3 s fade-in, when the volume is still below its
    // target.
    const Case cases[] = {
        {"closed after the fade", true, 3.1, false, 2.5, false, false},
        {"closed mid-fade", true, 3.1, false, 0.8, true, false},
        {"music switched off", false, 3.1, false, 2.5, false, false},
        {"switched off while the window is open", true, 3.1, true, 2.5, false, false},
        {"closed by its close button", true, 3.1, false, 2.5, false, true},
        {"clicked during the fade-in", true, 1, false, 2.5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startMusic(c.fadeInFor);
        SoundUtil::setCanPlayBgSound(c.musicOn);
        SetUpComp* popup = lobbyPopup();
        ASSERT_NE(popup, nullptr);
        popup->setVisible(true);
        click(control(popup, "faq"));
        EXPECT_FALSE(popup->visible());
        UserWindowComp* win = playerWindow();
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(win->page, 2);
        // From here on the popup pointer is not used in this case, so bringing the music back
        // cannot depend on the popup being alive.
        if (c.disposePopup) popup->dispose();
        if (c.offWhileOpen) SoundUtil::setCanPlayBgSound(false);
        advance(c.closeAfter);
        // At 0.8 s the fade-out may still be running, so silence is expected only in the longer
        // cases.
        if (c.closeAfter > 2) {
            EXPECT_FALSE(music().isPlaying());
        }
        if (c.byCloseButton) {
            ASSERT_NE(win->closeButton(), nullptr);
            click(win->closeButton());
        } else {
            win->hide();
        }
        advance(0.5);
        EXPECT_EQ(playerWindow(), nullptr);
        EXPECT_FALSE(uikit::Root::inst()->hasModalWindow());
        advance(2);  // a fade still running would have stopped it by now
        // Music returns only if it was on at the click and stayed on. For the fourth row this is
        // true && !true, so the source must stay silent and the preference must read "False".
        const bool wanted = c.musicOn && !c.offWhileOpen;
        EXPECT_EQ(music().isPlaying(), wanted);
        if (wanted) {
            // In the fade-in case this tells the intended volume apart from the lower one reached
            // at the click.
            EXPECT_FLOAT_EQ(music().volume(), 1);
        }
        EXPECT_EQ(SoundUtil::canPlayBgSound(), wanted);
        EXPECT_EQ(pref("CANPLAYBGSOUND"), wanted ? "True" : "False");
        if (!c.disposePopup) popup->dispose();
        // Switches music back on for the next row, whose startMusic loads the stored preference
        // again.
        SoundUtil::setCanPlayBgSound(true);
    }
}

TEST_F(SettingsPopupTest, ASwitchChangedElsewhereShowsWhenThePopupOpensAgain) {
    startMusic();
    SetUpComp* popup = lobbyPopup();
    ASSERT_NE(popup, nullptr);
    popup->setVisible(false);
    SoundUtil::setCanPlayBgSound(false);
    SoundUtil::setCanPlaySound(false);
    popup->setVisible(true);
    EXPECT_FALSE(popup->music_check->selected());
    EXPECT_FALSE(popup->sound_check->selected());

    // Shown as the lobby's pop-up: closed by a press outside and shown again, still visible.
    uikit::Root* root = uikit::Root::inst();
    root->showPopup(popup);
    root->hidePopup(popup);
    // Because the popup never became invisible, the next showPopup brings no change of visibility.
    // The refresh of the boxes must therefore come from being shown, not from setVisible.
    ASSERT_TRUE(popup->visible());
    SoundUtil::setCanPlayBgSound(true);
    SoundUtil::setCanPlaySound(true);
    // Read after music is switched on, since that step may itself start the track; only a start
    // caused by showing the popup would then change the count.
    const int starts = music().playCount();
    root->showPopup(popup);
    EXPECT_TRUE(popup->music_check->selected());
    EXPECT_TRUE(popup->sound_check->selected());
    EXPECT_EQ(music().playCount(), starts) << "showing the switches ran their change handlers";
}

}  // namespace
