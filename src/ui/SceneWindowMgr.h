#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>

#include "core/ScriptBehaviour.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "ui/AppWindowBase.h"
#include "uikit/Root.h"

// The window manager of the current scene, a component of the scene object "WindowManager". It keeps
// at most one window per window class (keyed by the class's full type name), creates it on first
// use, shows it with data, hides or destroys it, and disposes all windows when the scene ends.
//
// Showing a window that is on screen already (or sits in some container) only hands it the new
// data: it is not moved, re-stacked, made modal or animated again.
class SceneWindowMgr : public ScriptBehaviour {
public:
    ENGINE_TYPE_NAME("SceneWindowMgr")

    // The windows of this scene by key; the cache disposes what it holds.
    using WindowCache = std::map<std::string, uikit::Ref<AppWindowBase>>;

    // The manager of the current scene, made with its object on first use.
    static SceneWindowMgr* instance();

    template <class T>
    T* ShowWin(std::any paramData = {}, bool model = true, bool isCenter = true) {
        T* win = obtain<T>();
        if (!win || !prepare(win, std::move(paramData))) return win;
        show(win, nullptr, model, isCenter);
        return win;
    }

    // Shows the window on another root than the main one.
    template <class T>
    T* ShowWinOn(uikit::Root* winSapceLayout, std::any paramData = {}, bool model = true,
                 bool isCenter = true) {
        T* win = obtain<T>();
        if (!win || !prepare(win, std::move(paramData))) return win;
        show(win, winSapceLayout, model, isCenter);
        return win;
    }

    // As a pop-up: placed by the toolkit beside target, or without one centred or at (x, y).
    template <class T>
    T* PopWin(std::any paramData, bool model, bool isCenter, float x, float y,
              uikit::Object* target = nullptr) {
        T* win = obtain<T>();
        if (!win || !prepare(win, std::move(paramData))) return win;
        popup(win, model, isCenter, x, y, target);
        return win;
    }

    // A plain window around a package item, cached under the item's name; none (and nothing cached)
    // when the item cannot be built.
    AppWindowBase* ShowContentPane(const std::string& packageName, const std::string& resName,
                                   std::any paramData = {}, bool model = true, bool isCenter = true);

    // With destry the window leaves the screen at once and is disposed (and uncached); without, it
    // plays its closing animation and stays cached. False when no T window is cached.
    template <class T>
    bool HideWin(bool destry = false) {
        return hide(keyOf<T>(), destry);
    }
    template <class T>
    bool DesWin() {
        return hide(keyOf<T>(), true);
    }
    // A T window is cached and shown on a root (true until its closing animation has ended).
    template <class T>
    bool IsOpen() {
        return isOpen(keyOf<T>());
    }
    template <class T>
    T* FindWin() {
        return dynamic_cast<T*>(find(keyOf<T>()));
    }

    // Cached windows that are on screen (have a parent).
    int OpenWindowNum();
    // Every cached window: with dispose, removed at once and disposed, and the cache is dropped;
    // without, the ones on screen play their closing animation and all stay cached.
    void HideAllWindow(bool dispose);
    // The cache itself; none once it has been dropped.
    WindowCache* allWin() { return winCache.get(); }

    // Removes and disposes every window and drops the cache.
    void Dispose();

    void CSAwake() override;
    void CSOnDestroy() override;

    template <class T>
    static std::string keyOf() {
        return engine::typeName<T>();
    }

private:
    template <class T>
    T* obtain() {
        static_assert(std::is_base_of_v<AppWindowBase, T>, "windows derive from AppWindowBase");
        const std::string key = keyOf<T>();
        if (AppWindowBase* cachedWin = find(key)) {
            T* win = dynamic_cast<T*>(cachedWin);
            if (!win) engine::Debug::LogError("SceneWindowMgr: the window cached as " + key + " is not one");
            return win;
        }
        T* win = uikit::create<T>();
        store(key, win);
        return win;
    }

    AppWindowBase* find(const std::string& key);
    void store(const std::string& key, AppWindowBase* win);
    // Hands the window its data; false when it already has a parent (and is left as it is).
    static bool prepare(AppWindowBase* win, std::any paramData);
    static void show(AppWindowBase* win, uikit::Root* root, bool model, bool isCenter);
    static void popup(AppWindowBase* win, bool model, bool isCenter, float x, float y, uikit::Object* target);
    bool hide(const std::string& key, bool destry);
    bool isOpen(const std::string& key);

    std::unique_ptr<WindowCache> winCache;
};
