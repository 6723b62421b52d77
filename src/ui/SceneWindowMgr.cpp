/*
 * Keeps windows by key on a scene object and shows, hides and disposes them. ShowContentPane looks
 * a window up or builds and stores it, hands it the new data, and shows it only if it is not on
 * screen yet. Lookups by key go through find, which drops dead entries, so a disposed window is
 * built anew on the next request.
 */
#include "ui/SceneWindowMgr.h"

#include <vector>

#include "engine/GameObject.h"
#include "uikit/Package.h"

SceneWindowMgr* SceneWindowMgr::instance() {
    engine::GameObject* go = engine::GameObject::Find("/WindowManager");
    if (!go) go = engine::GameObject::New("WindowManager");
    auto* mgr = go->GetComponent<SceneWindowMgr>();
    if (!mgr) mgr = go->AddComponent<SceneWindowMgr>();
    // Covers a component whose cache was not made on awake or was dropped by HideAllWindow(true).
    if (mgr && !mgr->winCache) mgr->winCache = std::make_unique<WindowCache>();
    return mgr;
}

void SceneWindowMgr::CSAwake() {
    winCache = std::make_unique<WindowCache>();
}

void SceneWindowMgr::CSOnDestroy() {
    Dispose();
}

AppWindowBase* SceneWindowMgr::find(const std::string& key) {
    if (!winCache) return nullptr;
    auto it = winCache->find(key);
    if (it == winCache->end()) return nullptr;
    AppWindowBase* win = it->second.get();
    // Disposed elsewhere: it left the cache with its disposal.
    if (!win || win->isDisposed()) {
        winCache->erase(it);
        return nullptr;
    }
    return win;
}

void SceneWindowMgr::store(const std::string& key, AppWindowBase* win) {
    if (!winCache) winCache = std::make_unique<WindowCache>();
    (*winCache)[key] = uikit::Ref<AppWindowBase>(win);
}

bool SceneWindowMgr::prepare(AppWindowBase* win, std::any paramData) {
    // The data is set first and the state read afterwards, because the window may react to it by
    // closing. A window that already has a parent gets the new data but is not shown a second
    // time.
    win->setUserData(std::move(paramData));
    return !win->isDisposed() && win->parent() == nullptr;
}

void SceneWindowMgr::show(AppWindowBase* win, uikit::Root* root, bool model, bool isCenter) {
    win->setModal(model);
    uikit::Root* on = root ? root : uikit::Root::inst();
    win->showOn(on);
    // Showing may run window code that disposes it, so the state is checked again before centring.
    if (isCenter && !win->isDisposed()) win->centerOn(on);
}

void SceneWindowMgr::popup(AppWindowBase* win, bool model, bool isCenter, float x, float y,
                           uikit::Object* target) {
    uikit::Root* root = uikit::Root::inst();
    root->showPopup(win, target);
    win->setModal(model);
    // With a target the position given by showPopup stands; centring and x, y apply only without
    // one.
    if (target || win->isDisposed()) return;
    if (isCenter)
        win->centerOn(root);
    else
        win->setXY(x, y);
}

AppWindowBase* SceneWindowMgr::ShowContentPane(const std::string& packageName, const std::string& resName,
                                               std::any paramData, bool model, bool isCenter) {
    // The cache key is resName alone, so the same name from another package finds this window too.
    AppWindowBase* win = find(resName);
    if (!win) {
        uikit::Object* made = uikit::Package::createObject(packageName, resName);
        auto* pane = dynamic_cast<uikit::Component*>(made);
        if (!pane) {
            // An object that is not a component cannot be a pane and has no owner here, so it is
            // disposed at once.
            if (made) made->dispose();
            return nullptr;
        }
        win = uikit::create<AppWindowBase>();
        win->setContentPane(pane);
        store(resName, win);
    }
    if (prepare(win, std::move(paramData))) show(win, nullptr, model, isCenter);
    return win;
}

bool SceneWindowMgr::hide(const std::string& key, bool destry) {
    AppWindowBase* win = find(key);
    if (!win) return false;
    if (destry) {
        // Leaves the cache before closing, so a lookup made during the disposal cannot return it.
        // The other branch keeps the entry, and the next ShowContentPane reuses the window.
        winCache->erase(key);
        win->hideImmediately();
        win->dispose();
    } else {
        win->hide();
    }
    return true;
}

bool SceneWindowMgr::isOpen(const std::string& key) {
    AppWindowBase* win = find(key);
    // Only a window placed directly on a root counts here, while OpenWindowNum accepts any parent.
    return win && dynamic_cast<uikit::Root*>(win->parent()) != nullptr;
}

int SceneWindowMgr::OpenWindowNum() {
    if (!winCache) return 0;
    int n = 0;
    for (auto& [key, ref] : *winCache)
        if (AppWindowBase* win = ref.get(); win && !win->isDisposed() && win->parent()) ++n;
    return n;
}

void SceneWindowMgr::HideAllWindow(bool dispose) {
    if (!winCache) return;
    // A window's disposal may reach back into the manager: work on a copy of the cache.
    std::vector<uikit::Ref<AppWindowBase>> windows;
    for (auto& [key, ref] : *winCache)
        windows.push_back(ref);
    // Dropped before the loop, so code reached from a disposal finds no cached windows; a later
    // store makes a new cache.
    if (dispose) winCache.reset();
    for (auto& ref : windows) {
        AppWindowBase* win = ref.get();
        // Closing an earlier window may have disposed this one, so each is checked at its turn.
        if (!win || win->isDisposed()) continue;
        if (win->parent()) {
            if (dispose) {
                win->hideImmediately();
                win->dispose();
            } else {
                win->hide();
            }
        } else if (dispose) {
            // Hidden windows are still cached and must be disposed too; without dispose they are
            // left as they are.
            win->dispose();
        }
    }
}

void SceneWindowMgr::Dispose() {
    HideAllWindow(true);
}
