/*
 * Keeps a single background layer for the UI root and adds the built-in packages that it and the
 * loading screens are made from. Inst() builds the layer on first use; show and hide then attach
 * and detach the background without destroying it. Dispose or an engine reset frees the layer, and
 * the next Inst() builds a new one.
 */
#include "assets/GameLoadingLayout.h"

#include <memory>

#include "core/PathUtil.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "uikit/Component.h"
#include "uikit/Package.h"
#include "uikit/Root.h"
#include "uikit/Transition.h"

namespace {

const std::string kBackground = "loagbg";

// The reset hook is added once, on the first call from anywhere, exists() included.
std::unique_ptr<GameLoadingLayout>& instance() {
    static std::unique_ptr<GameLoadingLayout> inst;
    static const bool hooked = [] {
        // A new run drops the toolkit's objects; a layer kept over it would hold a dead transition.
        engine::Engine::addFrameHook(
            engine::FramePhase::OnReset, [] { inst.reset(); }, 50);
        return true;
    }();
    (void)hooked;
    return inst;
}

}  // namespace

// For example "ui/loading" becomes "builtin/ui/loading" below the data path.
std::string GameLoadingLayout::builtinPath(const std::string& resourcePath) {
    return PathUtil::Combine(engine::Application::dataPath(), "builtin/" + resourcePath);
}

// Looks for a loaded package first, so repeated calls do not add it twice.
uikit::Package* GameLoadingLayout::builtinPackage(const std::string& name, const std::string& resourcePath) {
    if (uikit::Package* loaded = uikit::Package::getByName(name)) return loaded;
    std::string error;
    uikit::Package* added = uikit::Package::addPackage(builtinPath(resourcePath), &error);
    if (!added)
        engine::Debug::LogError("the built-in package " + resourcePath + " cannot be added: " + error);
    return added;
}

GameLoadingLayout& GameLoadingLayout::Inst() {
    std::unique_ptr<GameLoadingLayout>& inst = instance();
    if (inst) return *inst;
    inst = std::make_unique<GameLoadingLayout>();
    GameLoadingLayout& layer = *inst;
    layer.loading_package = builtinPackage(LOADING_PACKAGE, LOADING_PATH);
    // The layer keeps no reference to this package; it is added here so that it can later be found
    // by name.
    builtinPackage(ALERT_PACKAGE, ALERT_PATH);
    if (uikit::Package* pkg = layer.loading_package.get()) {
        uikit::Object* made = pkg->createObject(kBackground);
        if (auto* bg = dynamic_cast<uikit::Component*>(made)) {
            // The background is made but not yet on the root; show() puts it there.
            layer.loadingBg = bg;
            layer.hideT = bg->getTransition("hide");
        } else if (made) {
            made->dispose();
        }
    }
    return layer;
}

bool GameLoadingLayout::exists() {
    return instance() != nullptr;
}

void GameLoadingLayout::show() {
    uikit::Component* bg = loadingBg.get();
    if (!bg) return;
    if (hideT && hideT->playing()) {
        // Shown again while it fades out (a logout as the lobby appears): it stays, opaque.
        hideT->stop(false, false);
        bg->setAlpha(1);
    }
    uikit::Root* root = uikit::Root::inst();
    root->addChildAt(bg, 0);
    bg->setSize(root->width(), root->height());
    // show() may run many times on the same background, so the relation is added only when it is
    // missing.
    if (!bg->hasRelation(root, uikit::RelationType::Size)) bg->addRelation(root, uikit::RelationType::Size);
}

void GameLoadingLayout::layoutToBottom() {
    uikit::Component* bg = loadingBg.get();
    uikit::Root* root = uikit::Root::inst();
    // A hidden background has no place among the root's children, so only an attached one is
    // moved.
    if (bg && bg->parent() == root) root->setChildIndex(bg, 0);
}

void GameLoadingLayout::hide() {
    if (uikit::Component* bg = loadingBg.get()) bg->removeFromParent();
}

void GameLoadingLayout::Dispose() {
    if (uikit::Component* bg = loadingBg.get()) bg->dispose();
    loadingBg.reset();
    // The transition belongs to the background disposed above, so the pointer must not outlive it.
    hideT = nullptr;
    loading_package.reset();
    // Last: this frees the layer itself.
    if (instance().get() == this) instance().reset();
}
