#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Callback.h"

namespace engine {

// The engine's name for a callback with an identity (see Callback).
template <class Sig>
using Delegate = Callback<Sig>;

// A list of handlers called in the order they were added. As with the usual
// multicast delegates, adding a handler twice calls it twice and remove takes
// off its last occurrence. Handlers may add and remove handlers while the list
// runs: one added meanwhile first runs the next time, one removed meanwhile is
// skipped.
template <class... A>
class Multicast {
public:
    using Handler = Delegate<void(A...)>;

    Multicast() = default;
    // Entries are shared with lists in force while a call runs, so copies would
    // share removals: a list is moved, never copied.
    Multicast(const Multicast&) = delete;
    Multicast& operator=(const Multicast&) = delete;
    Multicast(Multicast&&) noexcept = default;
    Multicast& operator=(Multicast&&) noexcept = default;

    void add(Handler h) {
        if (!h) return;
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        next->push_back(std::make_shared<Entry>(Entry{std::move(h)}));
        list_ = std::move(next);
    }
    // False when the handler was not in the list.
    bool remove(const Handler& h) {
        if (!list_) return false;
        for (size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i]->handler == h) {
                (*list_)[i]->removed = true;
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = std::move(next);
                return true;
            }
        }
        return false;
    }
    bool contains(const Handler& h) const {
        return list_ && std::any_of(list_->begin(), list_->end(),
                                    [&](const std::shared_ptr<Entry>& e) { return e->handler == h; });
    }
    void clear() {
        if (list_)
            for (auto& e : *list_)
                e->removed = true;
        list_.reset();
    }
    size_t count() const { return list_ ? list_->size() : 0; }
    bool empty() const { return count() == 0; }

    void operator()(A... a) const {
        auto snapshot = list_;  // the list in force when the call began
        if (!snapshot) return;
        for (auto& e : *snapshot)
            if (!e->removed) e->handler(a...);
    }

    Multicast& operator+=(Handler h) {
        add(std::move(h));
        return *this;
    }
    Multicast& operator-=(const Handler& h) {
        remove(h);
        return *this;
    }

private:
    struct Entry {
        Handler handler;
        bool removed = false;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    std::shared_ptr<const List> list_;
};

}  // namespace engine
