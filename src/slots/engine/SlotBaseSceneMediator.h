#pragma once

#include <any>
#include <string>
#include <vector>

#include "net/NetAbsractMediator.h"

class SlotBaseScene;
namespace script {
template <class T>
class Binder;
}

// The one mediator of a machine scene, registered by the scene as it starts with the scene as its
// view, and removed when the scene goes. It receives the machine server's replies and refusals under
// the scene's game id and the notifications the rest of the client sends a running machine.
class SlotBaseSceneMediator : public NetAbsractMediator {
public:
    static inline const std::string MATCH_END = "MatchEnd";
    static inline const std::string GAME_MATCHRANK_VO = "GET_MATCHRANK_VO";
    static inline const std::string UPDATE_MATCH_LIST = "UPDATEMATCHLIST";
    static inline const std::string SHOW_MATCHPANEL = "SHOW_MATCHPANEL";
    static inline const std::string SHOW_RESULT = "SHOW_RESULT";
    static inline const std::string UPDATA_RESULT = "UPDATA_RESULT";
    static inline const std::string UPDATE_GOLD = "SLOT_UPDATE_GOLD";
    static inline const std::string SLEECT_MAXCAN = "SLEECT_MAXCAN";
    static inline const std::string PUSH_JACKPOT = "PUSH_JACKPOT";
    static inline const std::string MISSION_BTN_LIGHT = "MISSION_BTN_LIGHT";

    SlotBaseSceneMediator();
    explicit SlotBaseSceneMediator(const std::string& mediatorName);
    SlotBaseSceneMediator(const std::string& mediatorName, const std::any& viewComponent);

    // The registered mediator, or none.
    static SlotBaseSceneMediator* GetMediator();

    std::vector<std::string> ListNotificationInterests() override;
    void HandleNotification(const mvc::Notification& notification) override;
    void NetCompHandleNotification(const MessageVO* mess, int action) override;
    bool NetErrorHandleNotification(const MessageVO* mess, int action) override;
    // Takes the game id from the scene's server, then the actions of a machine.
    std::vector<int> NetListNotificationInterests() override;

    // The scene; none once it is destroyed.
    SlotBaseScene* mainSceneBehavior() const;
    // The disconnect alert's OK: leaves through the scene's lobby button (a running tournament asks).
    void closeScene();

    // The disconnect alert is open.
    bool outAlert = false;

    static void scriptBind(script::Binder<SlotBaseSceneMediator>& b);

private:
    void onLogin(const MessageVO& mess);
    void onBurst(const MessageVO& mess);
    void onActivity(const MessageVO& mess);
    void onMissions(const MessageVO& mess);
    void onDisconnect();

    // The pushed missions found no missions feature to merge them (said once).
    bool missionsDropLogged_ = false;
};
