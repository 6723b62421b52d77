/*
 * Runs a panel's life on a Root: showing and hiding are handed to the root, and the stage handlers
 * react to the result by updating the modal layer and calling the overridable hooks. The content
 * pane sits at child index 0 and gives the window its size, while a waiting pane can be added over
 * it. Calls that need the root find it by casting parent(), so they do nothing special while the
 * window is elsewhere.
 */
#include "uikit/Window.h"

#include <cmath>

#include "uikit/Config.h"
#include "uikit/Graph.h"
#include "uikit/Package.h"
#include "uikit/Root.h"
#include "uikit/ScriptValues.h"

namespace uikit {

Window::Window() = default;

void Window::dispose() {
    if (isDisposed()) return;
    // A wait pane that was created but is now detached has no parent that could dispose it, so the
    // window does it here.
    if (modalWaitPane_ && !modalWaitPane_->parent()) modalWaitPane_->dispose();
    // The handler is bound to this window, and the button may outlive it, so the binding must go
    // before the window does.
    if (closeButton_) closeButton_->onClick.remove({this, &Window::closeClicked});
    Component::dispose();
}

void Window::setContentPane(Component* pane) {
    if (contentPane_.get() == pane) return;
    if (Component* old = contentPane_.get()) removeChild(old);
    contentPane_ = Ref<Component>(pane);
    if (!pane) return;
    addChildAt(pane, 0);
    pane->setXY(0, 0);
    setSize(pane->width(), pane->height());
    if (!closeButton_) {
        // A direct child of the pane wins; the one inside its "frame" component is only the
        // fallback.
        Object* b = pane->getChild("closeButton");
        if (!b)
            if (auto* frame = pane->getChild<Component>("frame")) b = frame->getChild("closeButton");
        if (b) setCloseButton(b);
    }
}

void Window::setCloseButton(Object* button) {
    // The old button is unhooked first, so it can no longer hide this window; passing null just
    // leaves the window without one.
    if (closeButton_) closeButton_->onClick.remove({this, &Window::closeClicked});
    closeButton_ = Ref<Object>(button);
    if (button) button->onClick.add({this, &Window::closeClicked});
}

void Window::closeClicked(EventContext&) {
    hide();
}

void Window::setModal(bool on) {
    modal_ = on;
    // Off the root only the flag changes; handleAddedToStage adjusts the layer when the window
    // arrives there.
    if (auto* r = dynamic_cast<Root*>(parent())) r->adjustModalLayer();
}

void Window::show() {
    Root::inst()->showWindow(this);
}

void Window::showOn(Root* root) {
    (root ? root : Root::inst())->showWindow(this);
}

void Window::hide() {
    if (isShowing()) doHideAnimation();
}

void Window::hideImmediately() {
    if (auto* r = dynamic_cast<Root*>(parent()))
        r->hideWindowImmediately(this);
    else
        removeFromParent();
}

bool Window::isTop() const {
    auto* r = dynamic_cast<Root*>(parent());
    return r && r->getTopWindow() == this;
}

void Window::toggleStatus() {
    // The test is for being on top, not for being shown: a window covered by another one goes
    // through show instead of being hidden.
    if (isTop())
        hide();
    else
        show();
}

void Window::bringToFront() {
    if (auto* r = dynamic_cast<Root*>(parent())) r->bringToFront(this);
}

void Window::centerOn(Root* root, bool restraint) {
    if (!root) root = Root::inst();
    // Rounding down keeps the position whole: a root 1001 wide and a window 400 wide give 300.5,
    // so x becomes 300.
    setXY(std::floor((root->width() - width()) / 2), std::floor((root->height() - height()) / 2));
    if (restraint) {
        addRelation(root, RelationType::CenterCenter);
        addRelation(root, RelationType::MiddleMiddle);
    }
}

void Window::init() {
    if (inited_) return;
    // Set before the hook runs, so an onInit that calls init or show does not run itself again.
    inited_ = true;
    onInit();
}

void Window::handleAddedToStage() {
    Component::handleAddedToStage();
    // Remembered because parent() may no longer give the root by the time the removal is handled.
    lastRoot_ = Ref<Root>(dynamic_cast<Root*>(parent()));
    if (Root* r = lastRoot_.get()) r->adjustModalLayer();
    init();
    // onInit may have hidden or disposed the window, so its state is checked again before
    // animating.
    if (isShowing() && onStage() && !isDisposed()) doShowAnimation();
}

void Window::handleRemovedFromStage() {
    Component::handleRemovedFromStage();
    if (Root* r = lastRoot_.get()) r->adjustModalLayer();
    // Cleared before onHide, so a hook that shows the window again keeps the root stored by that
    // new showing.
    lastRoot_.reset();
    onHide();
}

void Window::handleTouchBegin(EventContext&) {
    if (bringToFrontOnClick && isShowing()) bringToFront();
}

void Window::showModalWait(int requestingCmd) {
    // Zero means no particular command and keeps the stored one: after showModalWait(5) and
    // showModalWait(), closeModalWait(3) returns false, while closeModalWait(5) or
    // closeModalWait(0) closes.
    if (requestingCmd != 0) requestingCmd_ = requestingCmd;
    if (!modalWaitPane_) {
        Object* pane = Config::windowModalWaiting.empty()
                           ? nullptr
                           : Package::createObjectFromURL(Config::windowModalWaiting);
        // With no URL set, or when creation from it gives null, a plain Graph stands in, so the
        // pane below is not null.
        if (!pane) pane = create<Graph>();
        pane->setName("ModalWaitPane");
        modalWaitPane_ = Ref<Object>(pane);
    }
    Object* pane = modalWaitPane_.get();
    pane->setXY(0, 0);
    // The pane is reused between calls, so its size is taken from the window each time.
    pane->setSize(width(), height());
    addChild(pane);
}

bool Window::closeModalWait(int requestingCmd) {
    // A mismatched command leaves the pane and the stored command untouched; otherwise the result
    // is true even if no pane was up.
    if (requestingCmd != 0 && requestingCmd_ != requestingCmd) return false;
    requestingCmd_ = 0;
    if (Object* pane = modalWaitPane_.get(); pane && pane->parent() == this) removeChild(pane);
    return true;
}

bool Window::modalWaiting() const {
    return modalWaitPane_ && modalWaitPane_->parent() == this;
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::Window);

void Window::scriptBind(script::Binder<Window>& b) {
    using detail::ScriptOptional;
    b.name("uikit.Window")
        .base<Component>()
        .function("create", [] { return create<Window>(); })
        .property("contentPane", &Window::contentPane, &Window::setContentPane)
        .property("closeButton", &Window::closeButton, &Window::setCloseButton)
        .property("modal", &Window::modal, &Window::setModal)
        .field("bringToFrontOnClick", &Window::bringToFrontOnClick)
        .method("show", &Window::show)
        .method("showOn", &Window::showOn)
        .method("hide", &Window::hide)
        .method("hideImmediately", &Window::hideImmediately)
        .method("isShowing", &Window::isShowing)
        .method("isTop", &Window::isTop)
        .method("toggleStatus", &Window::toggleStatus)
        .method("bringToFront", &Window::bringToFront)
        .method("centerOn",
                [](Window& w, Root* root, ScriptOptional<bool> restraint) {
                    w.centerOn(root, restraint.valueOr(false));
                })
        .method("init", &Window::init)
        .property("inited", &Window::inited)
        .method("showModalWait", [](Window& w, ScriptOptional<int> cmd) { w.showModalWait(cmd.valueOr(0)); })
        .method("closeModalWait",
                [](Window& w, ScriptOptional<int> cmd) { return w.closeModalWait(cmd.valueOr(0)); })
        .property("modalWaiting", &Window::modalWaiting);
}

}  // namespace uikit
