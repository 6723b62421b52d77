#pragma once

#include <string>
#include <vector>

#include "uikit/Component.h"
#include "uikit/Config.h"

namespace uikit {

class List;

// A button that opens a drop-down list of texts as a pop-up under itself; a
// click on an entry selects it, closes the list and fires onChanged. The list
// comes from the item's "dropdown" component (with a list child "list") or is
// made plainly when there is none.
class ComboBox : public Component {
public:
    ObjectType type() const override { return ObjectType::ComboBox; }
    void dispose() override;

    const std::vector<std::string>& items() const { return items_; }
    void setItems(std::vector<std::string> items);
    const std::vector<std::string>& values() const { return values_; }
    void setValues(std::vector<std::string> values) { values_ = std::move(values); }
    const std::vector<std::string>& icons() const { return icons_; }
    void setIcons(std::vector<std::string> icons) { icons_ = std::move(icons); }
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int i);
    // The selected entry's text and value, empty when none.
    std::string text() const;
    std::string value() const;
    void setValue(const std::string& v);  // selects the entry of that value
    int visibleItemCount = Config::defaultComboBoxVisibleItemCount;
    // Height of one entry of a plain drop-down.
    float itemHeight = 30;

    Component* dropdown() const { return dropdown_.get(); }
    bool isDropdownShown() const;

    EventListener onChanged{this, "onChanged"};

    static void scriptBind(script::Binder<ComboBox>& b);

protected:
    void constructExtension(const pugi::xml_node& item) override;
    void setupAfterAdd(const pugi::xml_node& entry) override;
    void handleClick(EventContext& c) override;

private:
    void showDropdown();
    void buildDropdown();
    void fillList();
    void itemClicked(EventContext& c);
    void showSelected();

    std::vector<std::string> items_, values_, icons_;
    int selected_ = -1;
    std::string dropdownUrl_;
    Ref<Component> dropdown_;
    Ref<List> list_;
    Ref<Object> titleObject_;
    Ref<Object> iconObject_;
};

}  // namespace uikit
