/*
 * Shows the agreement window and records the player's consent. initComps builds the content and
 * sets the agree button from the tick's state, onTick keeps the two in step, and onAgree stores
 * the consent and closes.
 */
#include "hall/login/UserAgreement.h"

#include "core/AppConst.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "hall/login/LoginView.h"
#include "ui/ItemChildren.h"
#include "uikit/Button.h"
#include "uikit/Component.h"
#include "uikit/Package.h"

namespace {

const std::string kWho = "UserAgreement";

}  // namespace

void UserAgreement::initComps() {
    AppWindowBase::initComps();
    uikit::Object* made = uikit::Package::createObject(LoginView::PACKAGE, ITEM);
    auto* pane = dynamic_cast<uikit::Component*>(made);
    if (!pane) {
        // The object was never handed to the window, so nothing else would dispose it.
        if (made) made->dispose();
        engine::Debug::LogError(kWho + ": the package \"" + LoginView::PACKAGE + "\" has no component \"" +
                                ITEM + "\"; the window stays empty");
        return;
    }
    setContentPane(pane);
    btn_close = pane->getChild<uikit::Button>("btn_close");
    btnAgree = pane->getChild<uikit::Button>("btnAgree");
    btn_privcay_policy = pane->getChild<uikit::Button>("btn_privcay_policy");
    txt_privcay_policy = pane->getChild<uikit::Component>("txt_privcay_policy");
    logMissingChildren(kWho, {{btn_close != nullptr, "btn_close"},
                              {btnAgree != nullptr, "btnAgree"},
                              {btn_privcay_policy != nullptr, "btn_privcay_policy"},
                              {txt_privcay_policy != nullptr, "txt_privcay_policy"}});
    // Closing hides the window without storing anything; only onAgree writes the preference.
    if (btn_close) btn_close->onClick.add({this, "close", [this](uikit::EventContext&) { hide(); }});
    if (btnAgree) {
        btnAgree->onClick.add({this, &UserAgreement::onAgree});
        // Nothing is agreed before the tick.
        btnAgree->setEnabled(btn_privcay_policy && btn_privcay_policy->selected());
    }
    if (btn_privcay_policy) btn_privcay_policy->onClick.add({this, &UserAgreement::onTick});
    if (txt_privcay_policy)
        txt_privcay_policy->onClick.add(
            {this, "privacy", [](uikit::EventContext&) { LoginView::openPrivacyPage(kWho); }});
}

// Reads the tick without a null check, since this handler is subscribed on that very button.
void UserAgreement::onTick() {
    if (btnAgree) btnAgree->setEnabled(btn_privcay_policy->selected());
}

// Reached only through the agree button, which is enabled while the tick is selected. The value is
// saved before the window hides, so the consent does not wait for a later save.
void UserAgreement::onAgree() {
    engine::PlayerPrefs::SetInt(AppConst::USER_AGREEMENT, 1);
    engine::PlayerPrefs::Save();
    hide();
}
