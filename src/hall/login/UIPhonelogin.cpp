#include "hall/login/UIPhonelogin.h"

std::string UIPhonelogin::areaCode() const {
    return {};
}
void UIPhonelogin::onConstruct() {}
void AreaItem::setdata() {}
void AreaItem::onConstruct() {}
