#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "uikit/EventListener.h"

namespace uikit {

class Component;

// A named set of pages of a component, one of them selected (or none, -1).
// Selecting a page shows the children geared to it and updates the buttons
// bound to it. Selecting an index outside -1 .. pageCount - 1, or a page name
// the controller does not have, changes nothing (a warning goes to the log).
class Controller {
public:
    Controller(Component* owner, std::string name);
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    const std::string& name() const { return name_; }
    Component* parent() const { return owner_; }

    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    // The selected page's name, empty when none is selected.
    std::string selectedPage() const;
    void setSelectedPage(std::string_view pageName);
    int previousIndex() const { return previous_; }
    std::string previousPage() const;

    int pageCount() const { return static_cast<int>(pages_.size()); }
    std::string pageName(int index) const;
    int pageIndex(std::string_view pageName) const;  // -1 when missing
    bool hasPage(std::string_view pageName) const { return pageIndex(pageName) >= 0; }
    void addPage(std::string pageName = {});
    void clearPages();

    // After every change of the selection; sender = the owning component, data = this controller.
    EventListener onChanged;

    static void scriptBind(script::Binder<Controller>& b);

private:
    Component* owner_;
    std::string name_;
    std::vector<std::string> pages_;
    int selected_ = -1;
    int previous_ = -1;
    bool changing_ = false;
};

}  // namespace uikit
