/*
 * Sums badge counters and announces their changes along the parent links. An aggregate's total is
 * worked out on each read, so no stored sum can go stale.
 */
#include "ui/TipDispatch.h"

#include "ui/TipNumberManager.h"

namespace Common::Tip {

TipDispatch::TipDispatch(std::string name) : name(std::move(name)) {}
TipDispatch::~TipDispatch() = default;

int TipDispatch::Value() const {
    if (!isSub) return num;
    TipNumberManager* registry = TipNumberManager::Instance();
    if (!registry) return 0;
    int sum = 0;
    // Nested aggregates recurse: one with children 2 and 3, beside a leaf of 4, gives 5 + 4 = 9.
    for (const auto& [key, tip] : registry->AllTips())
        if (tip && tip->parentTip.get() == this) sum += tip->Value();
    return sum;
}

void TipDispatch::setValue(int value) {
    num = isSub ? 0 : value;
    if (OnChange) OnChange->Dispatch(this);
    for (TipDispatch* p = parentTip.get(); p; p = p->parentTip.get())
        if (p->OnChange) p->OnChange->Dispatch(this);
}

void TipDispatch::Dispose() {
    if (!OnChange) return;
    OnChange->Dispose();
    OnChange.reset();
}

}  // namespace Common::Tip
