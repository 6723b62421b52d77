/*
 * Keeps the registry's bookkeeping beside the program-wide facade, which holds the registered
 * objects themselves. Each registration puts a name on mvcNameList, and the templates in the
 * header also leave a record in typed_; forget undoes both. The per-frame entries pass the event
 * to the listener lists, and scriptBind opens the same facade to scripts by name.
 */
#include "core/AppReg.h"

#include <algorithm>

#include <stdexcept>
#include "core/MvcScriptValues.h"
#include "core/ScriptMediator.h"
#include "core/ScriptProxy.h"
#include "engine/Engine.h"
#include "script/HotfixCall.h"

namespace MVC {

AppReg::AppReg() {
    // A new run (Engine::reset) starts with an empty registry.
    static const bool hooked = [] {
        // The static runs this once per process, however many registries are built, so hooks do
        // not pile up. Just the facade is cleared; mvcNameList and typed_ belong to the AppReg
        // object.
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
    // Just the names go. The facade and typed_ keep their entries, so what was registered before
    // init can still be retrieved, and a later forget simply finds no name to erase.
    mvcNameList.clear();
    if (!onUpdate) onUpdate = std::make_unique<UpdateListener>();
    if (!onLateUpdate) onLateUpdate = std::make_unique<UpdateListener>();
}

void AppReg::RegisterCommand(const std::string& cmd, mvc::CommandFactory typeObj) {
    HOTFIX_HOOK(RegisterCommand, cmd, typeObj);
    facade().RegisterCommand(cmd, std::move(typeObj));
    // The prefix keeps a command apart from a proxy or mediator of the same name: "Login" is
    // listed as "common:Login". RemoveCommand must build the same key.
    mvcNameList.push_back("common:" + cmd);
}

void AppReg::RemoveCommand(const std::string& cmd) {
    HOTFIX_HOOK(RemoveCommand, cmd);
    facade().RemoveCommand(cmd);
    forget("common:" + cmd);
}

// Erases the first matching name and the typed record. A key missing from either is no error,
// which commands rely on, as they never get a typed record.
void AppReg::forget(const std::string& key) {
    auto it = std::find(mvcNameList.begin(), mvcNameList.end(), key);
    if (it != mvcNameList.end()) mvcNameList.erase(it);
    typed_.erase(key);
}

// Names the object the registry sits on, or "null" when it is attached to none, then the name
// list: entries a and b come out as "[a, b]", an empty list as "[]".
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
    // The listener list is a public pointer that other code can reset, so it is tested on each
    // call. Listeners get the registry as sender.
    if (onUpdate) onUpdate->SyncUpdateHandler(this, AppRegEventArgs(AppRegEvent::update));
}

void AppReg::CSLateUpdate() {
    HOTFIX_HOOK(CSLateUpdate);
    if (onLateUpdate) onLateUpdate->SyncUpdateHandler(this, AppRegEventArgs(AppRegEvent::lateUpdate));
}

void AppReg::OnDestroy() {
    // The hook comes before the base class does its own teardown.
    HOTFIX_HOOK(OnDestroy);
    Singleton<AppReg>::OnDestroy();
}

void AppReg::Dispose() {
    HOTFIX_HOOK(Dispose);
}

// The lookup behind FindProxy and FindMediator. `entry` is what the facade holds under the key
// now: null means removed, and an address other than the recorded one means that another object
// has taken the key since. Tags are compared by address, as every typeTag holds the same value.
// `self` was stored as a T pointer, so the caller can cast it straight back even where T is just
// declared; it may differ from `entry` when T has several bases.
void* AppReg::typed(const std::string& key, const char* tag, const void* entry) const {
    if (!entry) return nullptr;
    auto it = typed_.find(key);
    if (it == typed_.end() || it->second.tag != tag || it->second.entry != entry) return nullptr;
    return it->second.self;
}

}  // namespace MVC

namespace MVC {

SCRIPT_GLOBAL_CLASS(AppReg);

// Scripts reach proxies and mediators by their registry key (the C++ registers them by type).
void AppReg::scriptBind(script::Binder<AppReg>& b) {
    b.base<ScriptBehaviour>()
        .staticProperty("Instance", [] { return AppReg::Instance(); })
        .property("onUpdate", [](AppReg& r) { return r.onUpdate.get(); })
        .property("onLateUpdate", [](AppReg& r) { return r.onLateUpdate.get(); })
        .property("MvcNameList", [](AppReg& r) { return r.MvcNameList(); })
        .method("HasProxy", [](AppReg& r, std::string name) { return r.facade().HasProxy(name); })
        .method("HasMediator", [](AppReg& r, std::string name) { return r.facade().HasMediator(name); })
        .method("HasCommand", [](AppReg& r, std::string name) { return r.facade().HasCommand(name); })
        .method("RetrieveProxy",
                [](AppReg& r, std::string name) {
                    // The facade answers with its own base type; a proxy that is not an
                    // AbsractProxy reaches the script as null.
                    return dynamic_cast<AbsractProxy*>(r.facade().RetrieveProxy(name));
                })
        .method("RetrieveMediator",
                [](AppReg& r, std::string name) {
                    return dynamic_cast<AbsractMediator*>(r.facade().RetrieveMediator(name));
                })
        // Answers whether there was one; its OnRemove runs, Dispose does not.
        .method("RemoveProxy",
                [](AppReg& r, std::string name) {
                    std::shared_ptr<mvc::Proxy> removed = r.facade().RemoveProxy(name);
                    // An unknown name must leave the list and the typed records as they are.
                    if (removed) r.forget(name);
                    return removed != nullptr;
                })
        .method("RemoveMediator",
                [](AppReg& r, std::string name) {
                    std::shared_ptr<mvc::Mediator> removed = r.facade().RemoveMediator(name);
                    if (removed) r.forget(name);
                    return removed != nullptr;
                })
        // A mediator or proxy written in Lua, registered under `name`; one registered there already is
        // answered as it is.
        .method("RegisterMediator",
                [](AppReg& r, std::string name, script::Ref table) -> AbsractMediator* {
                    if (r.facade().HasMediator(name)) {
                        return dynamic_cast<AbsractMediator*>(r.facade().RetrieveMediator(name));
                    }
                    // Checked after the name, so a repeated registration answers the existing
                    // mediator even when its second argument is not a table.
                    if (!table.isTable()) throw std::invalid_argument("RegisterMediator: a table expected");
                    auto mediator = std::make_shared<ScriptMediator>(name, std::move(table));
                    r.facade().RegisterMediator(mediator);
                    // Listed but not remembered in typed_, so FindMediator does not find a
                    // mediator made here; RetrieveMediator by name does.
                    r.mvcNameList.push_back(name);
                    // The facade shares ownership, so this raw pointer holds for as long as the
                    // mediator stays registered.
                    return mediator.get();
                })
        .method("RegisterProxy",
                [](AppReg& r, std::string name, script::Ref table, std::any data) -> AbsractProxy* {
                    // As with mediators, an existing proxy wins, and both the table and the data
                    // passed are then dropped.
                    if (r.facade().HasProxy(name))
                        return dynamic_cast<AbsractProxy*>(r.facade().RetrieveProxy(name));
                    if (!table.isTable()) throw std::invalid_argument("RegisterProxy: a table expected");
                    auto proxy = std::make_shared<ScriptProxy>(name, std::move(table), std::move(data));
                    r.facade().RegisterProxy(proxy);
                    r.mvcNameList.push_back(name);
                    return proxy.get();
                })
        .method("SendNotification", [](AppReg& r, std::string name,
                                       std::any body) { r.facade().SendNotification(name, std::move(body)); })
        .hooked(SCRIPT_HOOKED(AppReg, init))
        .hooked(SCRIPT_HOOKED_AS(AppReg, RegisterCommand, void(const std::string&, mvc::CommandFactory)))
        .hooked(SCRIPT_HOOKED(AppReg, RemoveCommand))
        .hooked(SCRIPT_HOOKED(AppReg, ToString))
        .hooked(SCRIPT_HOOKED(AppReg, CSUpdate))
        .hooked(SCRIPT_HOOKED(AppReg, CSLateUpdate))
        .hooked(SCRIPT_HOOKED(AppReg, OnDestroy))
        .hooked(SCRIPT_HOOKED(AppReg, Dispose));
}

}  // namespace MVC
