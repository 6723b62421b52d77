/*
 * Answers script queries about the client and its device: the version comes from
 * CurrentBundleVersion, the device id from the engine. The quoted names in scriptBind are what
 * scripts call, so they must stay as they are.
 */
#include "assets/SystemUtil.h"

#include "assets/CurrentBundleVersion.h"
#include "engine/Application.h"
#include "script/Binding.h"

SCRIPT_GLOBAL_CLASS(SystemUtil);

std::string SystemUtil::getClientVersion() {
    return CurrentBundleVersion::version;
}

std::string SystemUtil::GetDeviceID() {
    return engine::Application::deviceUniqueIdentifier();
}

void SystemUtil::scriptBind(script::Binder<SystemUtil>& b) {
    b.name("SystemUtil")
        .function("getClientVersion", &SystemUtil::getClientVersion)
        .function("getPlatformId", &SystemUtil::getPlatformId)
        .function("getPlatformName", &SystemUtil::getPlatformName)
        .function("GetChannelID", &SystemUtil::GetChannelID)
        .function("GetDeviceID", &SystemUtil::GetDeviceID);
}
