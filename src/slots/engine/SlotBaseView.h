#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Callback.h"
#include "engine/Lifetime.h"
#include "engine/Object.h"
#include "slots/engine/SlotBaseListItemVO.h"
#include "slots/engine/SlotServices.h"
#include "slots/engine/SlotsGameResultVO.h"
#include "uikit/Types.h"
#include "wire/MessageVO.h"

class SlotBaseScene;
class SlotBaseList;
class SlotBottomComp;
class SlotJackpotComp;
class MultiplierComp;
class SlotResult;
class SlotDebugPanel;
class SlotTime;

namespace LocalDB {
class SymbolsConfigTempProxy;
}
namespace script {
template <class T>
class Binder;
}
namespace uikit {
class Button;
class Component;
class Transition;
}  // namespace uikit

// The reel machine of a slot scene (a plain object, not a UI component): it builds the machine's main
// screen from its package and runs the spin cycle, from the request through the reel run to the
// settled result. Every machine derives its SlotView from it and makes its reels in OnCreateGUI.
class SlotBaseView {
public:
    explicit SlotBaseView(SlotBaseScene* parent);
    virtual ~SlotBaseView();
    SlotBaseView(const SlotBaseView&) = delete;
    SlotBaseView& operator=(const SlotBaseView&) = delete;

    // --- overridable, in slot order ---
    virtual void showPayTable();
    virtual void initGUI();
    virtual void OnCreateGUI();
    virtual void showTransitionFun();
    virtual void showTransitionComplete();
    virtual void onTestClick();
    virtual void onSpinLongClick();
    virtual void onSpinClick();
    virtual void sendSpin();
    virtual void onStopClick();
    // Reel run: every reel loops on a random strip.
    virtual void randomScoll();
    // Reel run: every reel runs out to its cells of the stage.
    virtual void scollSlotsGameVO(const SlotsGameVO& slotsGame);
    virtual bool listCanAddspeed(SlotBaseList* list, int i);
    virtual SlotBaseListItemVOList listAddRadomVO(SlotBaseList* list, int addlen, bool isRadom);
    virtual void undatalist(const SlotsGameVO* slotsGame);
    virtual void checkSameSymbols();
    virtual void checkNotMove();
    virtual void removeNotMove();
    virtual void checkLines(const std::vector<SlotsRewardLineVO>* slotsRewardLines);
    virtual void setListData(int i, const std::vector<SlotsElementVO>& datas);
    virtual void itemlistPlayEnd(SlotBaseList* list);
    virtual float playListEndSound(SlotBaseList* list);
    virtual void endclearWinPoints(SlotBaseList* list);
    virtual void itemlistPlayTweenEnd(SlotBaseList* list);
    virtual void listPlayEnd();
    virtual void showResult();
    virtual void wincomp();
    virtual void resultcomp();
    virtual void showCollectElementstEffect();
    virtual bool showElement(int type);
    virtual bool showSpecElements(int SymbolsType);
    virtual void flyFreeAdd();
    virtual void checkOtherGame();
    virtual void showBonusGame();
    virtual void showJackPotGame();
    virtual void showRespinGame();
    virtual void showRewardlines(engine::Callback<void()> callback, float delay);
    virtual float showRewardlinesSound();
    virtual void scorllNextVO();
    virtual void showWin();
    virtual void checkNextGame();
    virtual void otherGameEnd();
    virtual void playBgSound();
    virtual void showLines();
    virtual std::string showLine(int index, bool clear);
    virtual void autoShowLine();
    virtual void addWinPoints(std::int64_t winPoints, float time, bool effect);
    virtual void showWinMess(std::int64_t winPoints);
    virtual void CSFixedUpdate();
    virtual void CSUpdate();
    virtual void showRespin();
    virtual void changeRespin();
    virtual void respinChangeNormal();
    virtual void showFree();
    virtual void changeFree();
    virtual void showNormal();
    virtual void changeNormal();
    virtual std::vector<std::string> getSymbolsList(const SlotBaseListItemVOList& newlist,
                                                    const SlotBaseListItemVOList& oldlist, int index,
                                                    const std::string& symbols);
    virtual void Dispose();

    // --- the rest ---
    void createGUI();
    void initJackpot(uikit::Component* jackpot);
    void InitMatchComp();
    void showSet();
    // Sends on this machine's connection and arms the 60 s watchdog; false (nothing armed) when the
    // request could not be sent.
    bool sendMessage(std::int32_t action, const ParamVO& vo);
    // A refused or unsent request: moving reels come to rest on the current result, the bet the spin
    // took goes back to the player, the spin flags clear, the spin face and (outside free spins and
    // respins) the buttons come back, and auto-spin ends.
    void cancelSpin();
    // Coins the request under way took off the player; 0 once its reply came.
    std::int64_t pendingBet() const { return pendingBet_; }
    bool isScoll() const { return _isScoll; }
    // Setting true also marks the reels moving and makes the bar's buttons not clickable.
    void setIsScoll(bool value);
    // The last stage of a result's chain that has a reel window, stepping on only while the next one
    // has one; none when the stage the walk stops on has none (the reels then show the default grid).
    static const SlotsGameVO* lastShowableStage(const SlotsGameResultVO* result);
    // Every reel stopped where it is and laid out at rest on its stage cells, clipping off.
    void layReelsAtRest();
    // Held cells among reel i's stage cells; 0 when it has none.
    int getNotMoveNum(int i);
    // The first reel after `list` that still moves; none when there is none.
    SlotBaseList* getNextList(SlotBaseList* list);
    // End of the reel run: spin face, stop and move flags off, anticipation backgrounds off, the looped
    // effect sound stopped.
    void listend();
    void setWinPoints();
    void setLines(const std::string& line, bool Feature);
    void clearWinPoints();
    std::int64_t text_win_num();
    void showMesswin();
    static bool eqCloor(const uikit::Color& c1, const uikit::Color& c2);
    int getSymbolsTypeNum(int SymbolsType);
    int getElementNums(const std::vector<CollectElementVO>* collectElements, int type);
    // The top bar as the features implement it; none when the main view has none.
    SlotTopBar* topBarOf() const;

    // --- fields ---
    uikit::Component* mainView = nullptr;
    uikit::Button* btn_more = nullptr;
    uikit::Component* topBar = nullptr;      // the in-game top bar ("buycoins" inside "top")
    uikit::Component* levelComps = nullptr;  // the top bar's level bar ("level_vip")
    SlotBottomComp* bottomcomp = nullptr;
    std::unique_ptr<SlotJackpotComp> jackpotcomp;
    MultiplierComp* multiplier = nullptr;
    SlotResult* result = nullptr;
    LocalDB::SymbolsConfigTempProxy* proxy = nullptr;
    uikit::Component* win = nullptr;
    std::vector<SlotBaseList*> itemList;
    SlotBaseList* LastList = nullptr;
    int listcount = 5;
    std::string defaultWinMess;
    uikit::Color winaddcolor{0.353f, 0.76f, 0.957f, 1};
    uikit::Color winmesscolor{1, 0.788f, 0.059f, 1};
    float autoSpintime = -1;
    bool isFree = false, isLastFree = false;
    bool isRespin = false, isLastRespin = false;
    int bonusNum = 0, scatterNum = 0, jackpotNum = 0;
    bool clickStop = false;
    bool isMove = false;
    bool hasRewardLine = false;
    bool isFristShowRewardLine = false;
    int showlineindex = 0;
    SlotBaseScene* parent = nullptr;
    std::optional<SlotsGameVO> slotsGameVO;     // the stage being shown
    uikit::Component* cSet = nullptr;           // the settings panel ("set" inside "top")
    std::unique_ptr<SlotMatchPanel> matchComp;  // the in-game tournament panel
    SlotTime* slottime = nullptr;
    uikit::Transition* showTransition = nullptr;
    int addspeed = 0;
    std::map<std::string, int> addspeedobj;
    float scolldelay = 0.1f;
    float checkOtherGamedelay = 0.5f;
    int scollLoopItems = 16;
    int stopDelayItems = 2;
    int addSpeedDelayItems = 25;
    bool mp3_Roll_Loop = false;
    float showRewardTime = 2;
    SlotDebugPanel* debugpanel = nullptr;

    // Reels, timers and scripts hold the view weakly: nothing calls into it once it is gone.
    std::weak_ptr<const void> aliveToken() const { return alive_.token(); }

    static void scriptBind(script::Binder<SlotBaseView>& b);

protected:
    // "mp3_Roll" of the machine, looped or once.
    void playRollSound();
    // Reel k when it is in use (below listcount and in itemList); none otherwise.
    SlotBaseList* reelAt(int k) const;
    // Reels in use: listcount, but never past itemList.
    int reelsInUse() const;
    // The symbol table's row of an id; none when the id is empty or unknown.
    SlotBaseListItemVO::SymbolRow symbolRow(const std::string& id) const;
    // The scene's current result; none before the first.
    const SlotsGameResultVO* currentResult() const;
    bool autoSpinOn() const;
    // Stops the machine's videos when it has any.
    void stopVideos();
    // The timer list while it lives (it goes with its scene).
    SlotTime* timers() const;
    // A jumpable presentation wait on the timer list.
    void presentationWait(float delay, engine::Callback<void()> callback);
    // next after a wait of `delay` when the stage shows special symbols of that type; at once otherwise.
    void afterElements(int type, float delay, engine::Callback<void()> next);
    std::int64_t pendingBet_ = 0;
    bool _isScoll = false;
    bool startingRun_ = false;
    SlotBaseList* settledWhileStarting_ = nullptr;
    // Reads as none once the timer list's object is gone with its scene.
    engine::Ref<SlotTime> slottimeRef_;

private:
    // The slot state's showElementTime; 2 without a slot state.
    float elementTime() const;
    // The main view and the reels of initGUI with their tokens, so that Dispose does not touch one
    // that its owner has already freed.
    void watchPart(const void* part, std::weak_ptr<const void> token);
    bool partFreed(const void* part) const;
    std::vector<std::pair<const void*, std::weak_ptr<const void>>> parts_;
    engine::Lifetime alive_;
};
