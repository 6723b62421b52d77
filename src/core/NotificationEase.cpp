/*
 * Fills a LocalNotification from the caller's values and shared defaults and passes it to the
 * engine's scheduler, whose result is returned. Both senders start from make and then set what
 * differs: the one-time sender takes the sound, vibration and light flags from the caller, the
 * repeating one turns all three on.
 */
#include "core/NotificationEase.h"

#include <random>

namespace {

// The generator is seeded once, on first use, and draws from 0 to INT32_MAX, so a generated id is
// never negative.
int randomId() {
    static std::mt19937 gen{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, INT32_MAX)(gen);
}

engine::LocalNotification make(int id, int64_t delayMs, const std::string& title, const std::string& message) {
    engine::LocalNotification n;
    n.id = id;
    n.delayMs = delayMs;
    n.title = title;
    n.message = message;
    n.color = NotificationEase::defaultCol;
    n.channel = "default";
    return n;
}

}  // namespace

int NotificationEase::SendLocalNotification(std::optional<int> id, int64_t delayMs, const std::string& title,
                                            const std::string& message, bool sound, bool vibrate, bool lights,
                                            const std::vector<engine::NotificationAction>& actions) {
    // Tests presence, not value: a given id of 0 is kept.
    engine::LocalNotification n = make(id ? *id : randomId(), delayMs, title, message);
    n.sound = sound;
    n.vibrate = vibrate;
    n.lights = lights;
    n.bigIcon = "app_icon";
    n.actions = actions;
    return engine::LocalNotifications::schedule(n);
}

int NotificationEase::SendRepeatingLocalNotification(std::optional<int> id, int64_t delayMs, int64_t timeOut,
                                                     const std::string& title, const std::string& message) {
    engine::LocalNotification n = make(id ? *id : randomId(), delayMs, title, message);
    n.repeatMs = timeOut;
    n.sound = n.vibrate = n.lights = true;
    n.bigIcon = id ? "app_icon" : "";
    return engine::LocalNotifications::schedule(n);
}
