#pragma once

#include <string>

#include "config/UserTempProxy.h"
#include "core/AppReg.h"
#include "player/FormulaUtil.h"

class UserProxy;
struct UserVO;
struct UserHallInfoVO;
class MainScene;
class HallView;
class MissionMediator;
class UserTaskProxy;
namespace SlotMatch {
class MatchProxy;
}
namespace LocalDB {
class GameConfigTempProxy;
class StatusConfigTempProxy;
}  // namespace LocalDB

// The registry look-ups that the window and component bases offer as shortcuts: the player's and
// the tables' of FormulaUtil, and the lobby's. Each one asks the registry when called and answers
// none once the registry is gone (after the application quit). The classes of the features are
// only declared here: they are found under their registry keys.
class UIShortcuts : public FormulaUtil {
public:
    // The tournament model's registry key (its full type name).
    static inline const std::string matchProxyKey = "SlotMatch.MatchProxy";

    static UserHallInfoVO* HallInfo();
    // The lobby scene of the registered lobby mediator (LobbySceneSource); none outside the lobby.
    static MainScene* mainScene();
    static HallView* hallView();
    // Registers the tournament model when it is not registered yet (through its maker, which the
    // tournaments add to ProxyMakers).
    static SlotMatch::MatchProxy* matchProxy();

    // A registered proxy of type P, or none. The lobby connection proxy is reached this way: its
    // type lives with the network layer and is complete only where the caller includes it.
    template <class P>
    static P* proxy() {
        MVC::AppReg* reg = MVC::AppReg::Instance();
        return reg ? reg->RetrieveProxy<P>() : nullptr;
    }
};
