#include "net/NetAlert.h"

#include <utility>

#include "engine/Debug.h"

namespace {

NetAlert::Show& current() {
    static NetAlert::Show fn;
    return fn;
}

}  // namespace

void NetAlert::setShow(Show show) {
    current() = std::move(show);
}

bool NetAlert::installed() {
    return static_cast<bool>(current());
}

void NetAlert::show(const std::string& text) {
    if (const Show& fn = current()) {
        fn(text);
    } else {
        engine::Debug::LogError(text);
    }
}
