/*
 * Asks the lobby for three independent pieces of activity data and keeps each in its own optional.
 * A Load call registers a handler and sends the request; the handler later replaces the held value
 * only if the reply yields one. Dispose empties all three at logout.
 */
#include "rewards/ActivityProxy.h"

#include "core/Services.h"
#include "core/TimeUtil.h"
#include "net/LobbyChannel.h"
#include "net/NetConst.h"
#include "net/ReplyRecords.h"

namespace {

// The reply's first record; a reply without one leaves the held value as it is.
template <class T>
std::optional<T> first(const MessageVO* mess, const char* what) {
    if (!mess || !net::hasRecord(*mess)) return std::nullopt;
    return net::recordAt<T>(*mess, 0, what);
}

}  // namespace

ActivityProxy* ActivityProxy::inst() {
    static ActivityProxy instance;
    return &instance;
}

void ActivityProxy::LoadMonthRewardInfo() {
    LobbyChannel* lobby = services::get<LobbyChannel>();
    if (!lobby) return;
    // The handler is registered before the request goes out, so the reply cannot arrive without a
    // receiver.
    lobby->AddHandler(NetConst::USER_GET_MONTH_CARD_INFO, NetHandler(this, &ActivityProxy::onMonthCard));
    lobby->SendMessage(NetConst::USER_GET_MONTH_CARD_INFO);
}

void ActivityProxy::loadActivityInfo() {
    // This tests the optional, not the list: an empty list from the server counts as loaded and is
    // not asked for again. Until a reply has been stored, a further call sends another request.
    if (timerActives) return;
    LobbyChannel* lobby = services::get<LobbyChannel>();
    if (!lobby) return;
    lobby->AddHandler(NetConst::UER_ACTIVE_GETS, NetHandler(this, &ActivityProxy::onActivities));
    lobby->SendMessage(NetConst::UER_ACTIVE_GETS);
}

void ActivityProxy::LoadPayActives() {
    LobbyChannel* lobby = services::get<LobbyChannel>();
    if (!lobby) return;
    lobby->AddHandler(NetConst::UER_PAY_ACTIVE_GETS, NetHandler(this, &ActivityProxy::onPayActives));
    lobby->SendMessage(NetConst::UER_PAY_ACTIVE_GETS);
}

std::optional<UserPayActiveVO> ActivityProxy::GetPayActiveInfo() const {
    // Without the clock it cannot be told whether the offer still runs.
    const TimeUtil* clock = TimeUtil::Instance();
    // The end itself is excluded: with endTime 5000 the offer is returned at 4999 and gone at
    // 5000. The held record stays; only the answer changes.
    if (!payActive || !clock || clock->ServerTime() >= payActive->endTime) return std::nullopt;
    return payActive;
}

void ActivityProxy::onMonthCard(const MessageVO* mess, int) {
    if (auto card = first<UserMonthCardVO>(mess, "UserMonthCardVO")) monthCard = std::move(card);
}

void ActivityProxy::onActivities(const MessageVO* mess, int) {
    if (!mess || mess->errorCode != 0) return;
    // A broken entry leaves the activities unloaded, to be asked again.
    if (auto list = net::recordsOf<UserTimerActiveVO>(*mess, "UserTimerActiveVO"))
        timerActives = std::move(list);
}

void ActivityProxy::onPayActives(const MessageVO* mess, int) {
    if (auto offer = first<UserPayActiveVO>(mess, "UserPayActiveVO")) payActive = std::move(offer);
}

void ActivityProxy::Dispose() {
    monthCard.reset();
    // Without this reset loadActivityInfo would return early at the next login and show the
    // previous account's activities.
    timerActives.reset();
    payActive.reset();
}
