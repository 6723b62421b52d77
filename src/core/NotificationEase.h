#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/LocalNotifications.h"

// Local notifications through the phone's notification service.
class NotificationEase {
public:
    static inline const engine::Color defaultCol = engine::Color::rgba32(255, 68, 68, 0);
    static inline const std::string SoundName = "boing";

    // A one-time notification after delayMs; without an id a random one is used.
    static int SendLocalNotification(std::optional<int> id, int64_t delayMs, const std::string& title,
                                     const std::string& message, bool sound, bool vibrate, bool lights,
                                     const std::vector<engine::NotificationAction>& actions = {});
    // A notification after delayMs that repeats every timeOut ms.
    static int SendRepeatingLocalNotification(std::optional<int> id, int64_t delayMs, int64_t timeOut,
                                              const std::string& title, const std::string& message);
};
