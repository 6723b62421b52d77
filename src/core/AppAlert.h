#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The OK box and the reward box as the login, the lobby connection and the player proxies see them.
// They cannot reach the presentation layer, so whoever builds the boxes installs them here (the
// app installs its message boxes, tests a recorder). Without a presenter the text goes to the
// error log and the box counts as answered with OK at once, so a headless run never waits on a
// box that nobody can see.
class AppAlert {
public:
    using Callback = std::function<void()>;
    struct Presenter {
        // The OK box: onComplete for its OK button, onClose for its close button.
        std::function<void(const std::string& mess, Callback onComplete, Callback onClose)> show;
        // The reward box with the coins and gems credited.
        std::function<void(const std::string& mess, std::int64_t points, std::int64_t jades)> reward;
    };

    static void setPresenter(Presenter presenter);
    static bool installed();

    static void show(const std::string& mess, Callback onComplete = {}, Callback onClose = {});
    static void reward(const std::string& mess, std::int64_t points, std::int64_t jades);
};
