/*
 * Drives the settings popup: switches that set and report the sound and music state, and entries
 * that lead elsewhere. The sound layer holds the state; readSwitches copies it into the buttons at
 * construction, when the popup becomes visible and when it is added to the stage, and the change
 * handlers write it back. Visibility is the popup's open state, so closing it is a
 * setVisible(false), which handleVisibleChanged turns into page 0 of "c1".
 */
#include "hall/player/SetUpComp.h"

#include "core/DataMonitor.h"
#include "core/UrlOpener.h"
#include "engine/Debug.h"
#include "engine/Settings.h"
#include "hall/player/UserWindowComp.h"
#include "slots/engine/SlotProxy.h"
#include "ui/FeatureWindows.h"
#include "ui/SoundUtil.h"

namespace {

constexpr int kFaqPage = 2;
constexpr float kFaqMusicFade = 2;

}  // namespace

void SetUpComp::ConstructFromXML() {
    uikit::Component::onConstruct();
    if (auto* payTable = getChild<uikit::Button>("payTable"))
        payTable->onClick.add({this, &SetUpComp::showPayTable});
    auto* comp = getChild<uikit::Component>("comp");
    // A missing 'comp' costs the switches and the entries inside it; the controller, the
    // transitions and the closing area are still set up.
    if (!comp) {
        engine::Debug::LogError("SetUpComp: no child 'comp' in '" + name() + "'; the switches do nothing");
    } else {
        sound_check = comp->getChild<uikit::Button>("sound_check");
        music_check = comp->getChild<uikit::Button>("music_check");
        if (!sound_check || !music_check)
            engine::Debug::LogError("SetUpComp: 'comp' lacks 'sound_check' or 'music_check'");
        // The switches take the sound layer's state before the change handlers are attached, so
        // this first fill reports nothing.
        readSwitches();
        if (music_check) music_check->onChanged.add({this, &SetUpComp::changeMuic});
        if (sound_check) sound_check->onChanged.add({this, &SetUpComp::changeSound});
        if (auto* b = comp->getChild("besocial")) b->onClick.add({this, &SetUpComp::ShowBeSocial});
        if (auto* b = comp->getChild("rate")) b->onClick.add({this, &SetUpComp::goRate});
        if (auto* b = comp->getChild("contact")) b->onClick.add({this, &SetUpComp::goContact});
        if (auto* b = comp->getChild("faq")) b->onClick.add({this, &SetUpComp::showFaq});
    }
    c1 = getController("c1");
    t1 = getTransition("t1");
    t2 = getTransition("t2");
    // Built shown: the page follows from the start, as a first setVisible(true) changes nothing.
    selectPage();
    if (auto* close = getChild("auxClosePanel")) close->onClick.add({this, &SetUpComp::TestVisible});
    // A popup shown again without a change of visibility still shows switches changed meanwhile.
    onAddedToStage.add({this, &SetUpComp::readSwitches});
}

void SetUpComp::readSwitches() {
    if (sound_check) sound_check->setSelected(SoundUtil::canPlaySound());
    if (music_check) music_check->setSelected(SoundUtil::canPlayBgSound());
}

void SetUpComp::handleVisibleChanged() {
    uikit::Component::handleVisibleChanged();
    // Only showing needs fresh switches, while the page has to follow in both directions.
    if (visible()) readSwitches();
    selectPage();
}

void SetUpComp::selectPage() {
    if (c1) c1->setSelectedIndex(visible() ? 1 : 0);
}

void SetUpComp::changeMuic() {
    if (!music_check) return;
    // The button has already changed when this runs, so its state is the new setting and is stored
    // as it stands; changeSound works the same way.
    const bool on = music_check->selected();
    SoundUtil::setCanPlayBgSound(on);
    if (on)
        DataMonitor::report(MonitorType::MT_OpenMusic, "open_music");
    else
        DataMonitor::report(MonitorType::MT_CloseMusic, "close_music");
}

void SetUpComp::changeSound() {
    if (!sound_check) return;
    const bool on = sound_check->selected();
    SoundUtil::setCanPlaySound(on);
    if (on)
        DataMonitor::report(MonitorType::MT_OpenSound, "open_sound");
    else
        DataMonitor::report(MonitorType::MT_CloseSound, "close_sound");
}

void SetUpComp::showPayTable() {
    setVisible(false);
    // The sound belongs to the open machine's package, so without a machine only the sound is
    // dropped; the report still goes out.
    if (SlotProxy* slot = SlotProxy::getProxy())
        SoundUtil::playEffectSound(slot->packageName, "paytable_open", 1);
    else
        engine::Debug::LogWarning("SetUpComp: no machine is open; the pay table plays no sound");
    DataMonitor::report(MonitorType::MT_OpenPayTable, "MT_OpenPayTable");
}

void SetUpComp::ShowBeSocial() {
    setVisible(false);
}

void SetUpComp::goRate() {
    const std::string address = engine::Settings::get(kStoreAddressKey, kStoreAddressDefault);
    // The address comes from the settings and could be any text, so it is checked before the
    // opener is asked for.
    if (!isWebAddress(address)) {
        // The value stays out of the log: it may carry credentials.
        engine::Debug::LogError("SetUpComp: the setting " + kStoreAddressKey +
                                " is not an http or https address; the store page stays closed");
        return;
    }
    if (auto* opener = featureService<UrlOpener>("SetUpComp", "URL opener")) opener->OpenURL(address);
}

void SetUpComp::goContact() {
    NativeBridge::showAd(3000, "SetUpComp");
}

void SetUpComp::showFaq() {
    // Read before stopBgSound, which would change the answer. Music that was not playing is not
    // started when the window closes.
    const bool wasPlaying = SoundUtil::isPlayBgSound();
    // Mid-fade the source's volume is on its way: the music comes back where it was going.
    const float volume = SoundUtil::bgTargetVolume();
    SoundUtil::stopBgSound(kFaqMusicFade, false);
    UserWindowComp* win = UserWindowComp::openNew(kFaqPage);
    // If no window could be opened, nothing would ever call onClosed, so the music resumes at
    // once.
    if (wasPlaying) {
        // The window outlives the popup: the resume holds nothing of the popup.
        if (win)
            win->onClosed = [volume] { SoundUtil::resumeBgSound(volume); };
        else
            SoundUtil::resumeBgSound(volume);
    }
    setVisible(false);
}
