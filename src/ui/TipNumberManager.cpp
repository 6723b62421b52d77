/*
 * Stores badge counters by name and links them into a tree through parentTip, which TipDispatch
 * follows upwards to notify and compares to find an aggregate's children.
 */
#include "ui/TipNumberManager.h"

#include "engine/Debug.h"

namespace Common::Tip {

void TipNumberManager::Initialize() {
    Instance();
}

std::shared_ptr<TipDispatch> TipNumberManager::fetchOrCreate(const std::string& name) {
    auto& slot = dict[name];
    if (!slot) slot = std::make_shared<TipDispatch>(name);
    return slot;
}

// The refusals come before fetchOrCreate, so they add no counter. With A under B, installing B
// under A walks from A to B, meets the counter itself and returns null.
std::shared_ptr<TipDispatch> TipNumberManager::InstallTipDispatch(const std::string& tipName,
                                                                  const std::string& subName) {
    if (tipName == subName) return nullptr;
    std::shared_ptr<TipDispatch> parent;
    if (!subName.empty()) {
        // A parent found under the counter would make Value and the change walk loop for ever.
        if (std::shared_ptr<TipDispatch> tip = GetTipDispatch(tipName))
            for (TipDispatch* p = GetTipDispatch(subName).get(); p; p = p->parentTip.get())
                if (p == tip.get()) {
                    engine::Debug::LogError("TipNumberManager: '" + subName + "' lies under '" + tipName +
                                            "' and cannot be its parent");
                    return nullptr;
                }
        parent = fetchOrCreate(subName);
    }
    std::shared_ptr<TipDispatch> tip = fetchOrCreate(tipName);
    if (!parent) return tip;
    // From here on the parent ignores its own number and reports the sum of its children.
    parent->isSub = true;
    // A counter has one parent, so installing it under another moves it there.
    tip->parentTip = parent;
    return tip;
}

std::shared_ptr<TipDispatch> TipNumberManager::GetTipDispatch(const std::string& tipName) const {
    auto it = dict.find(tipName);
    return it == dict.end() ? nullptr : it->second;
}

void TipNumberManager::SetTipNumber(const std::string& tipName, int num) {
    if (std::shared_ptr<TipDispatch> tip = GetTipDispatch(tipName)) tip->setValue(num);
}

// Badges can still hold a counter through a shared pointer, so its event is disposed before the
// map lets go of it.
void TipNumberManager::Dispose() {
    for (auto& [name, tip] : dict)
        if (tip) tip->Dispose();
    dict.clear();
}

}  // namespace Common::Tip
