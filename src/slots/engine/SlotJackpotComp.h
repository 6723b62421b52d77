#pragma once

#include <cstdint>

namespace uikit {
class Component;
}

// The in-game jackpot bar of progressive machines: four rolling pool labels, the tips board and the
// red-envelope figure.
class SlotJackpotComp {
public:
    virtual ~SlotJackpotComp() = default;
    void init(uikit::Component* jackpotview);
    // Labels dark (value true) or lit; the tips board with showtip/allshow.
    void showtip(bool value, bool showtip, bool allshow);
    void setRedEnvelopes(std::int64_t bet);
    void setminbet(std::int64_t min);
    virtual void Dispose();
};
