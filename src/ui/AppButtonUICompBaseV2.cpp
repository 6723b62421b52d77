/*
 * Sets up a toolkit button in a fixed order and refreshes it whenever its data changes.
 */
#include "ui/AppButtonUICompBaseV2.h"

#include "ui/GObjectUtils.h"

void AppButtonUICompBaseV2::ConstructFromXML() {
    // The toolkit's own construction comes first, so initComps can already find the children.
    uikit::Button::onConstruct();
    initComps();
    initChildrenCmps();
    initialized = true;
    UpdateData();
}

void AppButtonUICompBaseV2::setUserData(std::any value) {
    setData(std::move(value));
    // Before set-up ends the value is only stored; ConstructFromXML calls UpdateData itself.
    if (initialized) UpdateData();
}

uikit::Object* AppButtonUICompBaseV2::GetChildByPath(const std::string& path) {
    return GObjectUtils::GetChildByPath(this, path);
}

void AppButtonUICompBaseV2::showGObjects(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        if (uikit::Object* o = GetChildByPath(path)) o->setVisible(true);
}

void AppButtonUICompBaseV2::hideGObjects(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        if (uikit::Object* o = GetChildByPath(path)) o->setVisible(false);
}
