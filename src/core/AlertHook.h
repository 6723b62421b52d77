#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

// The yes/no message box as the core sees it. The core cannot reach the
// presentation layer, so that layer installs the box it builds (its yes/no
// box) here; until it does, asking opens nothing.
class AlertHook {
public:
    using Callback = std::function<void()>;
    // A weak handle of the open box: it reads as none once the box is disposed,
    // so a box closed by any path never leaves its owner waiting.
    using Box = std::weak_ptr<const void>;
    // Builds and shows the box with `mess`; each answer runs at most once. When
    // onClose is empty, onNo serves the close button.
    using Show2 =
        std::function<Box(const std::string& mess, Callback onYes, Callback onNo, Callback onClose)>;

    static void setShow2(Show2 show) { show2_() = std::move(show); }
    static bool installed() { return static_cast<bool>(show2_()); }
    static Box show2(const std::string& mess, Callback onYes, Callback onNo, Callback onClose = {}) {
        const Show2& show = show2_();
        return show ? show(mess, std::move(onYes), std::move(onNo), std::move(onClose)) : Box();
    }

private:
    static Show2& show2_() {
        static Show2 fn;
        return fn;
    }
};
