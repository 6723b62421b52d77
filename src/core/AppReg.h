#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/AbsractMediator.h"
#include "core/AbsractProxy.h"
#include "core/MvcFacade.h"
#include "core/Singleton.h"
#include "core/UpdateListener.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "script/Hotfix.h"

namespace script {
template <class T>
class Binder;
}

namespace MVC {

// The registry every part of the client talks through: proxies and mediators made by type and
// kept under their type's full name, commands, and the two per-frame listener lists.
class AppReg : public Singleton<AppReg> {
    HOTFIX_CLASS(AppReg, "MVC.AppReg", ctor, init, RegisterCommand, RemoveCommand, ToString, CSUpdate,
                 CSLateUpdate, OnDestroy, Dispose);

public:
    ENGINE_TYPE_NAME("MVC.AppReg")

    AppReg();

    // Listeners called once per frame from the update and from the late update.
    std::unique_ptr<UpdateListener> onUpdate;
    std::unique_ptr<UpdateListener> onLateUpdate;

    // Empties the name list and makes the listener lists that are missing (listeners added
    // before are kept).
    void init();

    // The program-wide facade.
    mvc::Facade& facade() const { return mvc::Facade::Instance(); }

    // Sends a notification through the registry; nothing once the registry is gone.
    static void Notify(const std::string& name, std::any body = {}) {
        if (AppReg* reg = Instance()) reg->facade().SendNotification(name, std::move(body));
    }

    // The registry key of T: its full type name ("LocalDB.UserTempProxy", "UserProxy").
    template <class T>
    static const std::string& keyOf() {
        static const std::string key = engine::typeName<T>();
        return key;
    }

    // The registered T; made with (key) or (key, data) and registered when there is none yet (an
    // existing one is answered as it is and data is ignored).
    template <class T>
    T* RegisterProxy(std::any data = {}) {
        static_assert(std::is_base_of_v<mvc::Proxy, T>, "a proxy derives from AbsractProxy");
        const std::string& key = keyOf<T>();
        if (facade().HasProxy(key)) return RetrieveProxy<T>();
        std::shared_ptr<T> proxy = make<T>(key, std::move(data));
        facade().RegisterProxy(proxy);
        mvcNameList.push_back(key);
        remember<T>(key, proxy.get(), static_cast<mvc::Proxy*>(proxy.get()));
        return proxy.get();
    }
    template <class T>
    T* RetrieveProxy() const {
        return dynamic_cast<T*>(facade().RetrieveProxy(keyOf<T>()));
    }
    // Takes T out (its OnRemove runs) and hands it over, or none; Dispose is not called.
    template <class T>
    std::shared_ptr<T> RemoveProxy() {
        std::shared_ptr<mvc::Proxy> removed = facade().RemoveProxy(keyOf<T>());
        if (removed) forget(keyOf<T>());
        return std::dynamic_pointer_cast<T>(removed);
    }

    template <class T>
    T* RegisterMediator(std::any view = {}) {
        static_assert(std::is_base_of_v<mvc::Mediator, T>, "a mediator derives from AbsractMediator");
        const std::string& key = keyOf<T>();
        if (facade().HasMediator(key)) return RetrieveMediator<T>();
        std::shared_ptr<T> mediator = make<T>(key, std::move(view));
        facade().RegisterMediator(mediator);
        mvcNameList.push_back(key);
        remember<T>(key, mediator.get(), static_cast<mvc::Mediator*>(mediator.get()));
        return mediator.get();
    }
    template <class T>
    T* RetrieveMediator() const {
        return dynamic_cast<T*>(facade().RetrieveMediator(keyOf<T>()));
    }
    template <class T>
    std::shared_ptr<T> RemoveMediator() {
        std::shared_ptr<mvc::Mediator> removed = facade().RemoveMediator(keyOf<T>());
        if (removed) forget(keyOf<T>());
        return std::dynamic_pointer_cast<T>(removed);
    }

    // The proxy or mediator registered under `key` as exactly a T, for code that only declares T
    // (a class of a higher layer, reached by its registry key); none when there is none, when it
    // has been removed, or when it was registered as another type.
    template <class T>
    T* FindProxy(const std::string& key) const {
        return static_cast<T*>(
            typed(key, &typeTag<T>, static_cast<const void*>(facade().RetrieveProxy(key))));
    }
    template <class T>
    T* FindMediator(const std::string& key) const {
        return static_cast<T*>(
            typed(key, &typeTag<T>, static_cast<const void*>(facade().RetrieveMediator(key))));
    }

    // Binds a command type to a notification name ("common:" + cmd goes on the name list).
    void RegisterCommand(const std::string& cmd, mvc::CommandFactory typeObj);
    template <class C>
    void RegisterCommand(const std::string& cmd) {
        RegisterCommand(cmd, mvc::commandOf<C>());
    }
    void RemoveCommand(const std::string& cmd);

    // The keys registered through this registry, in order (nothing reads them).
    std::vector<std::string>& MvcNameList() { return mvcNameList; }

    std::string ToString() const;

    void CSUpdate() override;
    void CSLateUpdate() override;
    void OnDestroy() override;
    virtual void Dispose();
    static void scriptBind(script::Binder<AppReg>& b);

private:
    template <class T>
    static std::shared_ptr<T> make(const std::string& key, std::any arg) {
        static_assert(std::is_constructible_v<T, std::string>, "the registry makes T from its name");
        if (!arg.has_value()) return std::make_shared<T>(key);
        if constexpr (std::is_constructible_v<T, std::string, std::any>) {
            return std::make_shared<T>(key, std::move(arg));
        } else {
            engine::Debug::LogError(key + " takes no data or view; made without it");
            return std::make_shared<T>(key);
        }
    }
    void forget(const std::string& key);

    // One address per type, complete or not: what FindProxy and FindMediator compare.
    template <class T>
    static inline const char typeTag = 0;
    struct Typed {
        const char* tag;
        const void* entry;  // the facade's object, to tell a later registration under the key
        void* self;         // the same object as the registered type
    };
    template <class T>
    void remember(const std::string& key, T* self, const void* entry) {
        typed_[key] = Typed{&typeTag<T>, entry, self};
    }
    void* typed(const std::string& key, const char* tag, const void* entry) const;

    std::vector<std::string> mvcNameList;
    std::map<std::string, Typed, std::less<>> typed_;
};

}  // namespace MVC
