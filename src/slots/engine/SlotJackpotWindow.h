#pragma once

class SlotBottomComp;

// The window of progressive machines that offers four bets after the opening transition.
class SlotJackpotWindow {
public:
    // Opens it modal and centred for the bar.
    static void open(SlotBottomComp* bottomcomp);
};
