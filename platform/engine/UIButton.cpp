/*
 * Runs a button's listeners when a click is accepted; empty functions are dropped on adding, so
 * Invoke can call its entries without a check.
 */
#include "engine/UIButton.h"

namespace engine::UI {

void Button::ClickedEvent::AddListener(std::function<void()> fn) {
    if (fn) listeners_.push_back(std::make_shared<std::function<void()>>(std::move(fn)));
}

void Button::ClickedEvent::Invoke() const {
    auto snapshot = listeners_;  // a listener may change the list
    for (auto& fn : snapshot)
        (*fn)();
}

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace engine::UI
