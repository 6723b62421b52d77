/*
 * Keeps handlers in a public list in the order they were added; a handler added twice is stored
 * twice.
 */
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// A list of handlers taking a text.
class EventHelpUtil {
public:
    virtual ~EventHelpUtil() = default;

    std::vector<std::function<void(const std::string&)>> eventHandler;

    void Add(std::function<void(const std::string&)> b) { eventHandler.push_back(std::move(b)); }
    virtual void Dispose() {}
};
