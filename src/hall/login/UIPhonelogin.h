#pragma once

#include <string>

#include "uikit/Button.h"
#include "uikit/Component.h"

namespace uikit {
class Controller;
class List;
class TextField;
}  // namespace uikit

// The phone form (item "ui_phonelogin" of "main", "ui://0kthf2udr9lxxg2al"): the phone number, the
// area code and the verification code. For now the fields the login screen reads and its close and
// login buttons; the code request and the binding come with the phone login itself.
class UIPhonelogin : public uikit::Component {
public:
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

protected:
    void onConstruct() override;
};

// A row of the area list ("ui://0kthf2udr9lxxg2ax"): its title is the area code, its "name" shows
// the row's object name.
class AreaItem : public uikit::Button {
public:
    uikit::TextField* m_name = nullptr;
    void setdata();

protected:
    void onConstruct() override;
};

// The verification-code button ("ui://0kthf2udr9lxxg2au").
class BtnCode : public uikit::Button {};
