#include "core/AppGlobal.h"

#include "core/ActiveLocalNotificationPush.h"
#include "core/TimeUtil.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/LocalNotifications.h"
#include "engine/NativeAnalytics.h"


void AppGlobal::Awake() {
    Singleton<AppGlobal>::Awake();
    AppFocusStatus = engine::Engine::focused();
    AppPause = engine::Engine::paused();
    if (AppPause) paused();
}

void AppGlobal::OnApplicationFocus(bool focusStatus) {
    AppFocusStatus = focusStatus;
    if (!focusStatus) return;
    if (TimeUtil* clock = TimeUtil::Instance()) clock->resetTime();
    engine::Debug::Log("返回到游戏");
}

void AppGlobal::OnApplicationPause(bool pauseStatus) {
    AppPause = pauseStatus;
    if (pauseStatus) {
        paused();
        return;
    }
    engine::Debug::Log("游戏开始  万物生机");
    engine::NativeAnalytics::resume();
    // Only what is on show goes; the reminders stay until the next pause replaces them.
    engine::LocalNotifications::clearShown();
}

void AppGlobal::paused() {
    engine::Debug::Log("游戏暂停 一切停止");
    engine::NativeAnalytics::stop();
    ActiveLocalNotificationPush::PushActiveNotification();
}

void AppGlobal::OnApplicationQuit() {
    engine::NativeAnalytics::stop();
    engine::Debug::Log("Application quit");
}

void AppGlobal::OnAction(const std::string& identifier) {
    engine::Debug::Log("Got action " + identifier);
}
