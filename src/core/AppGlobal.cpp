/*
 * Passes the engine's focus and pause callbacks on to the local clock, analytics and local
 * notifications. Awake and the pause callback share paused(), so a pause found at creation and one
 * that arrives later get the same treatment.
 */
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
    // Losing focus is just recorded; the clock is reset on the way back, when the time kept
    // locally may have fallen behind.
    if (!focusStatus) return;
    if (TimeUtil* clock = TimeUtil::Instance()) clock->resetTime();
    engine::Debug::Log("back in the game");
}

void AppGlobal::OnApplicationPause(bool pauseStatus) {
    AppPause = pauseStatus;
    if (pauseStatus) {
        paused();
        return;
    }
    engine::Debug::Log("game resumed, everything running");
    engine::NativeAnalytics::resume();
    // Only what is on show goes; the reminders stay until the next pause replaces them.
    engine::LocalNotifications::clearShown();
}

// Awake may call this too, so it must not rely on a resume having come first.
void AppGlobal::paused() {
    engine::Debug::Log("game paused, everything stopped");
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
