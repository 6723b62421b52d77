#include "core/AppReg.h"

#include <algorithm>

#include "core/MvcScriptValues.h"
#include "engine/Engine.h"
#include "script/HotfixCall.h"

namespace MVC {

AppReg::AppReg() {
    // A new run (Engine::reset) starts with an empty registry.
    static const bool hooked = [] {
        engine::Engine::addFrameHook(engine::FramePhase::OnReset, [] { mvc::Facade::Instance().clear(); });
        return true;
    }();
    (void)hooked;
    // Made at once so listeners can be added before init.
    onUpdate = std::make_unique<UpdateListener>();
    onLateUpdate = std::make_unique<UpdateListener>();
    HOTFIX_CTOR_HOOK();
}

void AppReg::init() {
    HOTFIX_HOOK(init);
    mvcNameList.clear();
    if (!onUpdate) onUpdate = std::make_unique<UpdateListener>();
    if (!onLateUpdate) onLateUpdate = std::make_unique<UpdateListener>();
}

void AppReg::RegisterCommand(const std::string& cmd, mvc::CommandFactory typeObj) {
    HOTFIX_HOOK(RegisterCommand, cmd, typeObj);
    facade().RegisterCommand(cmd, std::move(typeObj));
    mvcNameList.push_back("common:" + cmd);
}

void AppReg::RemoveCommand(const std::string& cmd) {
    HOTFIX_HOOK(RemoveCommand, cmd);
    facade().RemoveCommand(cmd);
    forget("common:" + cmd);
}

void AppReg::forget(const std::string& key) {
    auto it = std::find(mvcNameList.begin(), mvcNameList.end(), key);
    if (it != mvcNameList.end()) mvcNameList.erase(it);
    typed_.erase(key);
}

std::string AppReg::ToString() const {
    HOTFIX_HOOK(ToString);
    const engine::GameObject* go = engine::Component::gameObject();
    std::string self = go ? go->name() + " (" + fullTypeName() + ")" : "null";
    std::string list = "[";
    for (size_t i = 0; i < mvcNameList.size(); ++i) {
        if (i) list += ", ";
        list += mvcNameList[i];
    }
    list += "]";
    return "AppReg: facede = " + self + "\nmvcList:" + list;
}

void AppReg::CSUpdate() {
    HOTFIX_HOOK(CSUpdate);
    if (onUpdate) onUpdate->SyncUpdateHandler(this, AppRegEventArgs(AppRegEvent::update));
}

void AppReg::CSLateUpdate() {
    HOTFIX_HOOK(CSLateUpdate);
    if (onLateUpdate) onLateUpdate->SyncUpdateHandler(this, AppRegEventArgs(AppRegEvent::lateUpdate));
}

void AppReg::OnDestroy() {
    HOTFIX_HOOK(OnDestroy);
    Singleton<AppReg>::OnDestroy();
}

void AppReg::Dispose() {
    HOTFIX_HOOK(Dispose);
}

void* AppReg::typed(const std::string& key, const char* tag, const void* entry) const {
    if (!entry) return nullptr;
    auto it = typed_.find(key);
    if (it == typed_.end() || it->second.tag != tag || it->second.entry != entry) return nullptr;
    return it->second.self;
}

}  // namespace MVC
