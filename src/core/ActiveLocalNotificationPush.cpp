/*
 * Works out the next due time of three daily reminders, turns each into a delay from now and
 * schedules it to repeat every day. Cancelling uses the same three ids, so the two functions must
 * keep to one set.
 */
#include "core/ActiveLocalNotificationPush.h"

#include <string>

#include "core/DateUtil.h"
#include "core/NotificationEase.h"
#include "core/XLanguage.h"
#include "engine/Debug.h"
#include "engine/LocalNotifications.h"

void ActiveLocalNotificationPush::PushActiveNotification() {
    int64_t t12 = DateUtil::GetToDayMilliseconds(12, 0, 0, 1);
    engine::Debug::Log("time12:" + std::to_string(t12));
    int64_t t18 = DateUtil::GetToDayMilliseconds(18, 0, 0, 0);
    engine::Debug::Log("time18:" + std::to_string(t18));
    int64_t t20 = DateUtil::GetToDayMilliseconds(20, 0, 0, 0);
    engine::Debug::Log("time20:" + std::to_string(t20));
    int64_t now = DateUtil::LocalNow();
    // 12:00 is always tomorrow's; 18:00 is today's only before noon, 20:00 only before 18:00.
    if (now >= t18) t20 = DateUtil::GetToDayMilliseconds(20, 0, 0, 1);
    // Must follow the 20:00 test, which needs today's 18:00. At 19:00 the swapped order would
    // compare with tomorrow's 18:00 and leave the 20:00 reminder on today.
    if (now >= DateUtil::GetToDayMilliseconds(12, 0, 0, 0)) t18 = DateUtil::GetToDayMilliseconds(18, 0, 0, 1);

    struct Reminder {
        int id;
        int64_t at;
        std::string title, message;
    } reminders[] = {
        {CLOCK_12, t12, XLanguage::GetLanguage("PUSH_CLOCK_12_TITLE"),
         XLanguage::GetLanguage("PUSH_CLOCK_12")},
        {CLOCK_18, t18, XLanguage::GetLanguage("PUSH_CLOCK_18_TITLE"),
         XLanguage::GetLanguage("PUSH_CLOCK_18")},
        {CLOCK_20, t20, XLanguage::GetLanguage("PUSH_CLOCK_20_TITLE"),
         XLanguage::GetLanguage("PUSH_CLOCK_20")},
    };
    // The delay is relative to now: at 09:00 the three are 27, 9 and 11 hours away. The day
    // choices above keep every delay positive, the shortest being just over two hours.
    for (const Reminder& r : reminders)
        if (!r.title.empty())
            NotificationEase::SendRepeatingLocalNotification(r.id, r.at - now, DateUtil::DAY_MILLISECONDS,
                                                             r.title, r.message);
}

void ActiveLocalNotificationPush::ClearThePush() {
    engine::LocalNotifications::cancel(CLOCK_12);
    engine::LocalNotifications::cancel(CLOCK_18);
    engine::LocalNotifications::cancel(CLOCK_20);
}
