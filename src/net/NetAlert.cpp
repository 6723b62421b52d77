/*
 * Shows network messages by handing the text unchanged to AppAlert.
 */
#include "net/NetAlert.h"

#include "core/AppAlert.h"

void NetAlert::show(const std::string& text) {
    AppAlert::show(text);
}
