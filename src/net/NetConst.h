#pragma once

#include <optional>
#include <string>

#include "net/NetHandler.h"

// Action codes of every request, reply and push, the login values every request carries, and the
// handler key rule. The channel of each code is noted: lobby socket, game socket, login HTTP,
// match HTTP, or local (made by the socket client, never sent).
class NetConst {
public:
    // Raised by nothing in the client; offered to scripts.
    static inline NetHandlerEvent NetEventHandler;
    // The login values from the login reply; every request envelope carries them.
    static inline std::string token;
    static inline std::string clientNumId;

    static constexpr int OnConnect = -1000;    // local: connection established
    static constexpr int OnClose = -2000;      // local: closed for good, reconnect attempts used up
    static constexpr int OnReConnect = -3000;  // local: a reconnect attempt started
    static constexpr int Http_Login = 2000000;
    static constexpr int HEART_HALL = 2000001;
    static constexpr int FACE_BOOK_BIND = 2000003;
    static constexpr int Socket_Login = 1;  // lobby and game, sent on every connect
    static constexpr int Get_Free_Gold = 2000002;
    static constexpr int Task_Update_Info = 2000004;
    static constexpr int Buy_Coins_Root = 2000023;
    static constexpr int MESS_CODE = 2100001;  // login HTTP
    static constexpr int Slots_Spin_Normal = 9000000;
    static constexpr int Slots_Spin_Free = 9000001;
    static constexpr int Slots_RESpin = 9000008;
    static constexpr int Slots_Spin_Bouns = 9000002;
    static constexpr int Slots_Spin_Jackpot = 9000003;
    static constexpr int Slots_Spin_Burts = 9000005;
    static constexpr int Slots_Commit_BOUNS = 9000006;
    static constexpr int Slots_Active_ExpP_Update = 9000007;
    static constexpr int Update_Task_Info = 9000004;  // not used by the client
    static constexpr int Award_Task_Info = 2000005;
    static constexpr int Award_Task_Box = 2000006;
    static constexpr int GAME_MATCH_GETCONFIG = 2000007;         // match HTTP
    static constexpr int GAME_MATCH_REF_MATCHVO = 2000008;       // match HTTP
    static constexpr int GAME_MATCH_REF_MATCHRECORD = 2000009;   // match HTTP
    static constexpr int GAME_MATCH_GETRESULTRECORDS = 2000010;  // match HTTP
    static constexpr int GAME_MATCH_REWARD_NOTIFY = 2000011;
    static constexpr int GAME_MATCH_TOP_3 = 2000041;  // match HTTP
    static constexpr int GAME_ACTIVE_LUCK_PAN_SPIN = 2000016;
    static constexpr int ACTIVE_HAPPY_HALLOWEEN_GET_INFO = 2000017;
    static constexpr int ACTIVE_HAPPY_HALLOWEEN_GET_ORDINARY_INFO = 2000018;
    static constexpr int ACTIVE_HAPPY_HALLOWEEN_GET_EXTRA_INFO = 2000019;
    static constexpr int ACTIVE_HAPPY_HALLOWEEN_BUY_CANDY = 2000020;
    static constexpr int ACTIVE_HAPPY_HALLOWEEN_OPEN_CANDY = 2000021;
    static constexpr int ACTIVE_HAPPY_HALLOWEEN_OPEN_PUMPKIN = 2000022;
    static constexpr int WEEKLY_RANK_GET_INFO = 2000024;
    static constexpr int ACTIVE_WEEKLY_RANK_GET_PRIZE_POOL = 2000025;  // not used by the client
    static constexpr int ACTIVE_WEEKLY_RANK_GET_REWARDS = 2000028;
    static constexpr int ACTIVE_WEEKLY_RANK_GET_REWARD = 2000029;
    static constexpr int IMS_GETS = 2000030;
    static constexpr int IMS_NEW_NUM = 2000031;  // not used by the client
    static constexpr int IMS_NEW_READ = 2000032;
    static constexpr int WEEKLY_FRIENDS_RANK = 2000040;
    // Set when the class is first used, not a compile-time constant (scripts may change it).
    static inline int UER_PAY_ACTIVE_GETS = 2000201;
    static constexpr int GET_NO_MONEY_USER_INFO = 2000043;
    static constexpr int GET_NO_MONEY_REWARD = 2000044;
    static constexpr int GAME_LUCK_PAN_GET_INFO = 2000012;
    static constexpr int GAME_LUCK_PAN_SPIN = 2000013;
    static constexpr int GAME_LUCK_PAN_FACEBOOK_OPEN = 2000015;
    static constexpr int GAME_LUCK_PAN_DOUBLE_REWARD = 2000033;
    static constexpr int GAME_LUCK_PAN_DOUBLE_REWARD_CANCEL = 2000034;
    static constexpr int REFRESH_USER_DAILY_BOUNS_JACKPOT = 2000049;
    static constexpr int DAILY_BOUNS_COLLECT = 2000050;
    static constexpr int MODEL_LOGON_2_HALL_SYN_ADD_POINTS = 8000002;  // lobby push
    static constexpr int MODEL_GAME_2_HALL_SYN_PUSH = 8000003;         // lobby push
    static constexpr int FLUSH_USER_INFO = 2000026;
    static constexpr int ADVERTISEMENT_GETS = 2000036;
    static constexpr int UER_ACTIVE_GETS = 2000101;
    static constexpr int UER_ACTIVE_GET_RERWARD = 2000102;
    static constexpr int USER_BUFF_GETS = 2000045;
    static constexpr int USER_GET_ACTIVE_RECHARGE_TM = 2000048;
    static constexpr int USER_GET_MONTH_CARD_REWARD = 2000047;
    static constexpr int USER_GET_MONTH_CARD_INFO = 2000046;
    static constexpr int GAME_SHOP_PUSH_PAY = 2000042;  // login HTTP (coin shop) and lobby (daily bonus)
    static constexpr int USER_BINDING_QVD = 2100002;    // login HTTP
    static constexpr int USER_BINDING_VEXA = 2200001;   // login HTTP

    // The handler key: "<gameid>.<action>", negative codes with their sign ("12.-2000").
    static std::string getHandId(int gameid, int action);

    // A request envelope: the action, phase 1, the login values and `data` as given.
    static MessageVO request(int action, std::optional<ParamVO> data);
};
