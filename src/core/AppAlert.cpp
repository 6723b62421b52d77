/*
 * Routes message box requests. The OK and reward boxes go to the presenter if it has a function
 * for them, otherwise to the installed service, otherwise to the error log. The yes/no box skips
 * the presenter and goes straight to the service. The service is looked up on each call, so one
 * installed later is picked up.
 */
#include "core/AppAlert.h"

#include <utility>

#include "engine/Debug.h"

namespace {

void showOn(AlertService* service, const std::string& mess, AppAlert::Callback onComplete,
            AppAlert::Callback onClose) {
    if (service) {
        service->show(mess, std::move(onComplete), std::move(onClose));
        return;
    }
    engine::Debug::LogError(mess);
    // With no box to answer, OK is taken as pressed, so a caller waiting on it carries on. onClose
    // is dropped.
    if (onComplete) onComplete();
}

void rewardOn(AlertService* service, const std::string& mess, std::int64_t points, std::int64_t jades) {
    if (service) {
        service->reward(mess, points, jades);
        return;
    }
    engine::Debug::LogError(mess + " (" + std::to_string(points) + " coins, " + std::to_string(jades) +
                            " gems)");
}

AppAlert::Box show2On(AlertService* service, const std::string& mess, AppAlert::Callback onYes,
                      AppAlert::Callback onNo, AppAlert::Callback onClose) {
    // The empty handle reads as no open box. Neither answer runs and nothing is logged, so the
    // caller must check the handle.
    if (!service) return {};
    return service->show2(mess, std::move(onYes), std::move(onNo), std::move(onClose));
}

AppAlert::Presenter& presenter() {
    static AppAlert::Presenter current;
    return current;
}

}  // namespace

// Kept beside the service rather than in its slot: the service installed later (the composition
// root's) still answers the yes/no box and whatever the presenter leaves out.
void AppAlert::setPresenter(Presenter p) {
    presenter() = std::move(p);
}

bool AppAlert::installed() {
    // Looks at the service alone; a presenter does not count.
    return services::get<AlertService>() != nullptr;
}

void AppAlert::show(const std::string& mess, Callback onComplete, Callback onClose) {
    // Copied: the call may install another presenter.
    if (auto fn = presenter().show) return fn(mess, std::move(onComplete), std::move(onClose));
    showOn(services::get<AlertService>(), mess, std::move(onComplete), std::move(onClose));
}

void AppAlert::reward(const std::string& mess, std::int64_t points, std::int64_t jades) {
    // Copied for the same reason as in show: replacing the presenter during the call would
    // otherwise destroy the running function.
    if (auto fn = presenter().reward) return fn(mess, points, jades);
    rewardOn(services::get<AlertService>(), mess, points, jades);
}

AppAlert::Box AppAlert::show2(const std::string& mess, Callback onYes, Callback onNo, Callback onClose) {
    return show2On(services::get<AlertService>(), mess, std::move(onYes), std::move(onNo),
                   std::move(onClose));
}
