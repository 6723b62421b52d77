/*
 * Keeps a counter's handlers as shared entries, so a dispatch can run over a copy of the list
 * while the removed flag still reaches entries dropped meanwhile.
 */
#include "ui/TipEventClass.h"

#include "engine/Debug.h"

namespace Common::Tip {

void TipEventClass::Add(NumberChangeMethod handler, std::string methodName) {
    if (handler) handlers.push_back(std::make_shared<Entry>(Entry{std::move(handler), std::move(methodName)}));
}

void TipEventClass::Remove(const NumberChangeMethod& handler) {
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
        if ((*it)->fn == handler) {
            (*it)->removed = true;
            // Turns the reverse iterator into a forward one to the same element: in A, B, A,
            // removing A erases index 2.
            handlers.erase(std::next(it).base());
            return;
        }
}

void TipEventClass::Dispatch(TipDispatch* counter) {
    if (handlers.empty()) return;
    TipEvent e(counter);
    // A handler may subscribe or unsubscribe others: the ones subscribed now are called.
    const auto now = handlers;
    for (const auto& h : now)
        if (!h->removed) h->fn(e);
}

void TipEventClass::Dispose() {
    for (const auto& h : handlers) {
        engine::Debug::Log(h->name);
        h->removed = true;
    }
    handlers.clear();
}

}  // namespace Common::Tip
