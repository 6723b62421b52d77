#pragma once

#include <any>
#include <map>
#include <string>

// Analytics events: reporting is switched off in this client.
class AnalyticsDataEvent {
public:
    static void OnEvent(const std::string& /*type*/) {}
    static void OnEvent(const std::string& /*type*/, const std::map<std::string, std::any>& /*info*/) {}
};
