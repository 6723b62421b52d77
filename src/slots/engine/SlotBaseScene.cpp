#include "slots/engine/SlotBaseScene.h"

#include <utility>

#include "config/TableScriptValues.h"
#include "core/AppReg.h"
#include "engine/Debug.h"
#include "script/Binding.h"
#include "slots/engine/SlotBaseView.h"
#include "slots/engine/SlotProxy.h"
#include "ui/SoundUtil.h"

SlotBaseScene::SlotBaseScene() : random_(std::random_device{}()) {}

SlotBaseScene::~SlotBaseScene() = default;

void SlotBaseScene::CSStart() {}
void SlotBaseScene::CSOnDestroy() {}
void SlotBaseScene::initPackage() {}
void SlotBaseScene::OnViedoComplete(const AppViedoEvent&) {}
void SlotBaseScene::init() {}
void SlotBaseScene::playbmg() {}
void SlotBaseScene::CreateSlotView() {}
void SlotBaseScene::updataResult(const SlotsGameResultVO&, bool) {}
void SlotBaseScene::showResult(const SlotsGameResultVO&) {}
void SlotBaseScene::setDefaultbet() {}
void SlotBaseScene::playResult(const SlotsGameResultVO&) {}
void SlotBaseScene::playBounsResult(const ParamVO&) {}
void SlotBaseScene::commitBounsResult(const ParamVO&) {}
void SlotBaseScene::playJackpotResult(const JackpotFishResultVO&, const SlotsGameResultVO&) {}
void SlotBaseScene::initui() {}
void SlotBaseScene::connectedToServer() {}
void SlotBaseScene::removeReConnect() {}
void SlotBaseScene::initresult() {}
void SlotBaseScene::onCloseClick() {}
void SlotBaseScene::Close() {}

void SlotBaseScene::CSUpdate() {
    ScriptBehaviour::CSUpdate();
    if (view && !pasue) view->CSUpdate();
}

void SlotBaseScene::CSFixedUpdate() {
    ScriptBehaviour::CSFixedUpdate();
    if (view && !pasue) view->CSFixedUpdate();
}

std::string SlotBaseScene::machinePackage() const {
    if (!packageName.empty()) return packageName;
    SlotProxy* slot = SlotProxy::getProxy();
    return slot ? slot->packageName : std::string();
}

LocalDB::SymbolsConfigTempProxy* SlotBaseScene::symbolTable() const {
    if (tempProxy) return tempProxy;
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<LocalDB::SymbolsConfigTempProxy>() : nullptr;
}

SlotBaseScene::SymbolRow SlotBaseScene::getRandomTemp(int) {
    if (allSymbolsTemp.empty()) {
        // Once per scene: the reels ask for dozens of fillers per spin.
        if (!emptyPoolLogged_)
            engine::Debug::LogWarning(
                "SlotBaseScene.getRandomTemp: the random symbol pool is empty; "
                "filler cells draw empty");
        emptyPoolLogged_ = true;
        return nullptr;
    }
    std::uniform_int_distribution<size_t> pick(0, allSymbolsTemp.size() - 1);
    return allSymbolsTemp[pick(random_)];
}

LocalDB::ReelsTempProxy::RowPtr SlotBaseScene::getReelsTempData(int eleIndex, int listindex) {
    if (!reellist || listindex < 0 || listindex >= static_cast<int>(reellist->size())) return nullptr;
    const ReelRows& strip = (*reellist)[static_cast<size_t>(listindex)];
    if (strip.empty()) return nullptr;
    const int length = static_cast<int>(strip.size());
    int at = eleIndex % length;
    if (at < 0) at += length;
    return strip[static_cast<size_t>(at)];
}

SlotBaseListItemVOPtr SlotBaseScene::getReelsVO(int eleIndex, int listindex) {
    auto vo = std::make_shared<SlotBaseListItemVO>();
    vo->eleIndex = eleIndex;
    vo->reelsTemp = getReelsTempData(eleIndex, listindex);
    if (vo->reelsTemp) {
        if (LocalDB::SymbolsConfigTempProxy* table = symbolTable())
            vo->temp = table->getTempBySymbolsId(vo->reelsTemp->Symbols);
        if (!vo->temp)
            engine::Debug::LogWarning("SlotBaseScene.getReelsVO: reel " + std::to_string(listindex) +
                                      " strip position " + std::to_string(eleIndex) + ": symbol id '" +
                                      vo->reelsTemp->Symbols + "' is not in the symbol table");
    }
    return vo;
}

void SlotBaseScene::changeReel() {}

void SlotBaseScene::playBgSound(const std::string& name, const std::string& package, float volume) {
    SoundUtil::playBgSound(package.empty() ? machinePackage() : package, name, volume);
}

float SlotBaseScene::playEffectSound(const std::string& name, const std::string& package, float volume) {
    return SoundUtil::playEffectSound(package.empty() ? machinePackage() : package, name, volume);
}

void SlotBaseScene::playLoopEffectSound(const std::string& name, const std::string& package, float volume) {
    SoundUtil::playLoopEffectSound(package.empty() ? machinePackage() : package, name, volume);
}

void SlotBaseScene::setResultvo(std::optional<SlotsGameResultVO> value) {
    mresultvo = std::move(value);
}

// The view is a plain object the scene owns: scripts reach it through the scene. The strips and the
// cell records stay on the C++ side; table rows reach scripts read-only.
void SlotBaseScene::scriptBind(script::Binder<SlotBaseScene>& b) {
    b.name("SlotBaseScene")
        .base<ScriptBehaviour>()
        .property("view", [](SlotBaseScene& s) { return s.view.get(); })
        .property("allSymbolsTemp", [](SlotBaseScene& s) { return s.allSymbolsTemp; })
        .field("defaultTemp", &SlotBaseScene::defaultTemp)
        .field("mresultvo", &SlotBaseScene::mresultvo)
        .field("packageName", &SlotBaseScene::packageName)
        .field("pasue", &SlotBaseScene::pasue)
        .field("playHideLoading", &SlotBaseScene::playHideLoading)
        .field("hasViedo", &SlotBaseScene::hasViedo)
        .method("machinePackage", &SlotBaseScene::machinePackage)
        .method("getRandomTemp", &SlotBaseScene::getRandomTemp)
        .method("getReelsTempData", &SlotBaseScene::getReelsTempData)
        .method("changeReel", &SlotBaseScene::changeReel)
        .method("playBgSound", &SlotBaseScene::playBgSound)
        .method("playEffectSound", &SlotBaseScene::playEffectSound)
        .method("playLoopEffectSound", &SlotBaseScene::playLoopEffectSound);
}

SCRIPT_GLOBAL_CLASS(SlotBaseScene);
