#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/AlertService.h"

// The front through which the core, the network layer, the tables and the player proxies ask for a
// message box: it hands the request to the installed message-box service (AlertService). Without
// one the text goes to the error log and an OK box counts as answered with OK at once, so a
// headless run never waits on a box that nobody can see; the yes/no box then opens nothing.
class AppAlert {
public:
    using Callback = AlertService::Callback;
    using Box = AlertService::Box;
    // A recorder of the OK and reward boxes (a test, the headless player), asked before the
    // message-box service.
    struct Presenter {
        // The OK box: onComplete for its OK button, onClose for its close button.
        std::function<void(const std::string& mess, Callback onComplete, Callback onClose)> show;
        // The reward box with the coins and gems credited.
        std::function<void(const std::string& mess, std::int64_t points, std::int64_t jades)> reward;
    };

    // Lays the presenter over whatever service is installed, before or after: the yes/no box, and a
    // box the presenter has no function for, still go to the service. An empty presenter takes it off.
    static void setPresenter(Presenter presenter);
    // A message-box service is installed.
    static bool installed();

    static void show(const std::string& mess, Callback onComplete = {}, Callback onClose = {});
    static void reward(const std::string& mess, std::int64_t points, std::int64_t jades);
    // When onClose is empty, onNo serves the close button. None when no box opened.
    static Box show2(const std::string& mess, Callback onYes, Callback onNo, Callback onClose = {});
};
