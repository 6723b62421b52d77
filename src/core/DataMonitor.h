/*
 * Gives the screens a set of numeric event codes and one singleton to hand them to. report is the
 * short way in: it looks the singleton up, builds a one-entry map and passes it to
 * SendMonitor2Server, whose body is empty. Calls can therefore stay in the screens without any
 * result to wait for or check.
 */
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <string>

#include "core/Singleton.h"

// Usage-event codes reported by the screens.
enum class MonitorType : int32_t {
    // Each code has its value written out, and the groups start at separate hundreds with gaps
    // between them. A code can be added at the end of its group without moving the others;
    // inserting one must not renumber its neighbours, or the same number would mean two events.
    MT_Launch = 0,
    MT_Access = 1,
    MT_LoginUI = 2,
    MT_Verity = 3,
    MT_Login = 4,
    MT_Play = 5,
    MT_Named = 6,
    MT_LoginFail = 7,
    MT_SaleIconClick = 8,
    MT_PropStoreClick = 9,
    MT_ClothStoreClick = 10,
    MT_TailorClick = 11,
    MT_HonorClick = 12,
    MT_Guider = 13,
    MT_PrayClick = 14,
    MT_SuperTailorClick = 15,
    MT_GuestLogin = 100,
    MT_FBLogin = 101,
    MT_LoginSuccess = 102,
    MT_FBLoginSuccess = 103,
    MT_FBLoginFailed = 104,
    MT_FBLoginCancel = 105,
    MT_MatchEnterGame = 200,
    MT_HistoryShare = 201,
    MT_HotFixFailed = 300,
    MT_HotFixSuccess = 301,
    MT_FirstStartUpSuccess = 302,
    MT_FirstStart = 303,
    MT_Start = 304,
    MT_OpenSound = 400,
    MT_CloseSound = 401,
    MT_OpenMusic = 402,
    MT_CloseMusic = 403,
    MT_AutoSpinClick = 500,
    MT_AutoSpinDrawLottery = 501,
    MT_MaxBetClick = 502,
    MT_OpenPayTable = 503,
    MT_WeeklyFBBindler = 600,
    MT_WeeklyRankSign = 601,
    MT_UserInfoFBBindler = 700,
    MT_DailyWeeklyRankShow = 701,
    MT_UserInfoClick = 702,
    MT_PurchesGuidShow = 800,
    MT_PurchesDiscount = 801,
    MT_PurchesFirst = 802,
    MT_TaskContinueClick = 900,
    MT_TaskGetAwardClick = 901,
    MT_OpenWndByGameScenee = 902,
    MT_OpenByGameBtnAward = 903,
    MT_MessageFBBindler = 1000,
    MT_MessageJump = 1001,
    MT_MessageCollect = 1002,
    MT_HallGameClick = 1100,
    MT_HallAdvClick = 1101,
    MT_HallMallClick = 1102,
    MT_HallUserInfoClick = 1103,
    MT_HallSetUpClick = 1104,
    MT_HallMatchEntranceClick = 1105,
    MT_HallWeeklyRankEntranceClick = 1106,
    MT_HallGameDownloaddClick = 1107,
    MT_HallGameDownloadSuccess = 1108,
    MT_HallMessageClick = 1109,
    MT_SlotUnlockClose = 1110,
    MT_SlotUnlockDownLoad = 1111,
    MT_SlotUnlockPlaynow = 1112,
    MT_GameDownLoadStart = 1113,
    MT_GameDownLoadFailed = 1114,
    MT_DailyBonusFBBindler = 1200,
    MT_DailyBonusSpinBtn = 1201,
    MT_PayBuyCoinsItemRender = 1300,
    MT_SpecialDealItemRenderer = 1301,
    MT_WelcomeBuyItemRenderer = 1302,
    MT_DailyBonusPay = 1303,
    MT_ShopGoldItemRenderer = 1304,
    MT_ActiveAwardGetClick = 1400,
    MT_ActiveAwardGetCoins = 1401,
    MT_ActiveAwardGetCoinsNum = 1402,
    MT_ActiveAwardFinish = 1403,
    // A plain code that follows 1403, not the number of entries. The codes have gaps and larger
    // ones come after it, so it can neither size an array nor bound a loop.
    MT_Count = 1404,
    MT_NMU_REWARD_COUNT = 1500,
    MT_NUM_REWARD_POINT = 1501,
    MT_NUM_BUY_CLICK = 1502,
    MT_NUM_CLOSE_CLICK = 1503,
    // This group starts at 1601, while the ones before it start on the even hundred.
    MT_BUY_COINS_CLOSE = 1601,
    MT_BUY_COINS_MAC_CAN = 1602,
};

// The usage-event monitor every screen reports through. This client sends the
// events nowhere: every call has no effect.
class DataMonitor : public Singleton<DataMonitor> {
public:
    ENGINE_TYPE_NAME("DataMonitor")

    using Info = std::map<std::string, std::any>;

    // Replaces the script creation entry: no script runs for the monitor.
    void Awake() override {}

    void Init() {}
    // The three flags default to true, but none of the parameters is read. A call with just the
    // type picks the overload below, as `info` has no default here.
    void SendMonitor2Server(MonitorType /*type*/, const Info& /*info*/, bool /*sendToServer*/ = true,
                            bool /*sendToZkData*/ = true, bool /*sendToTalkingData*/ = true) {}
    void SendMonitor2Server(MonitorType /*type*/) {}
    // The event with one key set to "1" (a click, an opening), when the monitor exists.
    static void report(MonitorType type, const std::string& key) {
        // The explicit std::string makes the std::any hold a string, not a const char*, and an
        // any_cast has to name the exact type. With key "open" the map is {"open": "1"}. Without a
        // monitor the event is dropped.
        if (DataMonitor* monitor = Instance()) monitor->SendMonitor2Server(type, {{key, std::string("1")}});
    }
    void SendDataTalkingData(MonitorType /*type*/, const std::string& /*guider*/) {}
    // The one call that leaves a trace: it writes a log line, and ignores both arguments.
    void SendZkData(MonitorType monitorType, const Info& info);
};
