#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Services.h"

// The message boxes as every layer below the presentation sees them: the OK box, the reward box and
// the yes/no box. The presentation layer's Alert implements them and the composition root installs
// that (a test a recorder). Callers go through AppAlert, which also answers while none is installed.
class AlertService {
public:
    using Callback = std::function<void()>;
    // A weak handle of an open box: it reads as none once the box is disposed, so a box closed by
    // any path never leaves its owner waiting.
    using Box = std::weak_ptr<const void>;

    virtual ~AlertService() = default;

    // The OK box: onComplete for its OK button, onClose for its close button.
    virtual void show(const std::string& mess, Callback onComplete, Callback onClose) = 0;
    // The reward box with the coins and gems credited.
    virtual void reward(const std::string& mess, std::int64_t points, std::int64_t jades) = 0;
    // The yes/no box; each answer runs at most once. When onClose is empty, onNo serves the close
    // button.
    virtual Box show2(const std::string& mess, Callback onYes, Callback onNo, Callback onClose) = 0;
};
SLOT_SERVICE(AlertService, "message boxes");
