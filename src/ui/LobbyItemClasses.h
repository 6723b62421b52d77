#pragma once

#include <map>
#include <string>
#include <utility>

#include "uikit/ObjectFactory.h"

// The classes the features build for items of the lobby's package "main" (the rewards' wheel, free
// coins and inbox rows). The lobby scene installs them with its own bindings when it loads the
// package; the features register theirs before (the composition root calls their registrations).
class LobbyItemClasses {
public:
    static void bind(const std::string& item, uikit::ObjectFactory::Creator make) {
        if (make)
            table()[item] = std::move(make);
        else
            table().erase(item);
    }
    template <class T>
    static void bind(const std::string& item) {
        bind(item, uikit::ObjectFactory::creatorOf<T>());
    }
    // The class registered for the item; an empty creator when none is.
    static uikit::ObjectFactory::Creator creatorOf(const std::string& item) {
        auto it = table().find(item);
        return it == table().end() ? uikit::ObjectFactory::Creator{} : it->second;
    }

private:
    static std::map<std::string, uikit::ObjectFactory::Creator>& table() {
        static std::map<std::string, uikit::ObjectFactory::Creator> items;
        return items;
    }
};
