#pragma once

#include <cstdint>
#include <string>

#include "config/RowFields.h"

namespace script {
template <class T>
class Binder;
}

// One row of the client-version file "ClientVersion.xml": a released app version and its store
// pages. The check reads client_version, android_down_url and android_ver; the rest is carried.
struct ClientTempData {
    // Major, minor and patch numbers joined by full stops.
    std::string client_version;
    int32_t foreUpdate = 0;
    std::string assert_url;
    std::string android_down_url;
    std::string ios_down_url;
    // Whole-number build code of the Android release.
    std::string android_ver;
    std::string ios_ver;

    static const LocalDB::FieldList<ClientTempData>& Fields();
    static void scriptBind(script::Binder<ClientTempData>& b);
};
