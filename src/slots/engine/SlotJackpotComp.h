#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/Lifetime.h"
#include "player/JackpotCalc.h"

namespace script {
template <class T>
class Binder;
}
namespace uikit {
class Component;
class Controller;
class TextField;
class Transition;
}  // namespace uikit

// One pool label of the jackpot bar: dark or lit, and the pool's value.
class SlotJackpotItemComp {
public:
    explicit SlotJackpotItemComp(uikit::Component* item = nullptr);
    virtual ~SlotJackpotItemComp() = default;
    SlotJackpotItemComp(SlotJackpotItemComp&&) = default;
    SlotJackpotItemComp& operator=(SlotJackpotItemComp&&) = default;

    // Binds the label's rolling counter to a pool (`value` is not used); without a label nothing.
    void setType(int value, const JackpotInfoVO& info);
    // Page 1 for dark, 0 for lit.
    void showdark(bool value);
    // Unbinds the counter.
    virtual void Dispose();

    uikit::Controller* cController = nullptr;
    uikit::TextField* label = nullptr;
    // Made on first use.
    std::unique_ptr<JackpotCalc> calc;

    std::weak_ptr<const void> aliveToken() const { return alive_.token(); }
    static void scriptBind(script::Binder<SlotJackpotItemComp>& b);

private:
    engine::Lifetime alive_;
};

// The in-game jackpot bar of progressive machines (JackpotType 1): four pool labels, the tips
// board with the lowest qualifying bet, and the red-envelope figure.
class SlotJackpotComp {
public:
    SlotJackpotComp();
    virtual ~SlotJackpotComp();
    SlotJackpotComp(const SlotJackpotComp&) = delete;
    SlotJackpotComp& operator=(const SlotJackpotComp&) = delete;

    void init(uikit::Component* jackpotview);
    // Labels dark (value true: the bet does not qualify) or lit; the tips board with showtip/allshow.
    void showtip(bool value, bool showtip, bool allshow);
    // Counts the red-envelope figure to `bet` in 0.5 s.
    void setRedEnvelopes(std::int64_t bet);
    // The lowest qualifying bet on the tips board, short form.
    void setminbet(std::int64_t min);
    // Unbinds the four counters.
    virtual void Dispose();

    uikit::Component* jackpotview = nullptr;
    uikit::Component* jackpottipsboard = nullptr;
    uikit::Controller* tipController = nullptr;
    uikit::TextField* text_minbet = nullptr;
    uikit::Transition* jackpotShowTip = nullptr;
    uikit::Transition* tishi = nullptr;
    SlotJackpotItemComp item_1, item_2, item_3, item_4;
    std::array<SlotJackpotItemComp*, 4> items{&item_1, &item_2, &item_3, &item_4};
    uikit::TextField* textredEnvelopes = nullptr;
    bool isShowtip = false;

    std::weak_ptr<const void> aliveToken() const { return alive_.token(); }
    static void scriptBind(script::Binder<SlotJackpotComp>& b);

private:
    engine::Lifetime alive_;
};
