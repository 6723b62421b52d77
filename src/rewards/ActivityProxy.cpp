#include "rewards/ActivityProxy.h"

#include "engine/Debug.h"
#include "session/HallSocketHandlerProxy.h"
#include "net/NetConst.h"
#include "wire/WireCodec.h"

namespace {

template <class T>
std::optional<T> first(const MessageVO* mess, const char* what) {
    if (!mess || !mess->data || mess->data->data.empty()) return std::nullopt;
    auto rec = net::decode<T>(mess->data->data[0]);
    if (!rec) {
        engine::Debug::LogError(std::string(what) + ": " + rec.error());
        return std::nullopt;
    }
    return std::move(*rec);
}

}  // namespace

ActivityProxy* ActivityProxy::inst() {
    static ActivityProxy instance;
    return &instance;
}

void ActivityProxy::LoadMonthRewardInfo() {
    HallSocketHandlerProxy* hall = HallSocketHandlerProxy::getProxy();
    if (!hall) return;
    hall->AddHandler(NetConst::USER_GET_MONTH_CARD_INFO, NetHandler(this, &ActivityProxy::onMonthCard));
    hall->SendMessage(NetConst::USER_GET_MONTH_CARD_INFO);
}

void ActivityProxy::loadActivityInfo() {
    if (timerActives) return;
    HallSocketHandlerProxy* hall = HallSocketHandlerProxy::getProxy();
    if (!hall) return;
    hall->AddHandler(NetConst::UER_ACTIVE_GETS, NetHandler(this, &ActivityProxy::onActivities));
    hall->SendMessage(NetConst::UER_ACTIVE_GETS);
}

void ActivityProxy::LoadPayActives() {
    HallSocketHandlerProxy* hall = HallSocketHandlerProxy::getProxy();
    if (!hall) return;
    hall->AddHandler(NetConst::UER_PAY_ACTIVE_GETS, NetHandler(this, &ActivityProxy::onPayActives));
    hall->SendMessage(NetConst::UER_PAY_ACTIVE_GETS);
}

void ActivityProxy::onMonthCard(const MessageVO* mess, int) {
    if (auto card = first<UserMonthCardVO>(mess, "month card 2000046")) monthCard = std::move(card);
}

void ActivityProxy::onActivities(const MessageVO* mess, int) {
    if (!mess || mess->errorCode != 0) return;
    std::vector<UserTimerActiveVO> list;
    if (mess->data) {
        for (const net::Bytes& bytes : mess->data->data) {
            auto rec = net::decode<UserTimerActiveVO>(bytes);
            if (!rec) {
                engine::Debug::LogError("timed activities 2000101: " + rec.error());
                return;
            }
            list.push_back(std::move(*rec));
        }
    }
    timerActives = std::move(list);
}

void ActivityProxy::onPayActives(const MessageVO* mess, int) {
    if (auto offer = first<UserPayActiveVO>(mess, "pay offer 2000201")) payActive = std::move(offer);
}

void ActivityProxy::Dispose() {
    monthCard.reset();
    timerActives.reset();
    payActive.reset();
}
