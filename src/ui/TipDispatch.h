#pragma once

#include <memory>
#include <string>

#include "ui/TipEventClass.h"

namespace Common::Tip {

// One badge counter. A leaf holds the number its owner sets; an aggregate (a counter that has been
// made the parent of another) holds none of its own and counts the sum of the counters directly
// under it. Setting a value notifies the counter's listeners and those of every ancestor.
class TipDispatch {
public:
    explicit TipDispatch(std::string name = {});
    ~TipDispatch();
    TipDispatch(const TipDispatch&) = delete;
    TipDispatch& operator=(const TipDispatch&) = delete;

    std::string name;
    int num = 0;
    bool isSub = false;
    std::shared_ptr<TipDispatch> parentTip;
    // Dropped by Dispose.
    std::unique_ptr<TipEventClass> OnChange = std::make_unique<TipEventClass>();

    bool IsSub() const { return isSub; }
    void setIsSub(bool value) { isSub = value; }

    // A leaf's number, or an aggregate's sum over the registry's counters directly under it.
    int Value() const;
    // An aggregate stores 0; then the counter's listeners and its ancestors' are told, each time
    // with this counter as the event's target.
    void setValue(int value);

    void Dispose();
};

}  // namespace Common::Tip
