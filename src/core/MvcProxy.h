#pragma once

#include <any>
#include <memory>
#include <string>

#include "core/MvcNotifier.h"
#include "engine/Lifetime.h"

namespace mvc {

// Holds a piece of data (and the requests that fill it) under a name.
class Proxy : public Notifier {
public:
    static inline const std::string NAME = "Proxy";

    explicit Proxy(std::string proxyName = NAME, std::any data = {})
        : proxyName_(std::move(proxyName)), data_(std::move(data)) {}

    virtual std::string ProxyName() const { return proxyName_; }
    virtual void OnRegister() {}
    virtual void OnRemove() {}
    virtual std::any Data() const { return data_; }
    virtual void setData(std::any data) { data_ = std::move(data); }

    // The name without a copy, for the model's own bookkeeping.
    const std::string& name() const { return proxyName_; }
    // Expires with the proxy: its network handlers and ticks go quiet then.
    std::weak_ptr<const void> aliveToken() const { return alive_.token(); }

private:
    engine::Lifetime alive_;
    std::string proxyName_;
    std::any data_;
};

}  // namespace mvc
