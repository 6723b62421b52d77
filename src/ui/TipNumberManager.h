#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "ui/TipDispatch.h"

namespace Common::Tip {

// The registry of badge counters by name, one for the whole run.
class TipNumberManager : public Singleton<TipNumberManager> {
public:
    ENGINE_TYPE_NAME("Common.Tip.TipNumberManager")

    using TipMap = std::map<std::string, std::shared_ptr<TipDispatch>>;

    // Nothing more than making the registry.
    static void Initialize();

    // Creates or fetches counter tipName and, when subName is not empty, makes counter subName
    // (created when missing) its parent. None, with nothing changed, when the parent would be the
    // counter itself or one of the counters under it (the tree would loop).
    std::shared_ptr<TipDispatch> InstallTipDispatch(const std::string& tipName, const std::string& subName);
    std::shared_ptr<TipDispatch> GetTipDispatch(const std::string& tipName) const;
    // Nothing when there is no such counter.
    void SetTipNumber(const std::string& tipName, int num);
    const TipMap& AllTips() const { return dict; }
    // Drops every counter's listeners and change event, then empties the registry.
    void Dispose();

private:
    std::shared_ptr<TipDispatch> fetchOrCreate(const std::string& name);

    TipMap dict;
};

}  // namespace Common::Tip
