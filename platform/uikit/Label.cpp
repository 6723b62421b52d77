/*
 * Forwards a title and an icon to the children that display them. Those children are looked up by
 * name in constructExtension, and until then the setters just store the strings. A child may
 * itself be a label, in which case the call is passed down until a text field or loader is
 * reached. Colour and font size are not stored here but read from and written to that text field.
 */
#include "uikit/Label.h"

#include "uikit/Loader.h"
#include "uikit/ScriptValues.h"
#include "uikit/TextField.h"
#include "uikit/XmlUtil.h"

namespace uikit {

void Label::setTitle(std::string t) {
    title_ = std::move(t);
    showTitle(title_);
}

void Label::setIcon(std::string url) {
    icon_ = std::move(url);
    showIcon(icon_);
}

// A missing child gives a null pointer, for which both casts fail, so nothing is shown but title_
// still holds the text. A nested label is set through its virtual setTitle, so an override there
// takes part.
void Label::showTitle(const std::string& t) {
    Object* o = titleObject_.get();
    if (auto* tf = dynamic_cast<TextField*>(o))
        tf->setText(t);
    else if (auto* lb = dynamic_cast<Label*>(o))
        lb->setTitle(t);
}

void Label::showIcon(const std::string& url) {
    Object* o = iconObject_.get();
    if (auto* ld = dynamic_cast<Loader*>(o))
        ld->setURL(url);
    else if (auto* lb = dynamic_cast<Label*>(o))
        lb->setIcon(url);
}

// Follows nested labels down to the text field at the end of the chain.
TextField* Label::getTextField() const {
    Object* o = titleObject_.get();
    if (auto* tf = dynamic_cast<TextField*>(o)) return tf;
    if (auto* lb = dynamic_cast<Label*>(o)) return lb->getTextField();
    return nullptr;
}

// Without a text field the answer is opaque black, and titleFontSize answers 0.
Color Label::titleColor() const {
    TextField* tf = getTextField();
    return tf ? tf->color() : Color{0, 0, 0, 1};
}

void Label::setTitleColor(Color c) {
    if (TextField* tf = getTextField()) tf->setColor(c);
}

float Label::titleFontSize() const {
    TextField* tf = getTextField();
    return tf ? tf->fontSize() : 0;
}

void Label::setTitleFontSize(float s) {
    if (TextField* tf = getTextField()) tf->setFontSize(s);
}

void Label::constructExtension(const pugi::xml_node& item) {
    using namespace detail;
    titleObject_ = Ref<Object>(getChild("title"));
    iconObject_ = Ref<Object>(getChild("icon"));
    // Takes over the text and icon the children were designed with, so that title() and icon()
    // agree with what is shown. The item's own label entry comes afterwards and overrides them.
    if (auto* tf = dynamic_cast<TextField*>(titleObject_.get())) title_ = tf->text();
    if (auto* ld = dynamic_cast<Loader*>(iconObject_.get())) icon_ = ld->url();
    if (auto x = item.child("label")) {
        if (hasAttr(x, "title")) setTitle(attrStr(x, "title"));
        if (hasAttr(x, "icon")) setIcon(attrStr(x, "icon"));
    }
}

void Label::setupAfterAdd(const pugi::xml_node& e) {
    using namespace detail;
    Component::setupAfterAdd(e);
    auto x = e.child("label");
    if (!x) return;
    // An attribute that is absent leaves the value alone, while one that is present but empty
    // clears it.
    if (hasAttr(x, "title")) setTitle(attrStr(x, "title"));
    if (hasAttr(x, "icon")) setIcon(attrStr(x, "icon"));
    if (hasAttr(x, "titleColor")) setTitleColor(attrColor(x, "titleColor", titleColor()));
    if (hasAttr(x, "titleFontSize")) setTitleFontSize(attrFloat(x, "titleFontSize", titleFontSize()));
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::Label);

void Label::scriptBind(script::Binder<Label>& b) {
    using detail::ScriptColor;
    b.name("uikit.Label")
        .base<Component>()
        .function("create", [] { return create<Label>(); })
        .property("title", &Label::title, &Label::setTitle)
        .property("text", &Label::text, &Label::setText)
        .property("icon", &Label::icon, &Label::setIcon)
        .property(
            "titleColor", [](Label& l) { return ScriptColor{l.titleColor()}; },
            [](Label& l, ScriptColor c) { l.setTitleColor(c.value); })
        .property("titleFontSize", &Label::titleFontSize, &Label::setTitleFontSize)
        .method("getTextField", &Label::getTextField);
}

}  // namespace uikit
