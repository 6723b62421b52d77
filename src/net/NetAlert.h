#pragma once

#include <string>

// The network layer's OK box: the one message-box service's (AppAlert), with its fallback to the
// error log while none is installed.
class NetAlert {
public:
    static void show(const std::string& text);
};
