#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/TimeUtil.h"

class UserBufProxy;
struct UserBufVO;

namespace Common::Buff {

// The one-second countdown of a held buff record: reports the milliseconds left to its callback.
// It ticks while the record's stop time is not past, also while its start still lies ahead: before
// the start it reports 0 once, from the start the time left, and at the stop time (or when the
// record is gone) 0 once, after which it stops ticking.
class SimpleBuff {
public:
    using TimeDownFunc = std::function<void(std::int64_t ms)>;

    explicit SimpleBuff(UserBufVO* buffInfo);
    virtual ~SimpleBuff();
    SimpleBuff(const SimpleBuff&) = delete;
    SimpleBuff& operator=(const SimpleBuff&) = delete;

    // The countdown of the record of that type the buff proxy holds, reporting to func (bound once
    // it is made); none without such a record.
    static std::unique_ptr<SimpleBuff> ofType(int bufType, TimeDownFunc func);

    TimeDownFunc timeDownFunc;
    // The record as of the last check. One held by the buff proxy may have moved since (the proxy's
    // list grows and shrinks): read it through BuffInfo().
    UserBufVO* userBuf = nullptr;
    UserBufProxy* buffProxy = nullptr;
    // Of the last check, server ms.
    std::int64_t nowTime = 0;
    std::int64_t endTime = 0;
    std::int64_t startTime = 0;

    void BindTimeFunc(TimeDownFunc func) { timeDownFunc = std::move(func); }
    void TimeDownHandler();
    bool IsEfficient() const { return startTime <= nowTime && nowTime <= endTime; }
    bool IsExpire() const { return endTime < nowTime; }
    // The record as the proxy holds it now, none once dropped; also after the countdown has ended.
    UserBufVO* BuffInfo() { return currentRecord(); }
    bool ticking() const { return tick_.active(); }
    virtual void Dispose();

private:
    // The record as the proxy holds it now (its list may have moved or dropped it).
    UserBufVO* currentRecord();

    TickSubscription tick_;
    // The record lives in the proxy's list: it is found again by its type.
    bool held_ = false;
    std::int32_t bufType_ = 0;
    // The 0 before the start has been reported.
    bool waitReported_ = false;
};

}  // namespace Common::Buff
