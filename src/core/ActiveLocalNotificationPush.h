#pragma once

#include "engine/Behaviour.h"
#include "engine/Object.h"

// The three daily reminders the app leaves with the phone when it goes to the
// background, at 12:00, 18:00 and 20:00 local time.
class ActiveLocalNotificationPush : public engine::Behaviour {
public:
    ENGINE_TYPE_NAME("ActiveLocalNotificationPush")

    static constexpr int CLOCK_12 = 10;
    static constexpr int CLOCK_18 = 11;
    static constexpr int CLOCK_20 = 12;

    void Start() override {}
    void Update() override {}

    // Schedules the reminders, each repeating daily; one whose title is missing
    // from the text table is left out. The same ids replace earlier schedules.
    static void PushActiveNotification();
    // Cancels the three reminders.
    static void ClearThePush();
};
