#pragma once

#include <any>
#include <string>

#include "core/MvcNotifier.h"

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

private:
    std::string proxyName_;
    std::any data_;
};

}  // namespace mvc
