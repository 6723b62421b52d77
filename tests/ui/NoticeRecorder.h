#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/AppReg.h"
#include "core/MvcMediator.h"
#include "engine/Time.h"

// Writes down the notifications of the names it listens to as "NAME=body@ms": the float body with
// two decimals (or "-") and the engine's unscaled time, e.g. "SLOT_UPDATE_GOLD=1.50@1600".
class NoticeRecorder {
public:
    // The engine's unscaled time in whole ms: the "@ms" of a notice.
    static int nowMs() { return static_cast<int>(engine::Time::unscaledTime() * 1000 + 0.5); }

protected:
    void listen(std::vector<std::string> names) {
        std::string name = "NoticeRecorder" + std::to_string(mediators_.size());
        MVC::AppReg::Instance()->facade().RegisterMediator(std::make_shared<Listener>(name, names, &notices));
        mediators_.push_back(name);
    }
    // Takes the listeners out of the registry; before the registry goes.
    void stopListening() {
        for (auto& name : mediators_)
            MVC::AppReg::Instance()->facade().RemoveMediator(name);
        mediators_.clear();
    }

    std::vector<std::string> notices;

private:
    struct Listener : mvc::Mediator {
        Listener(std::string name, std::vector<std::string> names, std::vector<std::string>* out)
            : mvc::Mediator(std::move(name)), names_(std::move(names)), out_(out) {}
        std::vector<std::string> ListNotificationInterests() override { return names_; }
        void HandleNotification(const mvc::Notification& n) override {
            const float* f = n.BodyAs<float>();
            out_->push_back(n.Name() + "=" + (f ? std::to_string(*f).substr(0, 4) : "-") + "@" +
                            std::to_string(nowMs()));
        }
        std::vector<std::string> names_;
        std::vector<std::string>* out_;
    };

    std::vector<std::string> mediators_;
};
