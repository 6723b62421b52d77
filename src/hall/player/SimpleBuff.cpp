/*
 * Counts a buff record down against server time: a tick runs TimeDownHandler, which finds the
 * record again, copies its times and reports to the bound callback. A record found in the proxy's
 * list is looked up by type at each check, because its address may not outlast a change of the
 * list. A record from elsewhere is used through the pointer given, so it must outlive this object.
 */
#include "hall/player/SimpleBuff.h"

#include "core/Saturating.h"
#include "player/UserBufProxy.h"
#include "player/UserBufVO.h"

namespace Common::Buff {

SimpleBuff::SimpleBuff(UserBufVO* buffInfo) : userBuf(buffInfo), buffProxy(UserBufProxy::getProxy()) {
    if (buffProxy && buffInfo) {
        // Compared by address, not type: a copy of a held record does not count as held.
        for (const UserBufVO& held : buffProxy->buffs)
            if (&held == buffInfo) {
                held_ = true;
                bufType_ = buffInfo->bufType;
            }
    }
    TimeUtil* clock = TimeUtil::Instance();
    if (!userBuf || !clock || clock->ServerTime() > userBuf->stopTime) return;
    tick_.start(TickFunc(this, "SimpleBuff.TimeDownHandler", [this] { TimeDownHandler(); }));
    TimeDownHandler();
}

SimpleBuff::~SimpleBuff() = default;

std::unique_ptr<SimpleBuff> SimpleBuff::ofType(int bufType, TimeDownFunc func) {
    UserBufProxy* buffs = UserBufProxy::getProxy();
    UserBufVO* buff = buffs ? buffs->GetBufByType(bufType) : nullptr;
    if (!buff) return nullptr;
    auto made = std::make_unique<SimpleBuff>(buff);
    // The constructor has already made its first check, so func hears nothing before the next
    // tick.
    made->BindTimeFunc(std::move(func));
    return made;
}

UserBufVO* SimpleBuff::currentRecord() {
    if (!held_) return userBuf;
    buffProxy = UserBufProxy::getProxy();
    userBuf = buffProxy ? buffProxy->GetBufByType(bufType_) : nullptr;
    return userBuf;
}

void SimpleBuff::TimeDownHandler() {
    TimeUtil* clock = TimeUtil::Instance();
    nowTime = clock ? clock->ServerTime() : 0;
    const UserBufVO* record = currentRecord();
    if (record) {
        endTime = record->stopTime;
        startTime = record->startTime;
    }
    // Copied first: the callback may dispose this object.
    const TimeDownFunc report = timeDownFunc;
    if (!record || nowTime >= endTime) {
        // The end must be heard: without a callback yet, the next tick tells it.
        if (!report) return;
        tick_.stop();
        report(0);
        return;
    }
    if (nowTime < startTime) {
        if (!report || waitReported_) return;
        waitReported_ = true;
        report(0);
        return;
    }
    waitReported_ = false;
    // An endTime of 10000 and a nowTime of 7500 report 2500.
    if (report) report(saturating::sub(endTime, nowTime));
}

void SimpleBuff::Dispose() {
    tick_.stop();
}

}  // namespace Common::Buff
