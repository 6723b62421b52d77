/*
 * Shows one counter as a badge on another component. Binding moves the subscription from the old
 * counter to the new one and refreshes at once, because a subscription only reports later changes.
 * If the package item cannot be built, tipUI stays empty and the methods that place or draw the
 * badge return early.
 */
#include "ui/TipNumberUIComp.h"

#include <algorithm>

#include "engine/Debug.h"
#include "ui/CommonUIPackage.h"
#include "ui/TipNumberManager.h"
#include "uikit/Package.h"

namespace Common::Tip {

TipNumberUIComp::TipNumberUIComp() {
    auto* ui = CommonUIPackage::createAs<uikit::Component>("TipNumberComponents");
    if (!ui) {
        engine::Debug::LogError("TipNumberUIComp: no badge item 'TipNumberComponents' in the common package");
        return;
    }
    ui->setTouchable(false);
    tipUI = uikit::Ref<uikit::Component>(ui);
    txtNumber = uikit::Ref<uikit::TextField>(ui->getChild<uikit::TextField>("txtNumber"));
}

// A badge that goes away must not be called by its counter afterwards.
TipNumberUIComp::~TipNumberUIComp() {
    unbind();
}

// A second call in a row has no effect, as Remove ignores a handler that is not subscribed.
// numDispatch stays set, so NumberValue still reads the old counter.
void TipNumberUIComp::unbind() {
    if (numDispatch && numDispatch->OnChange)
        numDispatch->OnChange->Remove({this, &TipNumberUIComp::numberChanged});
}

std::shared_ptr<TipDispatch> TipNumberUIComp::InstallBindlerDispatch(const std::string& tipName,
                                                                     const std::string& parentTipName) {
    unbind();
    TipNumberManager* registry = TipNumberManager::Instance();
    std::shared_ptr<TipDispatch> tip =
        registry ? registry->InstallTipDispatch(tipName, parentTipName) : nullptr;
    BindleDispatch(tip);
    return tip;
}

// An unknown name only ends the old subscription; the badge keeps what it shows.
void TipNumberUIComp::BindleDispatch(const std::string& tipName) {
    unbind();
    TipNumberManager* registry = TipNumberManager::Instance();
    if (std::shared_ptr<TipDispatch> tip = registry ? registry->GetTipDispatch(tipName) : nullptr)
        BindleDispatch(std::move(tip));
}

void TipNumberUIComp::BindleDispatch(std::shared_ptr<TipDispatch> dispatch) {
    unbind();
    if (!dispatch) return;
    numDispatch = std::move(dispatch);
    // OnChange is null once the counter has been disposed; its value is then shown without later
    // updates.
    if (numDispatch->OnChange)
        numDispatch->OnChange->Add({this, &TipNumberUIComp::numberChanged}, "TipNumberUIComp.numberChanged");
    refresh();
}

int TipNumberUIComp::NumberValue() const {
    return numDispatch ? numDispatch->Value() : 0;
}

void TipNumberUIComp::setNumberValue(int value) {
    if (numDispatch) numDispatch->setValue(value);
}

void TipNumberUIComp::SetTarget(uikit::Component* target) {
    uikit::Component* ui = tipUI.get();
    if (!ui || !target) return;
    // Aligns the badge with the target's top right corner: a target 200 wide and a badge 30 wide
    // give x = 170.
    SetTarget(target, {target->width() - ui->width(), 0});
}

void TipNumberUIComp::SetTarget(uikit::Component* target, uikit::Vec2 position) {
    uikit::Component* ui = tipUI.get();
    if (!ui || !target) return;
    target->addChild(ui);
    ui->setXY(position.x, position.y);
}

void TipNumberUIComp::refresh() {
    const int value = NumberValue();
    if (disposed_) return;
    uikit::Component* ui = tipUI.get();
    if (!ui) return;
    if (value <= 0) {
        ui->setVisible(false);
        return;
    }
    ui->setVisible(true);
    if (uikit::TextField* text = txtNumber.get()) {
        text->setVisible(true);
        // The figure is capped at kMaxShown; without showNumber a positive count of whatever size
        // shows as "!".
        text->setText(showNumber ? std::to_string(std::min(value, kMaxShown)) : "!");
    }
}

void TipNumberUIComp::Dispose() {
    // The flag makes a later refresh return early, and unsubscribing comes before the component is
    // disposed so that its counter no longer calls this badge.
    disposed_ = true;
    unbind();
    if (uikit::Component* ui = tipUI.get()) ui->dispose();
    tipUI.reset();
    txtNumber.reset();
}

}  // namespace Common::Tip
