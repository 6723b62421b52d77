#pragma once

#include <string_view>

namespace engine {

class GameObject;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

// Components that take messages by name (the engine's SendMessage) derive from
// this too and answer whether they handled the name.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    virtual bool OnMessage(std::string_view method) = 0;
};

// Offers the message to every component of the object (destroyed ones left out);
// answers how many handled it. With RequireReceiver, none handling it is logged as
// an error.
int SendMessage(GameObject* target, std::string_view method,
                SendMessageOptions options = SendMessageOptions::RequireReceiver);

}  // namespace engine
