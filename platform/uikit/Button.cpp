#include "uikit/Button.h"

#include "uikit/Config.h"
#include "uikit/Controller.h"
#include "uikit/Root.h"
#include "uikit/Runtime.h"
#include "uikit/ScriptValues.h"
#include "uikit/XmlUtil.h"

namespace uikit {

Button::~Button() {
    if (!detail::Runtime::tearingDown()) unbindRelated();
}

void Button::dispose() {
    if (isDisposed()) return;
    unbindRelated();
    Label::dispose();
}

void Button::setMode(ButtonMode m) {
    mode_ = m;
    if (m == ButtonMode::Common && selected_) setSelected(false);
}

void Button::setSelected(bool on) {
    if (selected_ == on) {
        updateState();
        return;
    }
    selected_ = on;
    if (!selectedTitle_.empty()) showTitle(on ? selectedTitle_ : title_);
    if (!selectedIcon_.empty()) showIcon(on ? selectedIcon_ : icon_);
    updateState();
}

void Button::setTitle(std::string t) {
    title_ = std::move(t);
    showTitle(selected_ && !selectedTitle_.empty() ? selectedTitle_ : title_);
}

void Button::setIcon(std::string url) {
    icon_ = std::move(url);
    showIcon(selected_ && !selectedIcon_.empty() ? selectedIcon_ : icon_);
}

void Button::setSelectedTitle(std::string t) {
    selectedTitle_ = std::move(t);
    showTitle(selected_ && !selectedTitle_.empty() ? selectedTitle_ : title_);
}

void Button::setSelectedIcon(std::string url) {
    selectedIcon_ = std::move(url);
    showIcon(selected_ && !selectedIcon_.empty() ? selectedIcon_ : icon_);
}

void Button::setGrayed(bool v) {
    Label::setGrayed(v);
    updateState();
}

void Button::setEnabled(bool v) {
    Label::setEnabled(v);
    updateState();
}

std::string Button::state() const {
    return buttonController_ ? buttonController_->selectedPage() : std::string();
}

void Button::updateState() {
    Controller* c = buttonController_;
    if (!c) return;
    const char* page = nullptr;
    if (grayed() && c->hasPage(kDisabled))
        page = selected_ && c->hasPage(kSelectedDisabled) ? kSelectedDisabled : kDisabled;
    else
        page = down_ || selected_ ? kDown : kUp;
    if (c->hasPage(page)) c->setSelectedPage(page);
}

Controller* Button::relatedController() const {
    return relatedOwner_ ? related_ : nullptr;
}

void Button::setRelatedController(Controller* controller, int page) {
    unbindRelated();
    related_ = controller;
    relatedOwner_ = Ref<Component>(controller ? controller->parent() : nullptr);
    relatedPage_ = page;
    if (!controller) return;
    controller->onChanged.add({this, &Button::relatedChanged});
    if (mode_ != ButtonMode::Common) setSelected(controller->selectedIndex() == page);
}

void Button::unbindRelated() {
    if (related_ && relatedOwner_) related_->onChanged.remove({this, &Button::relatedChanged});
    related_ = nullptr;
    relatedOwner_.reset();
}

void Button::relatedChanged(EventContext&) {
    if (Controller* c = relatedController(); c && mode_ != ButtonMode::Common)
        setSelected(c->selectedIndex() == relatedPage_);
}

void Button::handleTouchBegin(EventContext&) {
    down_ = true;
    updateState();
}

void Button::handleTouchEnd(EventContext&) {
    down_ = false;
    updateState();
}

void Button::handleClick(EventContext&) {
    const std::string& url = soundSet_ ? sound_ : Config::buttonSound;
    if (!url.empty()) {
        Root* r = root();
        (r ? r : Root::inst())
            ->playOneShotSound(url, soundSet_ ? soundVolume_ : Config::buttonSoundVolumeScale);
    }
    bool changed = false;
    if (changeStateOnClick) {
        if (mode_ == ButtonMode::Check) {
            setSelected(!selected_);
            changed = true;
        } else if (mode_ == ButtonMode::Radio && !selected_) {
            setSelected(true);
            changed = true;
        }
    }
    if (Controller* c = relatedController(); c && (mode_ == ButtonMode::Common || selected_))
        c->setSelectedIndex(relatedPage_);
    if (changed) onChanged.call();
}

void Button::constructExtension(const pugi::xml_node& item) {
    using namespace detail;
    Label::constructExtension(item);
    buttonController_ = getController("button");
    if (auto x = item.child("button")) {
        mode_ = attrEnum(x, "mode", ButtonMode::Common, parseButtonMode);
        if (hasAttr(x, "sound")) setSound(attrStr(x, "sound"));
        soundVolume_ = attrFloat(x, "volume", 1);
        if (hasAttr(x, "title")) setTitle(attrStr(x, "title"));
        if (hasAttr(x, "icon")) setIcon(attrStr(x, "icon"));
        if (hasAttr(x, "selectedTitle")) setSelectedTitle(attrStr(x, "selectedTitle"));
        if (hasAttr(x, "selectedIcon")) setSelectedIcon(attrStr(x, "selectedIcon"));
        if (mode_ != ButtonMode::Common) selected_ = attrBool(x, "selected", false);
    }
    updateState();
}

void Button::setupAfterAdd(const pugi::xml_node& e) {
    using namespace detail;
    Label::setupAfterAdd(e);
    auto x = e.child("button");
    if (!x) return;
    if (hasAttr(x, "title")) setTitle(attrStr(x, "title"));
    if (hasAttr(x, "icon")) setIcon(attrStr(x, "icon"));
    if (hasAttr(x, "selectedTitle")) setSelectedTitle(attrStr(x, "selectedTitle"));
    if (hasAttr(x, "selectedIcon")) setSelectedIcon(attrStr(x, "selectedIcon"));
    if (hasAttr(x, "sound")) setSound(attrStr(x, "sound"));
    if (hasAttr(x, "volume")) soundVolume_ = attrFloat(x, "volume", 1);
    if (hasAttr(x, "selected") && mode_ != ButtonMode::Common) setSelected(attrBool(x, "selected", false));
    if (hasAttr(x, "controller") && parent())
        if (Controller* c = parent()->getController(attrStr(x, "controller")))
            setRelatedController(c, attrInt(x, "page", 0));
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::Button);

void Button::scriptBind(script::Binder<Button>& b) {
    b.name("uikit.Button")
        .base<Label>()
        .function("create", [] { return create<Button>(); })
        .property("mode", &Button::mode, &Button::setMode)
        .property("selected", &Button::selected, &Button::setSelected)
        .property("selectedTitle", &Button::selectedTitle, &Button::setSelectedTitle)
        .property("selectedIcon", &Button::selectedIcon, &Button::setSelectedIcon)
        .method("setRelatedController", &Button::setRelatedController)
        .property("relatedController",
                  [](Button& btn) { return detail::scriptObject(btn.relatedController()); })
        .property("relatedPage", &Button::relatedPage)
        .property("sound", &Button::sound, &Button::setSound)
        .property("soundVolumeScale", &Button::soundVolumeScale, &Button::setSoundVolumeScale)
        .field("changeStateOnClick", &Button::changeStateOnClick)
        .method("isDown", &Button::isDown)
        .property("state", &Button::state)
        .property("onChanged", [](Button& btn) { return &btn.onChanged; });
}

}  // namespace uikit
