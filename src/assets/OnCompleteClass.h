/*
 * Passes the name of a finished bundle to the listeners held in one callback list, which the other
 * methods fill and empty.
 */
#pragma once

#include <string>

#include "assets/CallbackList.h"
#include "assets/LoadCallbacks.h"

namespace script {
template <class T>
class Binder;
}

// The completion hub of one game-package download: any number of listeners.
class OnCompleteClass {
public:
    void Add(const LoadComplete& completeFunc) { completeEventHandler.Add(completeFunc); }
    // Matches by target object and method, so a newly made callback for the same pair removes the
    // listener.
    void Remove(const LoadComplete& completeFunc) { completeEventHandler.Remove(completeFunc); }
    void Send(const std::string& bundleName) const { completeEventHandler.Send(bundleName); }
    void ClearEvent() { completeEventHandler.Clear(); }
    void Dispose() { completeEventHandler.Clear(); }

    CallbackList<LoadComplete> completeEventHandler;

    static void scriptBind(script::Binder<OnCompleteClass>& b);
};
