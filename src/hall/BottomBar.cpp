/*
 * Wires the lobby's bottom bar: initComps finds the buttons, sets up the inbox badge and adds the
 * click handlers. Most handlers ask for a feature service and do nothing further when it is not
 * installed. The inbox count goes from the rewards service through tempTip to the badge bound to
 * the mail key. The page of facebookBtn decides between the club page and the shop. The bar keeps
 * one rank window for both rank and friends and disposes it, while the inbox and tournament
 * windows are only referred to.
 */
#include "hall/BottomBar.h"

#include "assets/ClientTempProxy.h"
#include "core/AppConst.h"
#include "core/DataMonitor.h"
#include "core/PercentEncoding.h"
#include "core/Services.h"
#include "engine/Debug.h"
#include "engine/Settings.h"
#include "engine/TextCase.h"
#include "net/NetConst.h"
#include "player/UserProxy.h"
#include "player/UserVO.h"
#include "ui/FeatureWindows.h"
#include "ui/TipNumberManager.h"
#include "uikit/Root.h"

namespace {

// The key of the bar's own tip dispatch: the mail key, to which the badge is bound, with "__01"
// behind it.
std::string mailSub() {
    return AppConst::TIPS_SUB_MAIL + "__01";
}

// The value of "logintype" in the club address. The device case leaves the switch, so a value
// outside the enumeration also reads "device".
const char* loginTypeName(LoginType type) {
    switch (type) {
        case LoginType::phone:
            return "phone";
        case LoginType::vexa:
            return "vexa";
        case LoginType::device:
            break;
    }
    return "device";
}

// The page that tells club and shop apart: the button's first controller other than its own state.
uikit::Controller* pageController(uikit::Button* button) {
    if (!button) return nullptr;
    // Ends at the first index without a controller, so a button that has only its "button"
    // controller gives null.
    for (int i = 0; uikit::Controller* c = button->getControllerAt(i); ++i)
        if (c->name() != "button") return c;
    return nullptr;
}

}  // namespace

void BottomBar::initComps() {
    AppUICompBaseV2::initComps();
    freecoins = dynamic_cast<FreeCoinsButton*>(getChild("freecoins"));
    facebookBtn = getChild<uikit::Button>("facebookBtn");
    facebookBtnState = pageController(facebookBtn);
    rankBtn = getChild<uikit::Button>("rankBtn");
    friendBtn = getChild<uikit::Button>("friendBtn");
    tounamentBtn = getChild<uikit::Button>("tounamentBtn");
    mailBtn = getChild<uikit::Button>("mailBtn");
    for (auto [button, name] : {std::pair{facebookBtn, "facebookBtn"},
                                {rankBtn, "rankBtn"},
                                {friendBtn, "friendBtn"},
                                {tounamentBtn, "tounamentBtn"},
                                {mailBtn, "mailBtn"}})
        if (!button) engine::Debug::LogError(std::string("BottomBar: no button '") + name + "' in the bar");
    if (facebookBtn && !facebookBtnState)
        engine::Debug::LogError("BottomBar: 'facebookBtn' has no page controller; it opens the shop");

    mailNumberTip = std::make_unique<Common::Tip::TipNumberUIComp>();
    if (auto* tips = Common::Tip::TipNumberManager::Instance())
        tempTip = tips->InstallTipDispatch(mailSub(), AppConst::TIPS_SUB_MAIL);
    // Puts the badge at the top right, its right edge 12 short of the button's: a badge 30 wide on
    // a button 100 wide sits at x 58.
    if (uikit::Component* badge = mailNumberTip->tipUI.get(); badge && mailBtn)
        mailNumberTip->SetTarget(mailBtn, {mailBtn->width() - badge->width() - 12, 8});
    mailNumberTip->BindleDispatch(AppConst::TIPS_SUB_MAIL);
    // Comes after the badge and the dispatch are made: UpdateImsIcon passes over whichever of them
    // is still null, and the first count would be lost.
    UpdateImsIcon();

    if (mailBtn) mailBtn->onClick.add({this, &BottomBar::onMailClick});
    if (rankBtn) rankBtn->onClick.add({this, "rank", [this](uikit::EventContext&) { showRankWindow(0); }});
    if (friendBtn)
        friendBtn->onClick.add({this, "friends", [this](uikit::EventContext&) { showRankWindow(1); }});
    if (tounamentBtn) tounamentBtn->onClick.add({this, &BottomBar::ShowMatchListWindow});
    if (facebookBtn) facebookBtn->onClick.add({this, &BottomBar::onFacebookClick});
    // Sets what a click does later: onFacebookClick opens the club page on page 0 and the shop on
    // page 1.
    if (facebookBtnState) facebookBtnState->setSelectedIndex(ClientTempProxy::isVersion() ? 0 : 1);
}

// Without the rewards service the count is 0, which hides the badge and resets the tip value.
void BottomBar::UpdateImsIcon() {
    RewardsWindows* rewards = services::get<RewardsWindows>();
    const int n = rewards ? rewards->inboxCount() : 0;
    if (mailNumberTip) mailNumberTip->showNumber = n > 0;
    if (tempTip) tempTip->setValue(n);
}

void BottomBar::onMailClick() {
    auto* rewards = featureService<RewardsWindows>("BottomBar", "rewards windows");
    if (!rewards) return;
    inboxWin = uikit::Ref<AppWindowBase>(rewards->showInbox());
    DataMonitor::report(MonitorType::MT_HallMessageClick, "message_click");
}

// The rank button passes 0 and the friends button 1, and both turn the same window to their tab. A
// failed attempt leaves rankWindow empty, so the next click tries again.
void BottomBar::showRankWindow(int showType) {
    if (!rankWindow) {
        auto* rewards = featureService<RewardsWindows>("BottomBar", "rewards windows");
        AppWindowBase* made = rewards ? rewards->makeWeekRankWindow() : nullptr;
        if (!made) {
            if (rewards) engine::Debug::LogWarning("BottomBar: no weekly rank window could be made");
            return;
        }
        rankWindow = uikit::Ref<AppWindowBase>(made);
    }
    AppWindowBase* win = rankWindow.get();
    win->show();
    if (uikit::Root* root = uikit::Root::inst()) win->centerOn(root);
    win->selectTab(showType);
    DataMonitor::report(MonitorType::MT_HallWeeklyRankEntranceClick, "weeklyrankclick");
}

void BottomBar::ShowMatchListWindow() {
    auto* matches = featureService<MatchWindows>("BottomBar", "tournament list window");
    if (!matches) return;
    matchListWindow = uikit::Ref<AppWindowBase>(matches->showMatchList());
    DataMonitor::report(MonitorType::MT_HallMatchEntranceClick, "matchentrance");
}

// Without a page controller, or on a page other than 0, the click goes to the shop.
void BottomBar::onFacebookClick() {
    if (facebookBtnState && facebookBtnState->selectedIndex() == 0) {
        openClubPage();
        return;
    }
    ShopWindows::open(ShopWindows::GOLD, "BottomBar");
}

void BottomBar::openClubPage() {
    UserVO* player = userInfo();
    if (!player) {
        engine::Debug::LogWarning("BottomBar: no player is logged in; the club page stays closed");
        return;
    }
    // The setting is read at each click, so a changed address counts from the next click on.
    const std::string address = engine::Settings::get(kClubAddressKey, kClubAddressDefault);
    UserProxy* proxy = userProxy();
    std::optional<std::string> url =
        clubPageUrl(address, player->userId, proxy ? proxy->loginType : LoginType::device, NetConst::token);
    if (!url) {
        // The value itself stays out of the log: a user part or query of it may carry credentials.
        engine::Debug::LogError(
            "BottomBar: the setting " + kClubAddressKey +
            " is not an https address of a host (and path) alone; the club page stays closed");
        return;
    }
    // The address carries the login token: it is handed on, never written to the log.
    if (auto* native = featureService<NativeBridge>("BottomBar", "native bridge")) native->startWeb(*url);
}

// Checks the address step by step and then appends the path and the values. An address ending in
// "/lobby//" is cut to "/lobby" and, for user 7 logged in by phone, goes on with
// "/qvd?userid=7&logintype=phone&token=" and the encoded token.
std::optional<std::string> BottomBar::clubPageUrl(const std::string& address, const std::string& userId,
                                                  LoginType loginType, const std::string& token) {
    constexpr std::string_view scheme = "https://";
    if (address.size() <= scheme.size() ||
        !engine::sameNameIgnoringCase(std::string_view(address).substr(0, scheme.size()), scheme))
        return std::nullopt;
    std::string base = address;
    // Stops at the scheme, whose own two slashes must stay. An address with nothing but slashes
    // behind the scheme leaves rest empty and is refused below.
    while (base.size() > scheme.size() && base.back() == '/')
        base.pop_back();
    // A view into base, so base must not change from here on.
    const std::string_view rest = std::string_view(base).substr(scheme.size());
    // A query, fragment or user part of its own would change what the appended path and values mean.
    if (rest.empty() || rest.front() == '/' || rest.front() == ':') return std::nullopt;
    // Spaces, control characters and non-ASCII bytes are refused as well. A port behind the host
    // passes, since a colon is refused only in front.
    for (unsigned char c : rest)
        if (c <= 0x20 || c >= 0x7f || c == '?' || c == '#' || c == '@' || c == '\\') return std::nullopt;
    return base + "/qvd?userid=" + percentEncode(userId) + "&logintype=" + loginTypeName(loginType) +
           "&token=" + percentEncode(token);
}

// A second call does nothing. The badge and the rank window belong to the bar and go before the
// base class is disposed.
void BottomBar::dispose() {
    if (isDisposed()) return;
    if (mailNumberTip) mailNumberTip->Dispose();
    if (AppWindowBase* win = rankWindow.get()) win->dispose();
    rankWindow.reset();
    AppUICompBaseV2::dispose();
}
