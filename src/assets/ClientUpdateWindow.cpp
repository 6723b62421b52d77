/*
 * Builds and runs the window that asks the player to update the app. initComps makes the pane and
 * takes the newest release from the client-version table, UpdateData fits the controls to a forced
 * or an optional update, and the click handlers either go on without updating or open the store
 * page. The table must be registered before initComps runs, since the release is not looked up
 * again.
 */
#include "assets/ClientUpdateWindow.h"

#include <any>
#include <cctype>
#include <cstdint>
#include <functional>

#include "assets/GameLoadingLayout.h"
#include "core/AppConst.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "script/Binding.h"
#include "uikit/Package.h"

namespace {

// The window's data as set from C++ (the enum) or from a script (an integer).
ClientTempProxy::UPDATE_TYPE updateTypeOf(const std::any& data) {
    using Type = ClientTempProxy::UPDATE_TYPE;
    // any_cast matches only the exact stored type, so the enum and both integer widths each need
    // their own try. Other data, or none, counts as NOT_UPDATE, which UpdateData treats as
    // optional.
    if (const auto* t = std::any_cast<Type>(&data)) return *t;
    if (const auto* i = std::any_cast<int>(&data)) return static_cast<Type>(*i);
    if (const auto* i = std::any_cast<int64_t>(&data)) return static_cast<Type>(*i);
    return Type::NOT_UPDATE;
}

}  // namespace

uikit::Package* ClientUpdateWindow::loadingPackage() {
    return GameLoadingLayout::builtinPackage(kPackageName, kPackagePath);
}

void ClientUpdateWindow::initComps() {
    uikit::Package* pkg = loadingPackage();
    uikit::Object* made = pkg ? pkg->createObject(kItemName) : nullptr;
    auto* pane = dynamic_cast<uikit::Component*>(made);
    if (!pane) {
        // An object that exists but is no Component never becomes the content pane, so it is
        // disposed here.
        if (made) made->dispose();
        engine::Debug::LogError("ClientUpdateWindow: no item '" + kItemName + "' in the package '" +
                                kPackageName + "'");
    } else {
        setContentPane(pane);
        btnLater = uikit::Ref<uikit::Button>(pane->getChild<uikit::Button>("btnLater"));
        btnUpdate = uikit::Ref<uikit::Button>(pane->getChild<uikit::Button>("btnUpdate"));
        check_box = uikit::Ref<uikit::Button>(pane->getChild<uikit::Button>("check_box"));
        if (btnLater) btnLater->onClick.add({this, &ClientUpdateWindow::laterClicked});
        if (btnUpdate) btnUpdate->onClick.add({this, &ClientUpdateWindow::updateClicked});
    }
    const ClientTempProxy* proxy = ClientTempProxy::GetProxy();
    newest_ = proxy ? proxy->maxClientTempData() : nullptr;
}

void ClientUpdateWindow::UpdateData() {
    const bool optional = updateTypeOf(UserData()) != ClientTempProxy::UPDATE_TYPE::FORGE_UPDATE;
    // A forced update leaves this button on show but disabled, while the check box is hidden.
    if (btnLater) btnLater->setEnabled(optional);
    if (check_box) check_box->setVisible(optional);
}

void ClientUpdateWindow::laterClicked(uikit::EventContext&) {
    // Checked before hiding, so the window stays open when there is no action to go on with.
    if (!laterFunc) return;
    hide();
    if (check_box && check_box->selected() && newest_) {
        // CompareVersion matches this exact text against the newest row, so a release with another
        // version text is offered again.
        engine::PlayerPrefs::SetString(AppConst::IGNOR_CURRENT_CLIENT, newest_->client_version);
        engine::PlayerPrefs::Save();
    }
    // A copy: the action may show this window again and set a new one.
    const engine::Callback<void()> later = laterFunc;
    later();
}

void ClientUpdateWindow::updateClicked(uikit::EventContext&) {
    if (!newest_) {
        engine::Debug::LogError("ClientUpdateWindow: no release to update to");
        return;
    }
    const std::string& url = newest_->android_down_url;
    // The address comes from a downloaded file: nothing but a web page is opened.
    if (!isWebAddress(url)) {
        engine::Debug::LogError("ClientUpdateWindow: the store address \"" + url +
                                "\" is not http(s); not opened");
        return;
    }
    if (UrlOpener* opener = services::get<UrlOpener>())
        opener->OpenURL(url);
    else
        engine::Debug::LogError("ClientUpdateWindow: no URL opener to open " + url);
}

void ClientUpdateWindow::scriptBind(script::Binder<ClientUpdateWindow>& b) {
    b.name("ClientUpdateWindow")
        .base<AppWindowBase>()
        .property("btnUpdate", [](ClientUpdateWindow& w) { return w.btnUpdate.get(); })
        .property("btnLater", [](ClientUpdateWindow& w) { return w.btnLater.get(); })
        .property("check_box", [](ClientUpdateWindow& w) { return w.check_box.get(); })
        .property(
            "laterFunc",
            [](ClientUpdateWindow& w) -> std::function<void()> {
                if (!w.laterFunc) return {};
                // The function handed out holds its own copy, so it keeps the action it was read
                // with even when laterFunc is set anew.
                return [later = w.laterFunc] { later(); };
            },
            [](ClientUpdateWindow& w, engine::Callback<void()> later) { w.laterFunc = std::move(later); });
}

SCRIPT_GLOBAL_CLASS(ClientUpdateWindow);
