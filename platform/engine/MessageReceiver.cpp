/*
 * Offers a named message to the components of one object and counts those that handle it. The
 * components are first copied into Refs, because a handler may add or destroy some while the loop
 * runs.
 */
#include "engine/MessageReceiver.h"

#include <exception>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/GameObject.h"

namespace engine {

int SendMessage(GameObject* target, std::string_view method, SendMessageOptions options) {
    if (!target || target->destroyPending()) return 0;
    std::vector<Ref<Component>> comps;
    for (Component* c : target->GetComponents<Component>())
        comps.emplace_back(c);
    int handled = 0;
    for (auto& ref : comps) {
        auto* r = dynamic_cast<MessageReceiver*>(ref.get());
        // Covers a component destroyed by an earlier handler, since its Ref then gives null.
        if (!r || ref->destroyPending()) continue;
        try {
            // A handler that throws a std::exception is not counted, and the remaining components
            // still get the message.
            if (r->OnMessage(method)) ++handled;
        } catch (const std::exception& e) {
            Debug::LogError(std::string(method) + " of " + ref->fullTypeName() + " failed: " + e.what());
        }
    }
    if (handled == 0 && options == SendMessageOptions::RequireReceiver)
        Debug::LogError("SendMessage " + std::string(method) + " has no receiver!");
    return handled;
}

}  // namespace engine
