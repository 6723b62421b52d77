#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"

namespace engine::UI {

// The engine's own button widget (not the UI toolkit's), used by a few samples.
class Button : public Behaviour {
public:
    ENGINE_TYPE_NAME("engine.UI.Button")

    // The click listeners: called in the order added.
    class ClickedEvent {
    public:
        void AddListener(std::function<void()> fn);
        void RemoveAllListeners() { listeners_.clear(); }
        int listenerCount() const { return static_cast<int>(listeners_.size()); }
        void Invoke() const;

    private:
        std::vector<std::shared_ptr<std::function<void()>>> listeners_;
    };
    ClickedEvent onClick;
    bool interactable = true;

    // A player's click: nothing unless the button is interactable, enabled and on an active object.
    bool Click();
};

}  // namespace engine::UI
