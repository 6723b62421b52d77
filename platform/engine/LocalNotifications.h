#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/MathTypes.h"

namespace engine {

struct NotificationAction {
    std::string identifier;
    std::string title;
};

struct LocalNotification {
    int id = 0;
    int64_t delayMs = 0;
    int64_t repeatMs = 0;  // 0: shown once
    std::string title;
    std::string message;
    Color color;
    bool sound = false;
    bool vibrate = false;
    bool lights = false;
    std::string bigIcon;
    std::string soundName;
    std::string channel;
    std::vector<NotificationAction> actions;
};

// The phone's local-notification service. Here nothing is shown: it keeps what
// was scheduled so the app's behaviour can be checked.
class LocalNotifications {
public:
    // Schedules (or replaces, under the same id); answers the id.
    static int schedule(const LocalNotification& n);
    static void cancel(int id);
    // Clears the notifications currently shown; schedules stay.
    static void clearShown();

    static const std::map<int, LocalNotification>& scheduled();
    static int clearShownCalls();
    static void reset();
};

}  // namespace engine
