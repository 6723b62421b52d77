#pragma once

#include "core/Services.h"

namespace services {

// Installs an implementation for the lifetime of this object and puts back the one it replaced
// (a test's recorder, a fixture's stand-in).
template <class I>
class ScopedService {
public:
    explicit ScopedService(I* impl) : before_(get<I>()) { set<I>(impl); }
    ~ScopedService() { set<I>(before_); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    I* before_;
};

}  // namespace services
