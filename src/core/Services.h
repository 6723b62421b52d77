#pragma once

#include <string>
#include <type_traits>
#include <vector>

// Typed services: an interface declared by the layer that needs it, its implementation registered
// from above (by the composition root, or by a test). A lower layer calls through the interface and
// never includes the class that implements it.
//
//     // in the lower layer's header
//     class MessageBoxService { public: virtual ~MessageBoxService() = default; ... };
//     SLOT_SERVICE(MessageBoxService, "message boxes");
//
//     // in src/app
//     services::set<MessageBoxService>(&boxes);
//     ... services::get<MessageBoxService>()->show(...);   // none while unset
//
// The registration does not own the implementation; clear it (set none) before the implementation
// goes. services::unset() names every declared service left unset, for the start-up log.
namespace services {

namespace detail {

struct Entry {
    const char* name;
    const void* (*current)();
};

inline std::vector<Entry>& declared() {
    static std::vector<Entry> all;
    return all;
}

template <class I>
struct Slot {
    static inline I* impl = nullptr;
};

template <class I>
bool declare(const char* name) {
    declared().push_back(Entry{name, [] { return static_cast<const void*>(Slot<I>::impl); }});
    return true;
}

}  // namespace detail

template <class I>
I* get() {
    return detail::Slot<I>::impl;
}

template <class I>
void set(I* impl) {
    detail::Slot<I>::impl = impl;
}

// Clears the service when `self` is what it holds (a newer implementation may have taken the place).
// I is named at the call: release<LobbyChannel>(this).
template <class I>
void release(std::type_identity_t<I>* self) {
    if (get<I>() == self) set<I>(nullptr);
}

// The names of the declared services that have no implementation.
inline std::vector<std::string> unset() {
    std::vector<std::string> names;
    for (const detail::Entry& e : detail::declared())
        if (!e.current()) names.emplace_back(e.name);
    return names;
}

}  // namespace services

// Declares interface I as a service named `name` in the start-up log (once, at namespace scope of
// the header that declares I).
#define SLOT_SERVICE(I, name) \
    inline const bool slot_service_declared_##I = ::services::detail::declare<I>(name)
