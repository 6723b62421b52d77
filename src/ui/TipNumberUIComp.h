#pragma once

#include <memory>
#include <string>

#include "ui/TipDispatch.h"
#include "uikit/Component.h"
#include "uikit/TextField.h"

namespace Common::Tip {

// A badge on a button: the common package's item "TipNumberComponents", hidden at zero, showing the
// bound counter's value (at most 99), or "!" when showNumber is false. Clicks pass through it.
class TipNumberUIComp {
public:
    static constexpr int kMaxShown = 99;

    TipNumberUIComp();
    ~TipNumberUIComp();
    TipNumberUIComp(const TipNumberUIComp&) = delete;
    TipNumberUIComp& operator=(const TipNumberUIComp&) = delete;

    uikit::Ref<uikit::Component> tipUI;
    uikit::Ref<uikit::TextField> txtNumber;
    std::shared_ptr<TipDispatch> numDispatch;
    // Read at the next refresh.
    bool showNumber = true;

    // Installs the counter through the registry and binds the badge to it.
    std::shared_ptr<TipDispatch> InstallBindlerDispatch(const std::string& tipName,
                                                        const std::string& parentTipName);
    // Binds the badge to the named counter when it exists (unbinding first in any case).
    void BindleDispatch(const std::string& tipName);
    void BindleDispatch(std::shared_ptr<TipDispatch> dispatch);

    // The bound counter's value, 0 when unbound; setting it sets the counter's.
    int NumberValue() const;
    void setNumberValue(int value);

    // Into the target's top-right corner, or at a position inside it.
    void SetTarget(uikit::Component* target);
    void SetTarget(uikit::Component* target, uikit::Vec2 position);

    // Removes the badge from its parent and drops it; it no longer follows its counter.
    void Dispose();

private:
    void unbind();
    void refresh();
    void numberChanged(const TipEvent&) { refresh(); }

    bool disposed_ = false;
};

}  // namespace Common::Tip
