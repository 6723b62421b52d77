#include "slots/engine/SlotBaseView.h"
#include "slots/engine/SlotServices.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "config/SymbolsConfigTempProxy.h"
#include "core/AppReg.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "script/Binding.h"
#include "slots/engine/SlotBaseList.h"
#include "slots/engine/SlotBaseListItem.h"
#include "slots/engine/SlotBaseScene.h"
#include "slots/engine/SlotBottomComp.h"
#include "slots/engine/SlotProxy.h"
#include "slots/engine/SlotTime.h"
#include "ui/SoundUtil.h"
#include "uikit/Component.h"
#include "uikit/Package.h"
#include "uikit/Root.h"

namespace {

constexpr int kTypeScatter = SlotProxy::TypeScatter;
constexpr int kTypeBonus = SlotProxy::TypeBonus;
constexpr int kTypeJackPot = SlotProxy::TypeJackPot;

// Random cells a looping reel runs on while the request is under way.
constexpr int kLoopStripItems = 25;

SlotBaseListItemVOPtr recordOf(SlotBaseListItemVO::SymbolRow temp) {
    auto vo = std::make_shared<SlotBaseListItemVO>();
    vo->temp = std::move(temp);
    return vo;
}

}  // namespace

SlotBaseView::SlotBaseView(SlotBaseScene* parent) : parent(parent) {
    createGUI();
}

SlotBaseView::~SlotBaseView() {
    // First: a reel stop or a timer reached during the clean-up must not call into a half-gone view.
    alive_.end();
    SlotBaseView::Dispose();
}

// --- helpers ---

void SlotBaseView::watchPart(const void* part, std::weak_ptr<const void> token) {
    if (part) parts_.emplace_back(part, std::move(token));
}

bool SlotBaseView::partFreed(const void* part) const {
    // Parts made elsewhere are trusted, as before.
    for (const auto& [p, token] : parts_)
        if (p == part) return token.expired();
    return false;
}

int SlotBaseView::reelsInUse() const {
    return std::max(0, std::min(listcount, static_cast<int>(itemList.size())));
}

SlotBaseList* SlotBaseView::reelAt(int k) const {
    if (k < 0 || k >= reelsInUse()) return nullptr;
    return itemList[static_cast<size_t>(k)];
}

SlotBaseListItemVO::SymbolRow SlotBaseView::symbolRow(const std::string& id) const {
    if (!proxy || id.empty()) return nullptr;
    return proxy->getTempBySymbolsId(id);
}

void SlotBaseView::playRollSound() {
    if (!parent) return;
    if (mp3_Roll_Loop)
        parent->playLoopEffectSound("mp3_Roll", "", 1);
    else
        parent->playEffectSound("mp3_Roll", "", 1);
}

// --- construction ---

void SlotBaseView::createGUI() {
    slottime = SlotTime::instance();
    slottimeRef_ = slottime;
    if (MVC::AppReg* reg = MVC::AppReg::Instance())
        proxy = reg->RetrieveProxy<LocalDB::SymbolsConfigTempProxy>();
    if (!proxy) engine::Debug::LogWarning("SlotBaseView: no symbol table registered; every cell draws empty");

    const std::string pkgName = parent ? parent->machinePackage() : std::string();
    uikit::Package* pkg = uikit::Package::getByName(pkgName);
    if (!pkg || !pkg->hasItem("game1")) {
        engine::Debug::LogWarning("SlotBaseView: the package '" + pkgName +
                                  "' has no item 'game1'; the machine has no main view");
        return;
    }
    mainView = dynamic_cast<uikit::Component*>(pkg->createObject("game1"));
    if (!mainView) {
        engine::Debug::LogWarning("SlotBaseView: the item 'game1' of '" + pkgName + "' is not a component");
        return;
    }
    uikit::Root* root = uikit::Root::inst();
    mainView->setSize(root->width(), root->height());
    mainView->addRelation(root, uikit::RelationType::Size);
    root->addChildAt(mainView, 0);
    watchPart(mainView, mainView->aliveToken());
    bottomcomp = mainView->getChild<SlotBottomComp>("swich_bottom");
}

void SlotBaseView::setIsScoll(bool value) {
    _isScoll = value;
    if (!value) return;
    isMove = true;
    if (bottomcomp) bottomcomp->setCanClickButton(false);
}

// --- controls and the spin request (built with the controls) ---

void SlotBaseView::showPayTable() {}
void SlotBaseView::initGUI() {
    OnCreateGUI();
    for (SlotBaseList* reel : itemList)
        if (reel) watchPart(reel, reel->aliveToken());
}
void SlotBaseView::OnCreateGUI() {}
void SlotBaseView::showTransitionFun() {
    showTransitionComplete();
}
void SlotBaseView::showTransitionComplete() {}
void SlotBaseView::onTestClick() {}
void SlotBaseView::onSpinLongClick() {}
void SlotBaseView::onSpinClick() {}
void SlotBaseView::sendSpin() {}
void SlotBaseView::onStopClick() {}
void SlotBaseView::initJackpot(uikit::Component*) {}
void SlotBaseView::InitMatchComp() {}
void SlotBaseView::showSet() {}
void SlotBaseView::sendMessage(std::int32_t, const ParamVO&) {}

// --- reel run ---

void SlotBaseView::randomScoll() {
    setIsScoll(true);
    for (int i = 0; i < reelsInUse(); ++i) {
        SlotBaseList* reel = reelAt(i);
        if (!reel) continue;
        reel->setDataProvider(listAddRadomVO(reel, kLoopStripItems, true));
        reel->refVO();
        reel->scrollToTop(static_cast<float>(i) * scolldelay, true);
    }
    playRollSound();
}

void SlotBaseView::scollSlotsGameVO(const SlotsGameVO& slotsGame) {
    scatterNum = bonusNum = jackpotNum = 0;
    clickStop = false;
    // A copy first: a chained stage lives inside the stage it replaces.
    SlotsGameVO stage = slotsGame;
    slotsGameVO = std::move(stage);

    const int count = reelsInUse();
    std::vector<int> held(static_cast<size_t>(count), 0);
    for (int k = 0; k < count; ++k)
        held[static_cast<size_t>(k)] = getNotMoveNum(k);

    undatalist(&*slotsGameVO);
    if (!isMove) playRollSound();

    const bool wasScoll = isScoll();
    setIsScoll(true);
    checkLines(&slotsGameVO->slotsRewardLines);

    addspeed = 0;
    addspeedobj = {};
    if (SlotProxy* slot = SlotProxy::getProxy()) slot->haAddseed.clear();
    LastList = nullptr;
    int refused = 0;

    // A reel that cannot run settles inside scrollToTop, before it is the last reel; the run's end is
    // then taken up once every reel has been sent.
    startingRun_ = true;
    settledWhileStarting_ = nullptr;
    for (int k = 0; k < count; ++k) {
        SlotBaseList* reel = reelAt(k);
        if (!reel) continue;
        if (held[static_cast<size_t>(k)] < reel->showNumber) {
            const int before = addspeed;
            int addlen = scollLoopItems + k * stopDelayItems;
            const bool sped = listCanAddspeed(reel, k);
            if (addspeed > 0 && !sped) ++refused;
            if (before > 0) addlen += addSpeedDelayItems * (refused == 0 ? before + 1 : before - refused);
            reel->setDataProvider(listAddRadomVO(reel, addlen, false));
            if (!wasScoll) reel->refVO();
            reel->scrollToTop(-1, false);
            LastList = reel;
        } else {
            reel->setDataProvider(reel->showdataProvider());
            reel->showDataProvider();
            reel->removeAllNotMove();
        }
    }
    startingRun_ = false;
    if (!LastList || settledWhileStarting_ == LastList) listPlayEnd();
}

bool SlotBaseView::listCanAddspeed(SlotBaseList* list, int i) {
    if (!list) return false;
    if (addspeed > 0) {
        ++addspeed;
    } else if (i < listcount - 1) {
        if (std::optional<std::string> id = list->hasAddSpeed(&addspeedobj)) {
            addspeed = 1;
            if (SlotProxy* slot = SlotProxy::getProxy()) slot->haAddseed = *id;
        }
    }
    list->nextAddspeed = addspeed > 0;
    return list->nextAddspeed;
}

SlotBaseListItemVOList SlotBaseView::listAddRadomVO(SlotBaseList* list, int addlen, bool isRadom) {
    SlotBaseListItemVOList strip;
    if (!list) return strip;
    const int reel = list->index;
    const SlotBaseListItemVOList& cells = list->showdataProvider();

    // A reel without a strip of its own (no strips, fewer strips than reels, an empty strip) takes
    // random symbols.
    const bool hasStrip = parent && parent->reellist && reel >= 0 &&
                          reel < static_cast<int>(parent->reellist->size()) &&
                          !(*parent->reellist)[static_cast<size_t>(reel)].empty();
    if (!hasStrip) {
        strip.reserve(cells.size() + static_cast<size_t>(std::max(addlen, 0)) + 1);
        strip.push_back(recordOf(parent ? parent->getRandomTemp(reel) : nullptr));
        strip.insert(strip.end(), cells.begin(), cells.end());
        for (int n = 0; n < addlen; ++n)
            strip.push_back(recordOf(parent ? parent->getRandomTemp(reel) : nullptr));
        return strip;
    }

    const SlotBaseListItemVO* stageTop = cells.empty() ? nullptr : cells.front().get();
    auto warnNoPosition = [reel] {
        engine::Debug::LogWarning("SlotBaseView.listAddRadomVO: reel " + std::to_string(reel) +
                                  " has no stage cells; its strip starts at position 0");
    };
    if (isRadom) {
        // The loop starts where the reel stands now, which may be ahead of its stage cells.
        // The first cell in the reel's window: a settled reel keeps the cell above its rows too.
        const SlotBaseListItemVO* top = nullptr;
        for (SlotBaseListItem* cell : list->activeRenderers) {
            if (!cell || cell->y() + list->itemHeight / 2.0f < 0) continue;
            top = cell->vo().get();
            break;
        }
        if (!top) top = stageTop;
        if (!top) warnNoPosition();
        const int at = top ? top->eleIndex : 0;
        const int length = static_cast<int>((*parent->reellist)[static_cast<size_t>(reel)].size());
        strip.reserve(static_cast<size_t>(length));
        for (int n = 0; n < length; ++n)
            strip.push_back(parent->getReelsVO(at - 1 + n, reel));
        return strip;
    }
    if (!stageTop) warnNoPosition();
    const int first = stageTop ? stageTop->eleIndex : 0;
    const int after = cells.empty() ? 0 : cells.back()->eleIndex + 1;
    strip.reserve(cells.size() + static_cast<size_t>(std::max(addlen, 0)) + 1);
    strip.push_back(parent->getReelsVO(first - 1, reel));
    strip.insert(strip.end(), cells.begin(), cells.end());
    for (int n = 0; n < addlen; ++n)
        strip.push_back(parent->getReelsVO(after + n, reel));
    return strip;
}

void SlotBaseView::undatalist(const SlotsGameVO* slotsGame) {
    if (slotsGame && slotsGame->slotsLineTable) {
        for (int k = 0; k < 5; ++k)
            setListData(k, *slotsGame->slotsLineTable->reel(k));
    } else {
        for (int k = 0; k < reelsInUse(); ++k) {
            SlotBaseList* reel = reelAt(k);
            if (!reel) continue;
            const std::vector<std::string>* column =
                parent && k < static_cast<int>(parent->defaultTemp.size())
                    ? &parent->defaultTemp[static_cast<size_t>(k)]
                    : nullptr;
            SlotBaseListItemVOList cells;
            for (int r = 0; r < reel->showNumber; ++r) {
                const std::string id =
                    column && r < static_cast<int>(column->size()) ? (*column)[static_cast<size_t>(r)] : "";
                SlotBaseListItemVO::SymbolRow row = symbolRow(id);
                if (!row) {
                    engine::Debug::LogWarning("SlotBaseView.undatalist: default grid reel " +
                                              std::to_string(k) + " row " + std::to_string(r) +
                                              ": symbol id '" + id +
                                              "' is not in the symbol table; the row is left out");
                    continue;
                }
                auto vo = recordOf(std::move(row));
                vo->eleIndex = r;
                vo->reelsTemp = parent ? parent->getReelsTempData(r, k) : nullptr;
                cells.push_back(std::move(vo));
            }
            reel->setShowdataProvider(std::move(cells));
        }
    }
    checkSameSymbols();
}

void SlotBaseView::setListData(int i, const std::vector<SlotsElementVO>& datas) {
    SlotBaseList* reel = reelAt(i);
    if (!reel) {
        if (!datas.empty())
            engine::Debug::LogWarning("SlotBaseView.setListData: the stage has cells for reel " +
                                      std::to_string(i) +
                                      ", which this machine does not use; they are ignored");
        return;
    }
    SlotBaseListItemVOList cells;
    cells.reserve(datas.size());
    for (size_t r = 0; r < datas.size(); ++r) {
        const SlotsElementVO& data = datas[r];
        auto vo = recordOf(symbolRow(data.symbols));
        // An unknown symbol keeps its row, so the server's line rows still name the right cells.
        if (!vo->temp)
            engine::Debug::LogWarning("SlotBaseView.setListData: reel " + std::to_string(i) + " row " +
                                      std::to_string(r) + ": symbol id '" + data.symbols +
                                      "' is not in the symbol table; the cell is drawn empty");
        vo->wildDouble = data.wildDouble;
        vo->param = data.param;
        vo->pengFX = data.pengFX;
        vo->eleIndex = data.eleIndex;
        vo->reelsTemp = parent ? parent->getReelsTempData(data.eleIndex, i) : nullptr;
        cells.push_back(std::move(vo));
    }
    reel->setShowdataProvider(std::move(cells));
}

void SlotBaseView::checkSameSymbols() {
    for (int k = 0; k < reelsInUse(); ++k) {
        SlotBaseList* reel = reelAt(k);
        if (!reel) continue;
        const SlotBaseListItemVOList& cells = reel->showdataProvider();
        const int size = static_cast<int>(cells.size());
        for (int j = 0; j < size; ++j) {
            const auto& temp = cells[static_cast<size_t>(j)]->temp;
            if (!temp || temp->RelationSymbolsNum <= 0) continue;
            const int n = temp->RelationSymbolsNum;
            if (j + n > size) continue;
            bool same = true;
            for (int m = 1; m < n && same; ++m) {
                const SlotBaseListItemVOPtr& next = cells[static_cast<size_t>(j + m)];
                same = next->temp && next->temp->SymbolsId == temp->SymbolsId;
            }
            if (!same) continue;
            SlotBaseListItemVO::SymbolRow lian = symbolRow(temp->RelationSymbolsId);
            if (!lian)
                engine::Debug::LogWarning("SlotBaseView.checkSameSymbols: reel " + std::to_string(k) +
                                          ": the tall symbol '" + temp->RelationSymbolsId + "' of '" +
                                          temp->SymbolsId + "' is not in the symbol table");
            for (int m = 0; m < n; ++m) {
                SlotBaseListItemVO& vo = *cells[static_cast<size_t>(j + m)];
                vo.liantemp = lian;
                vo.lianindex = m;
            }
            reel->refVO();
            break;
        }
    }
}

void SlotBaseView::checkNotMove() {
    for (int k = 0; k < reelsInUse(); ++k) {
        SlotBaseList* reel = reelAt(k);
        if (!reel) continue;
        for (const SlotBaseListItemVOPtr& vo : reel->showdataProvider())
            vo->notMove = vo->temp && vo->temp->Stay > 0;
        reel->showAllNotMove();
    }
}

void SlotBaseView::removeNotMove() {
    for (int k = 0; k < reelsInUse(); ++k) {
        SlotBaseList* reel = reelAt(k);
        if (!reel) continue;
        for (const SlotBaseListItemVOPtr& vo : reel->showdataProvider())
            vo->notMove = false;
        reel->removeAllNotMove();
    }
}

void SlotBaseView::checkLines(const std::vector<SlotsRewardLineVO>* slotsRewardLines) {
    hasRewardLine = slotsRewardLines && !slotsRewardLines->empty();
}

int SlotBaseView::getNotMoveNum(int i) {
    SlotBaseList* reel = reelAt(i);
    if (!reel) return 0;
    const SlotBaseListItemVOList& cells = reel->showdataProvider();
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [](const auto& vo) { return vo->notMove; }));
}

SlotBaseList* SlotBaseView::getNextList(SlotBaseList* list) {
    auto it = std::find(itemList.begin(), itemList.end(), list);
    if (it == itemList.end()) return nullptr;
    for (++it; it != itemList.end(); ++it)
        if (*it && (*it)->isMove) return *it;
    return nullptr;
}

void SlotBaseView::itemlistPlayEnd(SlotBaseList* list) {
    if (!list) return;
    playListEndSound(list);
    if (list->nextAddspeed) {
        if (SlotBaseList* next = getNextList(list)) {
            next->playAddspeed();
            if (parent) parent->playLoopEffectSound("mp3_WhirringReel", "", 1);
        }
    } else if (SlotProxy* slot = SlotProxy::getProxy(); slot && !slot->haAddseed.empty()) {
        SoundUtil::stopLoopEffectSound();
    }
    list->showSpMovie();
    endclearWinPoints(list);
}

float SlotBaseView::playListEndSound(SlotBaseList* list) {
    if (!list || !parent) return 0;
    float length = 0;
    bool hit = false;
    struct Hit {
        int type;
        int* count;
        const char* sound;
    };
    for (const Hit& h :
         {Hit{kTypeScatter, &scatterNum, "mp3_ScatterHit"}, Hit{kTypeBonus, &bonusNum, "mp3_BonusHit"},
          Hit{kTypeJackPot, &jackpotNum, "mp3_JackpotHit"}}) {
        if (list->getSymbolsTypeNum(h.type) <= 0) continue;
        ++*h.count;
        length += parent->playEffectSound(h.sound + std::to_string(*h.count), "", 1);
        hit = true;
    }
    // After a fast stop the reels land together: one stop sound, on the last.
    if (!hit && (!clickStop || list == LastList)) length += parent->playEffectSound("mp3_Reelstop", "", 1);
    return length;
}

void SlotBaseView::endclearWinPoints(SlotBaseList* list) {
    if (itemList.empty() || list != itemList.front()) return;
    if (isFree && isLastFree) {
        if (text_win_num() > 0) showMesswin();
    } else {
        clearWinPoints();
    }
}

void SlotBaseView::itemlistPlayTweenEnd(SlotBaseList* list) {
    if (startingRun_) {
        settledWhileStarting_ = list;
        return;
    }
    if (list && list == LastList) listPlayEnd();
}

void SlotBaseView::listPlayEnd() {
    listend();
    showResult();
}

void SlotBaseView::listend() {
    if (bottomcomp) bottomcomp->showSpinbtn();
    clickStop = false;
    isMove = false;
    for (SlotBaseList* reel : itemList)
        if (reel) reel->showAddSpeedbg(false);
    SoundUtil::stopLoopEffectSound();
}

// --- results, lines and features (built with the result presentation) ---

void SlotBaseView::showResult() {}
void SlotBaseView::wincomp() {}
void SlotBaseView::resultcomp() {}
void SlotBaseView::showCollectElementstEffect() {}
bool SlotBaseView::showElement(int) {
    return true;
}
bool SlotBaseView::showSpecElements(int) {
    return false;
}
void SlotBaseView::flyFreeAdd() {}
void SlotBaseView::checkOtherGame() {}
void SlotBaseView::showBonusGame() {}
void SlotBaseView::showJackPotGame() {}
void SlotBaseView::showRespinGame() {}
void SlotBaseView::showRewardlines(engine::Callback<void()>, float) {}
float SlotBaseView::showRewardlinesSound() {
    return 0;
}
void SlotBaseView::scorllNextVO() {}
void SlotBaseView::showWin() {}
void SlotBaseView::checkNextGame() {}
void SlotBaseView::otherGameEnd() {}
void SlotBaseView::playBgSound() {}
void SlotBaseView::showLines() {}
std::string SlotBaseView::showLine(int, bool) {
    return {};
}
void SlotBaseView::autoShowLine() {}
void SlotBaseView::addWinPoints(std::int64_t, float, bool) {}
void SlotBaseView::showWinMess(std::int64_t) {}
void SlotBaseView::showRespin() {}
void SlotBaseView::changeRespin() {}
void SlotBaseView::respinChangeNormal() {}
void SlotBaseView::showFree() {}
void SlotBaseView::changeFree() {}
void SlotBaseView::showNormal() {}
void SlotBaseView::changeNormal() {}
void SlotBaseView::setWinPoints() {}
void SlotBaseView::setLines(const std::string&, bool) {}
void SlotBaseView::clearWinPoints() {}
std::int64_t SlotBaseView::text_win_num() {
    return 0;
}
void SlotBaseView::showMesswin() {}

bool SlotBaseView::eqCloor(const uikit::Color& c1, const uikit::Color& c2) {
    return std::fabs(c1.r - c2.r) < 0.02f;
}

int SlotBaseView::getSymbolsTypeNum(int SymbolsType) {
    int num = 0;
    for (int k = 0; k < reelsInUse(); ++k)
        if (SlotBaseList* reel = reelAt(k)) num += reel->getSymbolsTypeNum(SymbolsType);
    return num;
}

int SlotBaseView::getElementNums(const std::vector<CollectElementVO>* collectElements, int type) {
    if (!collectElements) return 0;
    for (const CollectElementVO& e : *collectElements) {
        SlotBaseListItemVO::SymbolRow row = symbolRow(e.symbols);
        if (row && row->SymbolsType == type) return e.num;
    }
    return 0;
}

std::vector<std::string> SlotBaseView::getSymbolsList(const SlotBaseListItemVOList& newlist,
                                                      const SlotBaseListItemVOList& oldlist, int index,
                                                      const std::string& symbols) {
    auto shows = [&symbols](const SlotBaseListItemVOPtr& vo) {
        return vo && vo->temp && vo->temp->SymbolsId == symbols;
    };
    std::vector<std::string> found;
    for (size_t p = 0; p < newlist.size(); ++p) {
        // A shorter old list counts its missing cells as not showing the symbol.
        const bool before = p < oldlist.size() && shows(oldlist[p]);
        if (shows(newlist[p]) && !before) found.push_back(std::to_string(index) + std::to_string(p));
    }
    return found;
}

// --- frames and disposal ---

void SlotBaseView::CSFixedUpdate() {
    const float step = engine::Time::fixedDeltaTime();
    for (int k = 0; k < reelsInUse(); ++k)
        if (SlotBaseList* reel = reelAt(k)) reel->updata(step);
}

void SlotBaseView::CSUpdate() {
    slottime = slottimeRef_.get();
    if (slottime) slottime->updata(engine::Time::deltaTime());
}

// Safe to call again: the destructor runs it after a machine's own Dispose.
void SlotBaseView::Dispose() {
    for (int k = 0; k < reelsInUse(); ++k)
        if (SlotBaseList* reel = reelAt(k); reel && !partFreed(reel) && !reel->isDisposed()) reel->dispose();
    // Disposed reels are freed at the end of the frame; nothing may step them after this.
    itemList.clear();
    LastList = nullptr;
    if (mainView && !partFreed(mainView) && !mainView->isDisposed()) mainView->dispose();
    mainView = nullptr;
    bottomcomp = nullptr;
    parts_.clear();
}

// --- scripts ---

// The UI parts, the stage record and the bar stay on the C++ side until their classes are bound.
void SlotBaseView::scriptBind(script::Binder<SlotBaseView>& b) {
    b.name("SlotBaseView")
        .field("itemList", &SlotBaseView::itemList)
        .field("LastList", &SlotBaseView::LastList)
        .field("listcount", &SlotBaseView::listcount)
        .field("defaultWinMess", &SlotBaseView::defaultWinMess)
        .field("autoSpintime", &SlotBaseView::autoSpintime)
        .field("isFree", &SlotBaseView::isFree)
        .field("isLastFree", &SlotBaseView::isLastFree)
        .field("isRespin", &SlotBaseView::isRespin)
        .field("isLastRespin", &SlotBaseView::isLastRespin)
        .field("bonusNum", &SlotBaseView::bonusNum)
        .field("scatterNum", &SlotBaseView::scatterNum)
        .field("jackpotNum", &SlotBaseView::jackpotNum)
        .field("clickStop", &SlotBaseView::clickStop)
        .field("isMove", &SlotBaseView::isMove)
        .field("hasRewardLine", &SlotBaseView::hasRewardLine)
        .field("isFristShowRewardLine", &SlotBaseView::isFristShowRewardLine)
        .field("showlineindex", &SlotBaseView::showlineindex)
        .field("slotsGameVO", &SlotBaseView::slotsGameVO)
        .field("addspeed", &SlotBaseView::addspeed)
        .field("scolldelay", &SlotBaseView::scolldelay)
        .field("checkOtherGamedelay", &SlotBaseView::checkOtherGamedelay)
        .field("scollLoopItems", &SlotBaseView::scollLoopItems)
        .field("stopDelayItems", &SlotBaseView::stopDelayItems)
        .field("addSpeedDelayItems", &SlotBaseView::addSpeedDelayItems)
        .field("mp3_Roll_Loop", &SlotBaseView::mp3_Roll_Loop)
        .field("showRewardTime", &SlotBaseView::showRewardTime)
        .property("isScoll", &SlotBaseView::isScoll, &SlotBaseView::setIsScoll)
        .method("randomScoll", &SlotBaseView::randomScoll)
        .method("scollSlotsGameVO", &SlotBaseView::scollSlotsGameVO)
        .method("listCanAddspeed", &SlotBaseView::listCanAddspeed)
        .method("checkSameSymbols", &SlotBaseView::checkSameSymbols)
        .method("checkNotMove", &SlotBaseView::checkNotMove)
        .method("removeNotMove", &SlotBaseView::removeNotMove)
        .method("setListData", &SlotBaseView::setListData)
        .method("itemlistPlayEnd", &SlotBaseView::itemlistPlayEnd)
        .method("playListEndSound", &SlotBaseView::playListEndSound)
        .method("endclearWinPoints", &SlotBaseView::endclearWinPoints)
        .method("itemlistPlayTweenEnd", &SlotBaseView::itemlistPlayTweenEnd)
        .method("listPlayEnd", &SlotBaseView::listPlayEnd)
        .method("listend", &SlotBaseView::listend)
        .method("getNotMoveNum", &SlotBaseView::getNotMoveNum)
        .method("getNextList", &SlotBaseView::getNextList)
        .method("getSymbolsTypeNum", &SlotBaseView::getSymbolsTypeNum)
        .method("CSFixedUpdate", &SlotBaseView::CSFixedUpdate)
        .method("CSUpdate", &SlotBaseView::CSUpdate)
        .method("Dispose", &SlotBaseView::Dispose);
}

SCRIPT_GLOBAL_CLASS(SlotBaseView);
