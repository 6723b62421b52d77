#pragma once

#include <string>

#include "uikit/Button.h"
#include "uikit/Component.h"

namespace uikit {
class Controller;
class EventContext;
class List;
class TextField;
}  // namespace uikit

// The phone form (item "ui_phonelogin" of "main", "ui://0kthf2udr9lxxg2al"): the phone number, the
// area code chosen from the area list, and the verification code. Its owner wires the close and
// login buttons; the form itself switches between the form and the area list.
class UIPhonelogin : public uikit::Component {
public:
    static inline const std::string ITEM = "ui_phonelogin";
    static inline const std::string URL = "ui://0kthf2udr9lxxg2al";
    // Pages of m_c1.
    static constexpr int PAGE_FORM = 0;
    static constexpr int PAGE_AREAS = 1;

    uikit::Controller* m_c1 = nullptr;
    uikit::Button* m_closeButton = nullptr;
    uikit::Button* m_loginbtn = nullptr;
    uikit::Button* m_select = nullptr;
    uikit::Button* m_codebtn = nullptr;
    uikit::TextField* m_phone = nullptr;
    uikit::TextField* m_code = nullptr;
    uikit::List* m_arealist = nullptr;

    // The area code the selector holds (its data), "" without one.
    std::string areaCode() const;
    std::string phoneText() const;
    std::string codeText() const;

protected:
    void onConstruct() override;

private:
    void onAreaClick(uikit::EventContext& context);
    void onSelectClick();
};

// A row of the area list ("ui://0kthf2udr9lxxg2ax"): its title is the area code, its "name" shows
// the row's object name.
class AreaItem : public uikit::Button {
public:
    static inline const std::string URL = "ui://0kthf2udr9lxxg2ax";
    uikit::TextField* m_name = nullptr;
    void setdata();

protected:
    void onConstruct() override;
};

// The verification-code button ("ui://0kthf2udr9lxxg2au").
class BtnCode : public uikit::Button {
public:
    static inline const std::string URL = "ui://0kthf2udr9lxxg2au";
};
