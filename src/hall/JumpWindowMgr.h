#pragma once

#include <string>

// Opens the lobby window that a banner's or a message's short jump id names: "W01" the daily
// wheel, "A01" the activity window (nothing), "A02" the coin shop; any other id opens nothing.
class JumpWindowMgr {
public:
    static JumpWindowMgr& inst();
    // `par` is not read.
    void open(const std::string& id, const std::string& par = {});
};
