#pragma once

#include <functional>
#include <string>

// The OK message box as the network layer sees it. The presentation layer installs the box it
// builds; until it does, the text goes to the error log instead.
class NetAlert {
public:
    using Show = std::function<void(const std::string& text)>;

    static void setShow(Show show);
    static bool installed();
    static void show(const std::string& text);
};
