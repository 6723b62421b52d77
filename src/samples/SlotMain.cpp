/*
 * Shows the prize wheel and turns it on a click. Start gets the "Slots" package, loading it from
 * the bundle when needed, builds the view on the UI root and connects the button to spin. The view
 * belongs to the root and not to the scene, so OnDestroy has to dispose of it.
 */
#include "samples/SlotMain.h"

#include "engine/AssetBundle.h"
#include "engine/Debug.h"
#include "tween/Shortcuts.h"
#include "tween/Tweens.h"
#include "uikit/Package.h"
#include "uikit/Root.h"

namespace {
// The package of the wheel: the bundle "ui" of the scene group "slots".
uikit::Package* slotsPackage() {
    if (uikit::Package* loaded = uikit::Package::getByName("Slots")) return loaded;
    engine::AssetBundle* bundle = engine::AssetBundle::GetLoaded("slots/ui");
    auto text = bundle ? bundle->LoadAsset<engine::TextAsset>("Slots") : nullptr;
    if (!text) {
        engine::Debug::LogError("sceneName slots package ui AB is null");
        return nullptr;
    }
    std::string error;
    uikit::Package* pkg = uikit::Package::addPackageFromBundle(text->bytes, text->name, &error);
    if (!pkg) engine::Debug::LogError("the Slots package cannot be read: " + error);
    return pkg;
}
}  // namespace

void SlotMain::Start() {
    if (!slotsPackage()) return;
    uikit::Root* root = uikit::Root::inst();
    root->setContentScaleFactor(1024, 768);
    auto* view = dynamic_cast<uikit::Component*>(uikit::Package::createObject("Slots", "interface_zhuanpan"));
    if (!view) return;
    view->setSize(root->width(), root->height());
    // setSize fits the view once; the relation makes it follow later size changes of the root.
    view->addRelation(root, uikit::RelationType::Size);
    root->addChild(view);
    mainView = view;
    // Two different children are called "n1": the wheel inside the view, and the button inside the
    // wheel.
    auto* holder = view->getChild<uikit::Component>("n1");
    uikit::Object* button = holder ? holder->getChild("n1") : nullptr;
    if (button) button->onClick.add([this] { spin(); });
}

void SlotMain::OnDestroy() {
    // The view sits on the UI root, which outlives the scene, and its click handler points here.
    if (uikit::Component* view = mainView.get()) view->dispose();
}

uikit::Object* SlotMain::wheel() const {
    auto* holder = mainView ? mainView->getChild<uikit::Component>("n1") : nullptr;
    return holder ? holder->getChild("pan") : nullptr;
}

void SlotMain::spin() {
    uikit::Object* pan = wheel();
    if (!pan) return;
    // Stops every running tween, not only the wheel's, so that an earlier spin cannot pull against
    // the new one.
    tween::killAll();
    // The targets are absolute angles, so each spin starts from 0. It ends at 3600, ten full
    // turns, which looks the same as 0 and makes the final reset invisible.
    pan->setRotation(0);
    uikit::Ref<uikit::Object> ref(pan);
    tween::sequence()
        .append(tween::rotate(*pan, 720, 3).setEase(tween::Ease::InQuart))
        .append(tween::rotate(*pan, 3590, 10).setEase(tween::Ease::OutQuad))
        .append(tween::rotate(*pan, 3600, 5).setEase(tween::Ease::OutQuad))
        .appendCallback([ref] {
            if (uikit::Object* p = ref.get()) p->setRotation(0);
        });
}
