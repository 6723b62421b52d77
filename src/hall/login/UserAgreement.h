#pragma once

#include "ui/AppWindowBase.h"

namespace uikit {
class Button;
class Component;
}  // namespace uikit

// The user-agreement window (content pane "user_agreement" of "main"): the agree button is
// enabled exactly while the privacy tick is selected, and stores the agreement.
class UserAgreement : public AppWindowBase {
public:
    static inline const std::string ITEM = "user_agreement";

    uikit::Button* btn_close = nullptr;
    uikit::Button* btnAgree = nullptr;
    uikit::Button* btn_privcay_policy = nullptr;
    uikit::Component* txt_privcay_policy = nullptr;

protected:
    void initComps() override;

private:
    void onTick();
    void onAgree();
};
