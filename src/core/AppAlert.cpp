#include "core/AppAlert.h"

#include <utility>

#include "engine/Debug.h"

namespace {

AppAlert::Presenter& current() {
    static AppAlert::Presenter presenter;
    return presenter;
}

}  // namespace

void AppAlert::setPresenter(Presenter presenter) {
    current() = std::move(presenter);
}

bool AppAlert::installed() {
    return static_cast<bool>(current().show);
}

void AppAlert::show(const std::string& mess, Callback onComplete, Callback onClose) {
    // Copied: a callback may install another presenter.
    auto fn = current().show;
    if (fn) {
        fn(mess, std::move(onComplete), std::move(onClose));
        return;
    }
    engine::Debug::LogError(mess);
    if (onComplete) onComplete();
}

void AppAlert::reward(const std::string& mess, std::int64_t points, std::int64_t jades) {
    auto fn = current().reward;
    if (fn) {
        fn(mess, points, jades);
        return;
    }
    engine::Debug::LogError(mess + " (" + std::to_string(points) + " coins, " + std::to_string(jades) +
                            " gems)");
}
