#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/AbsractProxy.h"
#include "core/TimeUtil.h"
#include "player/JackpotInfosVO.h"
#include "player/NoMoneyUserInfoVO.h"
#include "player/UserHallInfoVO.h"
#include "player/UserTaskInfoVO.h"
#include "player/UserVO.h"
#include "script/Hotfix.h"
#include "wire/ServerInfoVO.h"

namespace script {
template <class T>
class Binder;
}

// How the player logged in.
enum class LoginType { device = 0, phone = 1, vexa = 2 };

// The logged-in player: the record every screen reads, the lobby and game servers, the lobby
// record, the lobby's progressive pools and the relief countdown. Registered once at start; logout
// disposes it, which drops everything of the account, and the same instance serves the next login.
class UserProxy : public MVC::AbsractProxy {
    HOTFIX_CLASS(UserProxy, "UserProxy", ctor, internalInit, IsFaceBookUser, GetNextGiftLevel, HourlyBonus,
                 NoMoneyInfoTimeHandler, Dispose);

public:
    explicit UserProxy(const std::string& proxyName);
    UserProxy(const std::string& proxyName, const std::any& data);
    ~UserProxy() override;

    // The registered instance, or none.
    static UserProxy* getProxy();

    bool Login_Flag = false;  // the lobby login completed
    LoginType loginType = LoginType::device;
    std::int64_t FavoriteGame = 0;
    std::int64_t WeeklyRank = 0;
    std::int64_t TotalGained = 0;
    std::int64_t FreeRewardNum = 0;
    int FreeCoinstLightState = 0;
    bool IsTestID = false;
    std::string facebook_name;
    std::string facebook_uid;
    std::string facebook_session_token;
    std::string facebook_avatar_url;
    // The lobby's pools; the list object itself is never replaced.
    JackpotInfosVO Jackpots;
    std::optional<UserTaskInfoVO> userTaskInfo;
    std::int64_t NMUEndTime = 0;  // server ms when the next relief payout becomes collectable

    std::optional<UserVO> UserInfo;
    std::optional<ServerInfoVO> HallServerInfo;
    std::optional<UserHallInfoVO> HallInfo;
    std::optional<ServerInfoVO> GameServerInfo;
    std::map<int, ServerInfoVO> GameServerInfos;

    const JackpotInfosVO& JackpotInfos() const { return Jackpots; }
    const std::optional<NoMoneyUserInfoVO>& NMUInfo() const { return nmuInfo; }
    // Stores the relief state and restarts its countdown (none stops it).
    void setNMUInfo(std::optional<NoMoneyUserInfoVO> value);

    void internalInit();
    bool IsFaceBookUser();
    // The last pool with that id and type, or none.
    JackpotInfoVO* findJackpotData(int id, int typeId);
    // Merges a new pool list so that no rolling display jumps backwards; pools missing from it go.
    void updateJackpotDatas(const JackpotInfosVO& vos);
    // The level of the next gift box above the player's level; 0 when there is none.
    std::int64_t GetNextGiftLevel();
    // Coins of one hourly free-coins collect at the player's level and status.
    double HourlyBonus();

    // One relief step; runs on the one-second tick while a relief state is held.
    void NoMoneyInfoTimeHandler();

    void Dispose() override;

    static void scriptBind(script::Binder<UserProxy>& b);

private:
    TickFunc reliefTick();
    void dropJackpots();

    std::optional<NoMoneyUserInfoVO> nmuInfo;
};
