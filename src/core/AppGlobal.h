#pragma once

#include <string>

#include "core/Singleton.h"

// The app's state on the phone: whether it has focus and whether it is paused
// (in the background). Focus coming back resets the local clock; going to the
// background leaves the daily reminders with the phone.
class AppGlobal : public Singleton<AppGlobal> {
public:
    ENGINE_TYPE_NAME("AppGlobal")

    // The lobby's current page of game entries, kept across scene changes.
    int nowGameListPageIndex = 0;
    bool AppFocusStatus = true;
    bool AppPause = false;

    // Takes the engine's focus and pause as they are: changes made before the
    // first Instance are not lost (and a pause already under way schedules the reminders).
    void Awake() override;
    void OnApplicationFocus(bool focusStatus) override;
    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationQuit() override;

    void OnAction(const std::string& identifier);

private:
    void paused();
};
