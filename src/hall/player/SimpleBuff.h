#pragma once

#include <cstdint>
#include <functional>

#include "core/TimeUtil.h"

class UserBufProxy;
struct UserBufVO;

namespace Common::Buff {

// The one-second countdown of a held buff record: reports the milliseconds left to its callback.
class SimpleBuff {
public:
    using TimeDownFunc = std::function<void(std::int64_t ms)>;

    explicit SimpleBuff(UserBufVO* buffInfo);
    virtual ~SimpleBuff();
    SimpleBuff(const SimpleBuff&) = delete;
    SimpleBuff& operator=(const SimpleBuff&) = delete;

    TimeDownFunc timeDownFunc;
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
    UserBufVO* BuffInfo() const { return userBuf; }
    virtual void Dispose();
};

}  // namespace Common::Buff
