#pragma once

#include <string>

#include "uikit/Component.h"

namespace uikit {

class TextField;

// A component with a title (its child "title": a text field, or a label or
// button whose title is set) and an icon (its child "icon": a loader, or a
// label or button whose icon is set).
class Label : public Component {
public:
    ObjectType type() const override { return ObjectType::Label; }

    const std::string& title() const { return title_; }
    virtual void setTitle(std::string t);
    const std::string& text() const { return title_; }
    void setText(std::string t) { setTitle(std::move(t)); }
    const std::string& icon() const { return icon_; }
    virtual void setIcon(std::string url);
    Color titleColor() const;
    void setTitleColor(Color c);
    float titleFontSize() const;
    void setTitleFontSize(float s);
    // The text field that shows the title, none when there is none.
    TextField* getTextField() const;

    static void scriptBind(script::Binder<Label>& b);

protected:
    void constructExtension(const pugi::xml_node& item) override;
    void setupAfterAdd(const pugi::xml_node& entry) override;
    void showTitle(const std::string& t);
    void showIcon(const std::string& url);

    Ref<Object> titleObject_;
    Ref<Object> iconObject_;
    std::string title_;
    std::string icon_;
};

}  // namespace uikit
