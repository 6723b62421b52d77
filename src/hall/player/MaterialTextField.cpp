/*
 * Shows one amount beside its icon. initComps binds the text field to txtChange, and UpdateValues
 * leaves the writing to it, counted or at once.
 */
#include "hall/player/MaterialTextField.h"

#include "ui/ItemChildren.h"

namespace Common::UI::TopBar {

void MaterialTextField::initComps() {
    AppUICompBaseV2::initComps();
    load_icon = getChild<uikit::Loader>("load_icon");
    txtField = getChild<uikit::TextField>("txtField");
    logMissingChildren("MaterialTextField '" + name() + "'",
                       {{load_icon != nullptr, "load_icon"}, {txtField != nullptr, "txtField"}});
    txtChange.setBindTextField(txtField);
    UpdateIcon();
}

void MaterialTextField::dispose() {
    if (isDisposed()) return;
    // The counter is bound to this component's text field, so it ends before the base teardown.
    txtChange.Dispose();
    AppUICompBaseV2::dispose();
}

void MaterialTextField::SetType(ICON_TYPE iconType) {
    type = iconType;
    // Before initComps the type is only stored; initComps calls UpdateIcon itself and picks it up.
    if (initialized) UpdateIcon();
}

void MaterialTextField::UpdateIcon() {
    if (load_icon) load_icon->setURL(type == JADE ? JADE_ICON : MONEY_ICON);
}

void MaterialTextField::UpdateValues(double value, float duration) {
    if (duration != 0)
        txtChange.setValue(value, duration);
    else
        txtChange.setValueNoDuration(value);
}

}  // namespace Common::UI::TopBar
