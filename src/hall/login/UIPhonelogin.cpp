/*
 * Collects the phone number, area code and verification code for the phone login, and swaps
 * between the entry form and the area list. onConstruct binds the children and seeds the selector;
 * a click on the selector opens the list, and a click on a row stores its code and returns to the
 * form. The chosen code lives in the selector's data without the plus sign, while its title shows
 * it with one.
 */
#include "hall/login/UIPhonelogin.h"

#include <any>

#include "ui/ItemChildren.h"
#include "uikit/Controller.h"
#include "uikit/List.h"
#include "uikit/TextField.h"

namespace {

// "+44" reads as the code "44".
std::string codeOfTitle(const std::string& title) {
    // Searching backwards from position 0 can match only at the very start, so a plus further in
    // is left alone.
    return title.rfind('+', 0) == 0 ? title.substr(1) : title;
}

}  // namespace

std::string UIPhonelogin::areaCode() const {
    if (!m_select) return {};
    // The pointer form of any_cast yields null instead of throwing when the data is unset or not a
    // std::string, and both then read as no code.
    const std::string* code = std::any_cast<std::string>(&m_select->data());
    return code ? *code : std::string();
}

std::string UIPhonelogin::phoneText() const {
    return m_phone ? m_phone->text() : std::string();
}

std::string UIPhonelogin::codeText() const {
    return m_code ? m_code->text() : std::string();
}

void UIPhonelogin::onConstruct() {
    m_c1 = getController("c1");
    m_closeButton = getChild<uikit::Button>("closeButton");
    m_loginbtn = getChild<uikit::Button>("loginbtn");
    m_select = getChild<uikit::Button>("select");
    m_codebtn = getChild<uikit::Button>("codebtn");
    m_phone = getChild<uikit::TextField>("phone");
    m_code = getChild<uikit::TextField>("code");
    m_arealist = getChild<uikit::List>("arealist");
    logMissingChildren("UIPhonelogin", {{m_c1 != nullptr, "c1"},
                                        {m_closeButton != nullptr, "closeButton"},
                                        {m_loginbtn != nullptr, "loginbtn"},
                                        {m_select != nullptr, "select"},
                                        {m_codebtn != nullptr, "codebtn"},
                                        {m_phone != nullptr, "phone"},
                                        {m_code != nullptr, "code"},
                                        {m_arealist != nullptr, "arealist"}});
    if (m_closeButton) m_closeButton->setVisible(true);
    if (m_arealist) {
        // Rows of another class are skipped and keep their authored look.
        for (uikit::Object* row : m_arealist->children())
            if (auto* area = dynamic_cast<AreaItem*>(row)) area->setdata();
        m_arealist->onClickItem.add({this, &UIPhonelogin::onAreaClick});
    }
    // Seeds the code only when none is held, so a login sent before any choice still carries one:
    // the title "+1" gives "1".
    if (m_select) {
        // The package authors the selector's first code as its title ("+1").
        if (areaCode().empty()) m_select->setData(codeOfTitle(m_select->title()));
        m_select->onClick.add({this, &UIPhonelogin::onSelectClick});
    }
}

// A row titled "44" sets the selector's title to "+44" and its data to "44", the form areaCode
// returns. The list closes even when the selector is missing.
void UIPhonelogin::onAreaClick(uikit::EventContext& context) {
    auto* row = dynamic_cast<uikit::Button*>(context.dataAs<uikit::Object*>());
    if (!row) return;
    if (m_select) {
        m_select->setTitle("+" + row->title());
        m_select->setData(row->title());
    }
    if (m_c1) m_c1->setSelectedIndex(PAGE_FORM);
}

void UIPhonelogin::onSelectClick() {
    if (m_c1) m_c1->setSelectedIndex(PAGE_AREAS);
}

void AreaItem::setdata() {
    if (m_name) m_name->setText(name());
}

// The base button is constructed first, then the row adds its own child.
void AreaItem::onConstruct() {
    uikit::Button::onConstruct();
    m_name = getChild<uikit::TextField>("name");
    if (!m_name) logMissingChild("AreaItem", "name");
}
