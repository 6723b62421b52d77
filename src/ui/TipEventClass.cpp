#include "ui/TipEventClass.h"

#include "engine/Debug.h"

namespace Common::Tip {

void TipEventClass::Add(NumberChangeMethod handler, std::string methodName) {
    if (handler) handlers.push_back({std::move(handler), std::move(methodName)});
}

void TipEventClass::Remove(const NumberChangeMethod& handler) {
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
        if (it->fn == handler) {
            handlers.erase(std::next(it).base());
            return;
        }
}

void TipEventClass::Dispatch(TipDispatch* counter) {
    if (handlers.empty()) return;
    TipEvent e(counter);
    // A handler may subscribe or unsubscribe others: the ones subscribed now are called.
    const std::vector<Entry> now = handlers;
    for (const Entry& h : now)
        h.fn(e);
}

void TipEventClass::Dispose() {
    for (const Entry& h : handlers)
        engine::Debug::Log(h.name);
    handlers.clear();
}

}  // namespace Common::Tip
