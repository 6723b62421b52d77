#pragma once

#include "uikit/Component.h"

namespace uikit {

class Root;

// A top-level panel shown on a root around one content pane.
//
// Order of the steps: show() puts the window on the root (on top of what is
// there, under the modal-wait layer) and places the modal layer under the
// topmost modal window; the first time it reaches the stage onInit() runs, then
// (every time) doShowAnimation(), whose default calls onShown() at once; an
// override animates and calls onShown() itself when done. hide() runs
// doHideAnimation(), whose default calls hideImmediately(); hideImmediately()
// takes the window off the root, the modal layer moves down to the next modal
// window (or goes), then onHide() runs. The window is not disposed by hiding.
class Window : public Component {
public:
    Window();
    ObjectType type() const override { return ObjectType::Component; }
    void dispose() override;

    Component* contentPane() const { return contentPane_.get(); }
    // Puts pane in the window (replacing the old one, which is removed, not
    // disposed) and takes its size; "closeButton" in it becomes the close button.
    void setContentPane(Component* pane);
    Object* closeButton() const { return closeButton_.get(); }
    // A click on it hides the window (animated).
    void setCloseButton(Object* button);

    bool modal() const { return modal_; }
    void setModal(bool on);
    bool bringToFrontOnClick = true;

    void show();
    void showOn(Root* root);
    void hide();
    void hideImmediately();
    bool isShowing() const { return parent() != nullptr; }
    bool isTop() const;
    void toggleStatus();
    void bringToFront();
    void centerOn(Root* root, bool restraint = false);
    // Runs onInit when it has not run yet (show does this itself).
    void init();
    bool inited() const { return inited_; }

    // A waiting sign over the window that takes its input (Config::windowModalWaiting).
    void showModalWait(int requestingCmd = 0);
    bool closeModalWait(int requestingCmd = 0);
    bool modalWaiting() const;
    Object* modalWaitPane() const { return modalWaitPane_.get(); }

    static void scriptBind(script::Binder<Window>& b);

protected:
    virtual void onInit() {}
    virtual void onShown() {}
    virtual void onHide() {}
    virtual void doShowAnimation() { onShown(); }
    virtual void doHideAnimation() { hideImmediately(); }

    void handleAddedToStage() override;
    void handleRemovedFromStage() override;
    void handleTouchBegin(EventContext& c) override;

private:
    friend class Root;
    void closeClicked(EventContext& c);

    Ref<Component> contentPane_;
    Ref<Object> closeButton_;
    Ref<Object> modalWaitPane_;
    int requestingCmd_ = 0;
    bool modal_ = false;
    bool inited_ = false;
    Ref<Root> lastRoot_;
};

}  // namespace uikit
