#pragma once

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "config/ReelsTempProxy.h"
#include "config/SymbolsConfigTempProxy.h"
#include "config/UserTempProxy.h"
#include "core/ScriptBehaviour.h"
#include "engine/Object.h"
#include "slots/engine/SlotBaseListItemVO.h"
#include "slots/engine/SlotsGameResultVO.h"
#include "tween/Tween.h"
#include "uikit/Package.h"
#include "wire/ServerInfoVO.h"

class SlotBaseView;
struct JackpotFishResultVO;
struct ParamVO;
class AppViedoManager;
struct AppViedoEvent;
class SlotTopBar;
class SlotLevelBar;

// The behaviour of a machine scene; every machine derives its SlotScene from it. It holds the
// machine's view, its symbol pool, its reel strips and default grid, and the last result.
class SlotBaseScene : public ScriptBehaviour {
public:
    using SymbolRow = SlotBaseListItemVO::SymbolRow;
    using ReelRows = LocalDB::ReelsTempProxy::RowList;

    ENGINE_TYPE_NAME("SlotBaseScene")

    SlotBaseScene();
    ~SlotBaseScene() override;

    void CSStart() override;
    void CSUpdate() override;
    void CSFixedUpdate() override;
    void CSOnDestroy() override;

    // --- overridable, in slot order ---
    // Loads the machine's UI package and installs the game common package; machines call it, then
    // bind their own items.
    virtual void initPackage();
    virtual void OnViedoComplete(const AppViedoEvent& eventInfo);
    virtual void init();
    virtual void playbmg();
    // Makes the machine's view (machines always override it).
    virtual void CreateSlotView();
    // Applies a result to the player record, the bars and the view's modes.
    virtual void updataResult(const SlotsGameResultVO& result, bool effect);
    // Restores the reels from a result without spinning.
    virtual void showResult(const SlotsGameResultVO& result);
    virtual void setDefaultbet();
    virtual void playResult(const SlotsGameResultVO& result);
    virtual void playBounsResult(const ParamVO& vo);
    // The bonus commit's result (data position 0 of the reply, read once by the mediator) becomes
    // the current one with the running total kept, and the feature ends in the view.
    virtual void commitBounsResult(const SlotsGameResultVO& result);
    virtual void playJackpotResult(const JackpotFishResultVO& jfishresultvo,
                                   const SlotsGameResultVO& jresultvo);
    // A uniformly random row of allSymbolsTemp; none when the pool is empty.
    virtual SymbolRow getRandomTemp(int listindex);
    // The strip entry of a reel at eleIndex modulo the strip's length; none without strips.
    virtual LocalDB::ReelsTempProxy::RowPtr getReelsTempData(int eleIndex, int listindex);
    // A new cell record for a strip position: its symbol row, eleIndex and strip entry.
    virtual SlotBaseListItemVOPtr getReelsVO(int eleIndex, int listindex);
    // Free spins or respins began or ended: machines with several strip sets assign reellist here.
    virtual void changeReel();
    // Music of a package (the machine's when empty).
    virtual void playBgSound(const std::string& name, const std::string& package = "", float volume = 1);
    // A sound of a package (the machine's when empty) once; its length in seconds, 0 when none played.
    virtual float playEffectSound(const std::string& name, const std::string& package = "", float volume = 1);
    virtual void playLoopEffectSound(const std::string& name, const std::string& package = "",
                                     float volume = 1);

    // The second half of the start-up, 1 s after init.
    void initui();
    // Opens the machine's game connection; also the spin watchdog's callback.
    void connectedToServer();
    // Cancels the pending watchdog.
    void removeReConnect();
    // Brings the reels in line with the current result.
    void initresult();
    // The lobby button: leaves, asking first while a tournament runs.
    void onCloseClick();
    // Leaves the machine for the lobby.
    void Close();

    // The machine's package: packageName, or the slot state's when that is empty.
    std::string machinePackage() const;

    // The view's top bar and level bar as the lobby feature implements them; none without.
    SlotTopBar* slotTopBar() const;
    SlotLevelBar* slotLevelBar() const;
    // The level row the bottom bar offers bets for: the level bar's, else the level table's row of
    // the player's level; none without either.
    LocalDB::UserTempProxy::RowPtr levelRow() const;
    // A rank as an English ordinal: 1st, 2nd, 3rd, 4th, 11th, 21st, 112th.
    static std::string rankText(int rank);

    // The current result; machines that keep their own take over both.
    virtual const std::optional<SlotsGameResultVO>& resultvo() const { return mresultvo; }
    virtual void setResultvo(std::optional<SlotsGameResultVO> value);

    std::unique_ptr<SlotBaseView> view;
    // The random filler pool.
    std::vector<SymbolRow> allSymbolsTemp;
    LocalDB::SymbolsConfigTempProxy* tempProxy = nullptr;
    ServerInfoVO server;
    std::optional<SlotsGameResultVO> mresultvo;
    // Symbol ids of the grid before any result, reel by row.
    std::vector<std::vector<std::string>> defaultTemp;
    // One strip per reel, the set in force; none: random fillers.
    std::optional<std::vector<ReelRows>> reellist;
    uikit::Package* ui_package = nullptr;
    std::string packageName;
    bool pasue = false;  // the view gets no frame or fixed-step updates
    bool playHideLoading = true;
    bool hasViedo = false;
    engine::Ref<AppViedoManager> viedoManager;
    tween::Tween delayplaybmg;  // the pending start of the music

    static void scriptBind(script::Binder<SlotBaseScene>& b);

protected:
    // The symbol table: tempProxy when set, else the registry's.
    LocalDB::SymbolsConfigTempProxy* symbolTable() const;

    std::mt19937 random_;
    bool emptyPoolLogged_ = false;

private:
    // The machine package of this scene's view as loaded (kept by id: it may be removed elsewhere).
    uikit::Package* machineUIPackage() const;
    // The bonus or jackpot view made from the machine's item, added over the main view; none
    // (logged) when the package lacks the item or it is not of that class.
    template <class V>
    V* makeFeatureView(const char* item);
    // A feature game that cannot be shown settles the spin on `result` at once.
    void settleWithout(const char* item, std::optional<SlotsGameResultVO> result);

    bool inited_ = false;
    bool hasServer_ = false;
    std::string uiPackageId_;
};
