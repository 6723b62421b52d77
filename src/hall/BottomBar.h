#pragma once

#include <memory>
#include <optional>
#include <string>

#include "player/UserProxy.h"
#include "ui/AppUICompBaseV2.h"
#include "ui/AppWindowBase.h"
#include "ui/TipDispatch.h"
#include "ui/TipNumberUIComp.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"

class FreeCoinsButton;

// The lobby view's bottom bar (item "BottomBar" of the package "main"): the free-coins button, the
// inbox with its badge, the weekly rank with its friends tab, the tournament list and one button
// that opens the web club page or, on its second page, the coin shop.
class BottomBar : public AppUICompBaseV2 {
public:
    // The setting that holds the club page's https address (scheme and host).
    static inline const std::string kClubAddressKey = "CLUB_PAGE_ADDRESS";
    static inline const std::string kClubAddressDefault = "https://club.example.invalid";

    FreeCoinsButton* freecoins = nullptr;
    uikit::Button* facebookBtn = nullptr;
    uikit::Controller* facebookBtnState = nullptr;
    uikit::Button* rankBtn = nullptr;
    uikit::Button* friendBtn = nullptr;
    uikit::Button* tounamentBtn = nullptr;
    uikit::Button* mailBtn = nullptr;
    std::unique_ptr<Common::Tip::TipNumberUIComp> mailNumberTip;
    std::shared_ptr<Common::Tip::TipDispatch> tempTip;
    // Made by the bar on first use and disposed with it.
    uikit::Ref<AppWindowBase> rankWindow;
    uikit::Ref<AppWindowBase> inboxWin;
    uikit::Ref<AppWindowBase> matchListWindow;

    void initComps() override;
    void UpdateImsIcon();
    void showRankWindow(int showType);
    void ShowMatchListWindow();
    AppWindowBase* InBoxWin() const { return inboxWin.get(); }
    void UpdateFaceBookState() {}
    void dispose() override;

    // The club page of a player: address + "/qvd?userid=..&logintype=..&token=..", each value
    // percent-encoded. None when the address is not a plain https address (the token would leave
    // unprotected, or the query would be rewritten).
    static std::optional<std::string> clubPageUrl(const std::string& address, const std::string& userId,
                                                  LoginType loginType, const std::string& token);

private:
    void onMailClick();
    void onFacebookClick();
    void openClubPage();
};
