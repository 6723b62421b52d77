#pragma once

#include <any>
#include <string>

namespace mvc {

class Facade;

// Base of proxies, mediators and commands: sends notifications through the facade that
// registered it, or through the program-wide facade while it is not registered.
class Notifier {
public:
    Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;
    virtual ~Notifier() = default;

    virtual void SendNotification(const std::string& notificationName);
    virtual void SendNotification(const std::string& notificationName, std::any body);

    Facade& facade() const;

private:
    friend class Model;
    friend class View;
    friend class Controller;
    Facade* facade_ = nullptr;
};

}  // namespace mvc
