#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Callback.h"

// An ordered list of callbacks as the download hubs keep them: an equal callback
// added twice runs twice, Remove takes the last one added, and a send walks the
// list as it stood when the send began (a callback may remove itself or others).
template <class Cb>
class CallbackList {
public:
    void Add(const Cb& cb) {
        if (cb) list_.push_back(cb);
    }
    // A callback made only to name one (owner and key, no function) removes that one.
    void Remove(const Cb& cb) {
        if (cb.id().kind == engine::CallbackId::Kind::none) return;
        for (auto it = list_.rbegin(); it != list_.rend(); ++it)
            if (it->id() == cb.id()) {
                list_.erase(std::next(it).base());
                return;
            }
    }
    template <class... A>
    void Send(const A&... args) const {
        auto snapshot = list_;
        for (auto& cb : snapshot)
            cb(args...);
    }
    // Drops every callback, naming each in the debug log first.
    void Clear();
    size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    const std::vector<Cb>& items() const { return list_; }

private:
    std::vector<Cb> list_;
};

// What the debug log calls a callback: its key, else the type of its function.
std::string callbackName(const engine::CallbackId& id);
void logCallbackCleared(const engine::CallbackId& id);

template <class Cb>
void CallbackList<Cb>::Clear() {
    auto gone = std::move(list_);
    list_.clear();
    for (auto& cb : gone)
        logCallbackCleared(cb.id());
}
