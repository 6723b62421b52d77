/*
 * Keeps scheduled notifications in memory, keyed by id, along with a count of the calls to clear
 * the shown ones.
 */
#include "engine/LocalNotifications.h"

namespace engine {

namespace {
struct State {
    std::map<int, LocalNotification> scheduled;
    int clears = 0;
};
// Built on first use, so it is ready even for calls made during static initialisation.
State& state() {
    static State s;
    return s;
}
}  // namespace

int LocalNotifications::schedule(const LocalNotification& n) {
    state().scheduled[n.id] = n;
    return n.id;
}

void LocalNotifications::cancel(int id) { state().scheduled.erase(id); }
void LocalNotifications::clearShown() { ++state().clears; }
const std::map<int, LocalNotification>& LocalNotifications::scheduled() { return state().scheduled; }
int LocalNotifications::clearShownCalls() { return state().clears; }
void LocalNotifications::reset() { state() = State{}; }

}  // namespace engine
