/*
 * Builds message boxes from package items and turns clicks on them into callbacks. Each static
 * function has build make the pane, fills in the texts, stores the callbacks, wires the buttons
 * and ends with present. A click handler first moves its callback out of the box, then clears the
 * button listeners and, for an answer, removes the box; the callback runs last. That order lets a
 * callback open another box and keeps handlers off the members of a disposed one. AlertBoxes
 * offers the same boxes through the AlertService interface.
 */
#include "ui/Alert.h"

#include "core/DigitalFormatTool.h"
#include "core/Services.h"
#include "engine/Debug.h"
#include "script/HotfixCall.h"
#include "tween/Tweens.h"
#include "ui/CoinEffect.h"
#include "uikit/Controller.h"
#include "uikit/Label.h"
#include "uikit/Package.h"
#include "uikit/Root.h"
#include "uikit/TextField.h"

namespace {

// After the coin stream's announced length, a box whose stream never reported its end still goes.
constexpr float kCoinEffectGrace = 1.0f;

class AlertBoxes final : public AlertService {
public:
    void show(const std::string& mess, Callback onComplete, Callback onClose) override {
        // A box that cannot be built (its package is not loaded yet) counts as answered with OK, as
        // without any service: the caller's road must not stop on a box nobody sees.
        Callback answered = onComplete;
        // The call has moved onComplete away, so the copy taken above is what runs here, if it
        // holds anything.
        if (!Alert::show(mess, std::move(onComplete), std::move(onClose)) && answered) answered();
    }
    void reward(const std::string& mess, std::int64_t points, std::int64_t jades) override {
        Alert::reward(mess, points, jades);
    }
    // The caller gets a handle made from the box's alive token, not the box itself. When the box
    // cannot be built the handle is empty and, unlike in show, no callback runs.
    Box show2(const std::string& mess, Callback onYes, Callback onNo, Callback onClose) override {
        Alert* box = Alert::show2(mess, std::move(onYes), std::move(onNo), std::move(onClose));
        return box ? Box(box->aliveToken()) : Box();
    }
};

// A null object or one of another class fails both casts and is left alone, so callers can pass
// the result of getChild unchecked.
void setText(uikit::Object* o, const std::string& text) {
    if (auto* field = dynamic_cast<uikit::TextField*>(o))
        field->setText(text);
    else if (auto* label = dynamic_cast<uikit::Label*>(o))
        label->setTitle(text);
}

}  // namespace

Alert::Alert() {
    HOTFIX_CTOR_HOOK();
}

void Alert::initComps() {
    HOTFIX_HOOK(initComps);
}

// One instance is made on the first call and lives until the program ends; callers do not own it.
AlertService& Alert::service() {
    static AlertBoxes boxes;
    return boxes;
}

// A moved-from std::function has an unspecified value, so the member is emptied explicitly. A
// second click then takes an empty callback, which the handlers skip.
Alert::Callback Alert::takeOnce(Callback& cb) {
    Callback out = std::move(cb);
    cb = nullptr;
    return out;
}

Alert* Alert::build(const std::string& packageName, const std::string& itemName, const std::string& mess,
                    uikit::Component*& pane) {
    uikit::Object* made = uikit::Package::createObject(packageName, itemName);
    pane = dynamic_cast<uikit::Component*>(made);
    if (!pane) {
        // The item exists but is no component. Nothing else holds it yet, so it is disposed here.
        if (made) made->dispose();
        engine::Debug::LogError("Alert: no item '" + itemName + "' in package '" + packageName +
                                "'; not shown: " + mess);
        return nullptr;
    }
    Alert* box = uikit::create<Alert>();
    box->setContentPane(pane);
    box->pane_ = uikit::Ref<uikit::Component>(pane);
    return box;
}

void Alert::present() {
    setModal(true);
    uikit::Window::show();
    // Showing may already have led to the box being disposed, and then it must not be positioned.
    if (!isDisposed()) centerOn(uikit::Root::inst());
}

// Harmless when repeated, which the reward box relies on: both the stream's end and the delayed
// call may ask for removal.
void Alert::removeNow() {
    if (isDisposed()) return;
    hideImmediately();
    dispose();
}

uikit::Object* Alert::child(const std::string& name) const {
    uikit::Component* pane = pane_.get();
    return pane ? pane->getChild(name) : nullptr;
}

// Drops every listener of the named children, so a second press during closing does nothing.
// Missing children are skipped.
void Alert::clearClicks(std::initializer_list<const char*> names) const {
    for (const char* name : names)
        if (uikit::Object* o = child(name)) o->onClick.clear();
}

// One button that exists is enough to leave the box alone; only when all the names are missing
// does the whole pane become clickable.
void Alert::closeOnAnyClickWhenStuck(std::initializer_list<const char*> buttons) {
    for (const char* name : buttons)
        if (child(name)) return;
    engine::Debug::LogError("Alert: the box has none of its buttons; a click anywhere closes it");
    if (uikit::Component* pane = pane_.get()) pane->onClick.add({this, &Alert::stuckClicked});
}

void Alert::stuckClicked(uikit::EventContext&) {
    Callback cb = takeOnce(onClose_);
    removeNow();
    if (cb) cb();
}

void Alert::hideComplete() {
    AppWindowBase::hideComplete();
    // Closed through its close button: a box is never shown again.
    dispose();
}

// --- OK box ---

Alert* Alert::show(const std::string& mess, Callback onComplete, Callback onClose) {
    HOTFIX_STATIC_HOOK(show, mess, onComplete, onClose);
    uikit::Component* pane = nullptr;
    Alert* box = build(kAlertPackage, "Alert", mess, pane);
    if (!box) return nullptr;
    setText(pane->getChild("txt_mess"), mess);
    box->onComplete_ = std::move(onComplete);
    box->onClose_ = std::move(onClose);
    if (uikit::Object* close = pane->getChild("closeButton")) {
        box->setCloseButton(close);
        close->onClick.add({box, &Alert::okCloseClicked});
    }
    if (uikit::Object* ok = pane->getChild("btn_ok")) ok->onClick.add({box, &Alert::okClicked});
    box->closeOnAnyClickWhenStuck({"btn_ok", "closeButton"});
    box->present();
    return box;
}

// Does not remove the box, which is still playing its closing animation. The OK button is cleared
// so that it cannot answer as well during that time.
void Alert::okCloseClicked(uikit::EventContext&) {
    Callback cb = takeOnce(onClose_);
    clearClicks({"btn_ok"});
    if (cb) cb();
}

// The callback sits in a local variable before removeNow disposes the box, so running it
// afterwards needs no member.
void Alert::okClicked(uikit::EventContext&) {
    Callback cb = takeOnce(onComplete_);
    clearClicks({"btn_ok"});
    removeNow();
    if (cb) cb();
}

// --- yes/no box ---

Alert* Alert::show2(const std::string& mess, Callback onYes, Callback onNo, Callback onClose) {
    HOTFIX_STATIC_HOOK(show2, mess, onYes, onNo, onClose);
    uikit::Component* pane = nullptr;
    Alert* box = build(kAlertPackage, "Alert", mess, pane);
    if (!box) return nullptr;
    setText(pane->getChild("txt_mess"), mess);
    // Must come before onNo is moved into the box, or the close button would get an emptied
    // callback. After show2(mess, yes, no), both "btn_no" and the close button run no.
    if (!onClose) onClose = onNo;
    box->onYes_ = std::move(onYes);
    box->onNo_ = std::move(onNo);
    box->onClose_ = std::move(onClose);
    // The OK box uses the same package item and leaves this controller alone; page 1 is chosen
    // only for the yes/no form.
    if (uikit::Controller* layout = pane->getController("c1")) layout->setSelectedIndex(1);
    if (uikit::Object* close = pane->getChild("closeButton")) {
        box->setCloseButton(close);
        close->onClick.add({box, &Alert::yesNoCloseClicked});
    }
    if (uikit::Object* yes = pane->getChild("btn_yes")) yes->onClick.add({box, &Alert::yesClicked});
    if (uikit::Object* no = pane->getChild("btn_no")) no->onClick.add({box, &Alert::noClicked});
    box->closeOnAnyClickWhenStuck({"btn_yes", "btn_no", "closeButton"});
    box->present();
    return box;
}

// The closing animation is still running, so both answers are cleared to keep a late press from
// running a second callback.
void Alert::yesNoCloseClicked(uikit::EventContext&) {
    Callback cb = takeOnce(onClose_);
    clearClicks({"btn_yes", "btn_no"});
    if (cb) cb();
}

void Alert::yesClicked(uikit::EventContext&) {
    Callback cb = takeOnce(onYes_);
    clearClicks({"btn_yes", "btn_no"});
    removeNow();
    if (cb) cb();
}

void Alert::noClicked(uikit::EventContext&) {
    Callback cb = takeOnce(onNo_);
    clearClicks({"btn_yes", "btn_no"});
    removeNow();
    if (cb) cb();
}

// --- sorry box ---

Alert* Alert::show3(const std::string& mess, Callback onOk, Callback onClose) {
    HOTFIX_STATIC_HOOK(show3, mess, onOk, onClose);
    uikit::Component* pane = nullptr;
    Alert* box = build(kAlertPackage, "SorryAlert", mess, pane);
    if (!box) return nullptr;
    setText(pane->getChild("txt_mess"), mess);
    // Only one callback is kept. When both are given, onOk is dropped and never runs.
    box->onClose_ = onClose ? std::move(onClose) : std::move(onOk);
    if (uikit::Object* ok = pane->getChild("btn_OK")) {
        box->setCloseButton(ok);
        ok->onClick.add({box, &Alert::sorryClicked});
    }
    box->closeOnAnyClickWhenStuck({"btn_OK"});
    box->present();
    return box;
}

// The single button is also the window's close button, so the box is not removed here;
// hideComplete disposes it after the animation.
void Alert::sorryClicked(uikit::EventContext&) {
    Callback cb = takeOnce(onClose_);
    clearClicks({"btn_OK"});
    if (cb) cb();
}

// --- reward box ---

Alert* Alert::reward(const std::string& mess, std::int64_t points, std::int64_t jades) {
    // This box takes no callbacks, so if it has no collect button, a click anywhere simply removes
    // it.
    HOTFIX_STATIC_HOOK(reward, mess, points, jades);
    uikit::Component* pane = nullptr;
    Alert* box = build(kLoadingPackage, "RewardsWindow", mess, pane);
    if (!box) return nullptr;
    // Grouped as NumberToStringP does, but exact: coin amounts pass 2^53.
    setText(pane->getChild("tf_point"), DigitalFormatTool::DigitalToTakeComma(points));
    setText(pane->getChild("tf_jade"), DigitalFormatTool::DigitalToTakeComma(jades));
    setText(pane->getChild("tf_mess"), mess);
    if (uikit::Object* share = pane->getChild("cb_share")) share->setVisible(false);
    if (uikit::Object* collect = pane->getChild("btn_collect"))
        collect->onClick.add({box, &Alert::collectClicked});
    box->closeOnAnyClickWhenStuck({"btn_collect"});
    box->present();
    return box;
}

void Alert::collectClicked(uikit::EventContext&) {
    // The stream may call done before play returns, which disposes the box. The reference shows
    // this afterwards, where touching this directly would not be valid.
    uikit::Ref<Alert> self(this);
    auto done = [self] {
        if (Alert* box = self.get()) box->removeNow();
    };
    uikit::Object* from = child("btn_collect");
    clearClicks({"btn_collect"});
    CoinEffect* effect = services::get<CoinEffect>();
    const float length = effect ? effect->play(from, nullptr, done) : 0;
    if (!self) return;  // the stream ended at once
    // Without a coin stream the box goes at once; with one it goes at the stream's end, or a little
    // after the stream's announced length when the end is never reported.
    if (length <= 0) {
        removeNow();
        return;
    }
    // An announced length of 2 seconds sets this call at 3. If the stream's end has already
    // removed the box, done finds nothing left to do.
    tween::delayedCall(length + kCoinEffectGrace, done);
}

// Each function registered as hooked here opens with its hook macro in its body above, and the two
// have to stay matched.
void Alert::scriptBind(script::Binder<Alert>& b) {
    b.name("Alert")
        .base<AppWindowBase>()
        .staticProperty("kAlertPackage", [] { return kAlertPackage; })
        .staticProperty("kLoadingPackage", [] { return kLoadingPackage; })
        .hooked(SCRIPT_HOOKED(Alert, initComps))
        .hookedFunction(SCRIPT_HOOKED_FUNCTION(Alert, show))
        .hookedFunction(SCRIPT_HOOKED_FUNCTION(Alert, show2))
        .hookedFunction(SCRIPT_HOOKED_FUNCTION(Alert, show3))
        .hookedFunction(SCRIPT_HOOKED_FUNCTION(Alert, reward));
}

SCRIPT_GLOBAL_CLASS(Alert);
