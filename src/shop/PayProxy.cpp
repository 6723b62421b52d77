/*
 * Fetches the shop's purchase offers over the lobby channel. A request leaves a one-shot callback
 * there and sends the message, and the reply then ends in a notification, in nothing, or in a new
 * offer type kept for later readers.
 */
#include "shop/PayProxy.h"

#include "core/AppReg.h"
#include "core/Services.h"
#include "engine/Debug.h"
#include "net/LobbyChannel.h"
#include "net/NetConst.h"
#include "net/NetErrorConst.h"

PayProxy* PayProxy::getProxy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<PayProxy>() : nullptr;
}

void PayProxy::RequestPayData(int requestType, bool cancelShop) {
    LobbyChannel* lobby = services::get<LobbyChannel>();
    if (!lobby) {
        engine::Debug::LogWarning("shop: no lobby connection; no purchase offers are asked for");
        return;
    }
    // The callback goes in before the send, so the reply finds it waiting.
    lobby->AddHandler(NetConst::Buy_Coins_Root, NetHandler(this, &PayProxy::buyCoinsHandler));
    ParamVO param;
    param.intValues = {requestType, cancelShop ? 1 : 0};
    lobby->SendMessage(NetConst::Buy_Coins_Root, param);
}

void PayProxy::buyCoinsHandler(const MessageVO* mess, int action) {
    if (!mess || action != NetConst::Buy_Coins_Root) return;
    // This code has to be told apart first, because the next check drops every non-zero code
    // without a word.
    if (mess->errorCode == NetErrorConst::USER_NO_MONEY_TIMES_ERR) {
        SendNotification(SLEECT_MAXCAN);
        return;
    }
    // A refused request carries no type: nothing is offered.
    if (mess->errorCode != 0) return;
    // A reply without integers leaves the type of the previous offer standing.
    if (mess->data && !mess->data->intValues.empty()) type = mess->data->intValues[0];
    // The offer windows come with the offers' records.
    engine::Debug::LogWarning("shop: the purchase offers of type " + std::to_string(type) +
                              " arrived; there is no offer window to show them yet");
}
