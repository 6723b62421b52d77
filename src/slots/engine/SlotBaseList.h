#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Callback.h"
#include "slots/engine/SlotBaseListItemVO.h"
#include "tween/Ease.h"
#include "uikit/Component.h"
#include "uikit/Types.h"

class SlotBaseList;
class SlotBaseListItem;
namespace LocalDB {
class SymbolsConfigTempProxy;
}

// Called with the reel when it reaches its stop cell, and when its stop bounce is over.
using CompleteFun = engine::Callback<void(SlotBaseList*)>;
// Makes a new cell when the reel's pool is empty.
using SlotItemRenderer = engine::Callback<SlotBaseListItem*()>;

// One reel: a vertical strip of cells that scrolls down through a strip of cell records and comes to
// rest with its stage cells (the targets) in its rows. y grows downward; row r of a settled reel lies at
// r x itemHeight. The strip is consumed from its end toward its start. The slot view builds the strips,
// starts and stops the reel and asks it to highlight cells; the reel reports its stop through
// scrollCompleteFun and scrollTweenCompleteFun.
class SlotBaseList : public uikit::Component {
public:
    SlotBaseList();
    ~SlotBaseList() override;
    // Dispose: the toolkit's disposal, then every pooled, active and held cell not disposed yet.
    void dispose() override;

    // The toolkit's construction from the item, the symbol table, and the clip when overhide is set.
    virtual void ConstructFromXML();

    // --- overridable, in slot order ---
    virtual void init(int showNumber, int itemHeight, int index, uikit::Component* topComp);
    virtual SlotBaseListItem* getRenderer(const SlotBaseListItemVOPtr& vo, int index, int childIndex,
                                          bool addTopcomp);
    virtual void removeRenderer(SlotBaseListItem* renderer);
    virtual void removeRendererAt(int index, std::vector<SlotBaseListItem*>& renderers);
    virtual void creatRenderers();
    virtual void checkTop(SlotBaseListItem* item);
    virtual void scrollComplete();
    virtual void scrollTweenComplete();
    virtual void scrollToTop(float delay, bool loop);
    virtual void startScroll();
    virtual void stopScroll();
    virtual void move(float moveY);
    virtual void stopMove();
    virtual void setOverHidden(bool value);
    virtual void setMoveImage(bool value);
    virtual void scrollback();
    virtual void showLineByIndex(int index, bool clear);
    virtual bool showLineBySymbols(const std::string& symbols, bool clear);
    virtual bool voIsReward(const SlotBaseListItemVOPtr& vo, const std::string& symbols);
    virtual int getSymbolsTypeNum(int SymbolsType);
    virtual int getSymbolsIdNum(const std::string& SymbolsId);
    virtual bool showSpecElement(int type);
    virtual bool showSpecElementId(const std::string& id);
    // The active cells whose record is a target of that type; empty when there are none.
    virtual std::vector<SlotBaseListItem*> GetElementType(int type);
    virtual SlotBaseListItem* getRendererByVO(const SlotBaseListItemVOPtr& vo);
    virtual void flyFreeAdd(float to_x, float to_y);
    virtual bool showdataHasVOByType(const SlotBaseListItemVOPtr& vo, int type);
    virtual bool showdataHasVOByID(const SlotBaseListItemVOPtr& vo, const std::string& SymbolsId);
    virtual bool showdataHasLian();
    virtual void refVO();
    virtual void showMovie();
    // The speed-up symbol id that fires (seen before in addobj, or addobj none); none otherwise.
    virtual std::optional<std::string> hasAddSpeed(std::map<std::string, int>* addobj);
    virtual void playAddspeed();
    virtual void showAddSpeedbg(bool value);
    virtual void showSpMovie();
    virtual void showNotInDataProvider(bool value);

    // --- properties and the rest ---
    // One step of `time` seconds (the engine's fixed step through the slot view).
    void updata(float time);
    float scrollY() const { return _scrollY; }
    // Moves the cells by the change.
    void setScrollY(float value);
    // The strip. Setting it lays the cells out at once when the reel has fewer than showNumber cells,
    // else the reel starts from the strip's end; either way scrollY = startIndex x itemHeight.
    const SlotBaseListItemVOList& dataProvider() const { return _dataProvider; }
    void setDataProvider(SlotBaseListItemVOList value);
    // The target cells, top first; setting them numbers them 1, 2, 3 ... in inShowDataIndex.
    const SlotBaseListItemVOList& showdataProvider() const { return _showdataProvider; }
    void setShowdataProvider(SlotBaseListItemVOList value);
    // startIndex = the strip position of the first target (strip length - showNumber when it is not in
    // the strip), then creatRenderers.
    void showDataProvider();
    // How far scrollY must still change for the first target to sit at row stopIndex - 1.
    float getStopDatamY();
    void removeAllNotMove();
    void showAllNotMove();
    // Stops where it is, no wait left, and lays its stage cells out at rest with the clip off.
    void restNow();

    // --- fields, in declaration order ---
    int showNumber = 0;
    int itemHeight = 0;
    uikit::Component* topComp = nullptr;
    std::vector<SlotBaseListItem*> inactiveRenderers;
    std::vector<SlotBaseListItem*> activeRenderers;  // top first
    std::vector<SlotBaseListItem*> notMoveRenderers;
    SlotItemRenderer itemRendererFactory;
    CompleteFun scrollCompleteFun;
    CompleteFun scrollTweenCompleteFun;
    int speed = 2000;  // pixels per second
    float addSpeedf = 1;
    int startIndex = 0;
    int index = 0;
    bool nextAddspeed = false;
    LocalDB::SymbolsConfigTempProxy* proxy = nullptr;
    bool isOverHide = false;
    float itemmaxy = 0;
    int fristChildIndex = 0;
    int defaultSpeed = 2000;
    bool notScrollTween = false;
    int overheight = 0;
    int overwidth = 0;
    bool overhide = true;
    tween::Ease easeback = tween::Ease::OutQuad;
    int stopback = 8;
    float stopbackTime = 0.15f;
    bool beginAddSpeed = true;
    int maxScroll = 0;
    int startback = 0;
    int stopIndex = 1;
    bool isMove = false;
    float delay = 0;
    bool loop = false;

    static void scriptBind(script::Binder<SlotBaseList>& b);

protected:
    void onConstruct() override { ConstructFromXML(); }

    SlotBaseListItemVOList _dataProvider;
    SlotBaseListItemVOList _showdataProvider;
    float _scrollY = 0;

private:
    friend class SlotBaseListItem;

    // A cell disposed from outside (with the top layer, say) leaves the three lists.
    void forgetRenderer(SlotBaseListItem* renderer);
    // topComp while it lives; a layer disposed under the reel is forgotten (logged) and reads as none.
    uikit::Component* topLayer();
    void applyClip(const uikit::Rect& rect);
    void tweenScrollY(float to, std::function<void()> onDone);
    // Why this run could never reach its stop cell; none when it can (or loops).
    const char* cannotStop() const;
    // Ends such a run at once through stopMove, so the view still hears both callbacks.
    bool endStuckRun(const char* why);
    // The symbol test of the by-type and by-id queries: by id when `id` is set, else by type.
    static bool rowMatches(const SlotBaseListItemVOPtr& vo, int type, const std::string* id);
    int countTargets(int type, const std::string* id) const;
    bool playSpecElements(int type, const std::string* id);
    // Null entries become empty records (logged): scripts may write the lists.
    static void fillNullRecords(SlotBaseListItemVOList& list, const char* what);

    uikit::Ref<uikit::Component> topAlive_;
    uikit::Component* topSeen_ = nullptr;
};
