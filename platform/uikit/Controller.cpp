/*
 * Holds a list of page names with the current and the previous selection, and announces each
 * change first to the owning component and then to the listeners. Selecting by name resolves to an
 * index and goes through setSelectedIndex, which checks the range and refuses nested changes.
 */
#include "uikit/Controller.h"

#include <string>

#include "engine/Debug.h"
#include "uikit/Component.h"
#include "uikit/ScriptValues.h"

namespace uikit {

Controller::Controller(Component* owner, std::string name)
    : onChanged(owner, "onChanged"), owner_(owner), name_(std::move(name)) {}

void Controller::setSelectedIndex(int index) {
    if (index < -1 || index >= pageCount()) {
        engine::Debug::LogWarning("uikit: controller '" + name_ + "' has no page " + std::to_string(index));
        return;
    }
    // While a change is being announced, a selection made by a handler is dropped without a
    // warning.
    if (index == selected_ || changing_) return;
    changing_ = true;
    // Both indexes are in place before anyone is told: going from page 0 to page 2, a handler
    // reads 2 as selected and 0 as previous.
    previous_ = selected_;
    selected_ = index;
    if (owner_) owner_->handleControllerChanged(this);
    onChanged.call(this);
    changing_ = false;
}

std::string Controller::selectedPage() const {
    return pageName(selected_);
}

void Controller::setSelectedPage(std::string_view pageName) {
    int i = pageIndex(pageName);
    if (i < 0) {
        engine::Debug::LogWarning("uikit: controller '" + name_ + "' has no page '" + std::string(pageName) +
                                  "'");
        return;
    }
    setSelectedIndex(i);
}

std::string Controller::previousPage() const {
    return pageName(previous_);
}

std::string Controller::pageName(int index) const {
    return index >= 0 && index < pageCount() ? pages_[index] : std::string();
}

int Controller::pageIndex(std::string_view pageName) const {
    // Pages may be added without a name; those can be selected by index only.
    if (pageName.empty()) return -1;
    for (int i = 0; i < pageCount(); ++i)
        if (pages_[i] == pageName) return i;
    return -1;
}

void Controller::addPage(std::string pageName) {
    pages_.push_back(std::move(pageName));
}

void Controller::clearPages() {
    // The selection drops to -1 without telling the owner or the listeners. The old index is kept
    // in previous_, but previousPage() is empty until a page exists at that index again.
    pages_.clear();
    previous_ = selected_;
    selected_ = -1;
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::Controller);

void Controller::scriptBind(script::Binder<Controller>& b) {
    b.name("uikit.Controller")
        .property("name", &Controller::name)
        .property("parent", &Controller::parent)
        .property("selectedIndex", &Controller::selectedIndex, &Controller::setSelectedIndex)
        .property("selectedPage", &Controller::selectedPage, &Controller::setSelectedPage)
        .property("previousIndex", &Controller::previousIndex)
        .property("previousPage", &Controller::previousPage)
        .property("pageCount", &Controller::pageCount)
        .method("pageName", &Controller::pageName)
        .method("pageIndex", &Controller::pageIndex)
        .method("hasPage", &Controller::hasPage)
        .method("addPage",
                [](Controller& c, detail::ScriptOptional<std::string> name) { c.addPage(name.valueOr({})); })
        .method("clearPages", &Controller::clearPages)
        .property("onChanged", [](Controller& c) { return &c.onChanged; });
}

}  // namespace uikit
