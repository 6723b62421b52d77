#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/AlertService.h"
#include "script/Hotfix.h"
#include "ui/AppWindowBase.h"

// Message boxes: an OK box, a yes/no box, a sorry box and a reward box. Each call builds, fills,
// shows (modal, centred, with the window's opening animation) and returns a new box; boxes are
// never cached, and the newest is on top. An answer button takes the box off the screen at once,
// disposes it and then runs its callback; a close button plays the closing animation (after which
// the box is disposed) and runs the close callback. Each callback runs at most once.
class Alert : public AppWindowBase {
    HOTFIX_CLASS(Alert, "Alert", ctor, initComps, show, show2, show3, reward);

public:
    using Callback = std::function<void()>;

    static inline const std::string kAlertPackage = "Alert";
    static inline const std::string kLoadingPackage = "loading";

    Alert();

    static Alert* show(const std::string& mess, Callback onComplete = {}, Callback onClose = {});
    // When onClose is empty, onNo serves the close button.
    static Alert* show2(const std::string& mess, Callback onYes = {}, Callback onNo = {},
                        Callback onClose = {});
    // When onClose is empty, onOk is the one callback.
    static Alert* show3(const std::string& mess, Callback onOk = {}, Callback onClose = {});
    // Shows coins and gems (crediting them is the caller's business); collecting plays the
    // installed coin stream (CoinEffect), at whose end the box goes; without one it goes at once.
    static Alert* reward(const std::string& mess, std::int64_t points, std::int64_t jades);

    // These boxes as the message-box service of the layers below, for the composition root to
    // install.
    static AlertService& service();

    // Scripts call the four boxes as Alert.show(...) and so on, with Lua functions as callbacks.
    static void scriptBind(script::Binder<Alert>& b);

protected:
    // Empty: the content pane is set before the box is shown.
    void initComps() override;
    void hideComplete() override;

private:
    // A new box around the package item, shown modal and centred; none when the item is missing.
    static Alert* build(const std::string& packageName, const std::string& itemName, const std::string& mess,
                        uikit::Component*& pane);
    void present();
    // Takes the box off the screen at once and disposes it.
    void removeNow();
    uikit::Object* child(const std::string& name) const;
    void clearClicks(std::initializer_list<const char*> names) const;
    // A box without a working answer button closes on any click rather than trapping the player.
    void closeOnAnyClickWhenStuck(std::initializer_list<const char*> buttons);
    static Callback takeOnce(Callback& cb);

    void okClicked(uikit::EventContext&);
    void okCloseClicked(uikit::EventContext&);
    void yesClicked(uikit::EventContext&);
    void noClicked(uikit::EventContext&);
    void yesNoCloseClicked(uikit::EventContext&);
    void sorryClicked(uikit::EventContext&);
    void collectClicked(uikit::EventContext&);
    void stuckClicked(uikit::EventContext&);

    Callback onComplete_, onClose_, onYes_, onNo_;
    uikit::Ref<uikit::Component> pane_;
};
