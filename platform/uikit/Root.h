#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "uikit/Component.h"

namespace uikit {

class Graph;
class Window;

// A sound the stage was asked to play (nothing plays; the last is kept).
struct PlayedSound {
    std::string url;   // as normalised: "ui://" + package id + item id
    std::string name;  // the sound item's name
    float volume = 1;  // volume scale times the stage's sound volume
    float duration = 0;
};

// The stage: the root of every shown UI, with its design size, the windows on
// it, the modal layer under the topmost modal window, the global modal-wait
// layer, the pop-ups, the stage's one-shot sound and simulated input.
//
// Size: the root's size is the screen size divided by the content scale; with
// the default design size 1366 x 768 matched to the height, a 1366 x 768
// screen gives a root of 1366 x 768, a 2732 x 1536 one the same at scale 2 and
// a 1280 x 768 one a root of 1280 x 768.
class Root : public Component {
public:
    // The main root, made on first use.
    static Root* inst();
    // Another root (ShowWinOn); it is a stage of its own.
    Root();
    ~Root() override;
    void dispose() override;

    // --- size ---
    void setContentScaleFactor(int designWidth, int designHeight,
                               ScreenMatchMode mode = ScreenMatchMode::MatchHeight);
    // The device screen, in pixels (the root is resized to match).
    void setScreenSize(float width, float height);
    float screenWidth() const { return screenW_; }
    float screenHeight() const { return screenH_; }
    float contentScaleFactor() const { return scaleX(); }

    // --- windows ---
    void showWindow(Window* win);
    void hideWindow(Window* win);  // animated (the window's hide)
    void hideWindowImmediately(Window* win);
    void bringToFront(Window* win);
    Window* getTopWindow() const;
    void closeAllWindows();
    void closeAllExceptModals();
    bool hasModalWindow() const;
    Graph* modalLayer();
    void adjustModalLayer();

    // --- modal wait ---
    // A layer over everything that takes all input (Config::globalModalWaiting).
    void showModalWait();
    void closeModalWait();
    bool modalWaiting() const;
    Object* modalWaitPane() const { return modalWaitPane_.get(); }

    // --- pop-ups ---
    // Shows obj as a pop-up: under target (above it when there is no room
    // below, or as dir says), or, without a target, at the last pointer
    // position; kept inside the root. A press outside it closes it (a window
    // by its hide, anything else by removal). Pop-ups beside a pop-up stay.
    void showPopup(Object* popup, Object* target = nullptr, PopupDirection dir = PopupDirection::Auto);
    void togglePopup(Object* popup, Object* target = nullptr, PopupDirection dir = PopupDirection::Auto);
    void hidePopup(Object* popup = nullptr);  // none: every pop-up
    bool hasAnyPopup() const;
    bool isPopupShowing(const Object* popup) const;
    Vec2 getPopupPosition(Object* popup, Object* target, PopupDirection dir) const;

    // --- sound ---
    float soundVolume() const { return soundVolume_; }
    void setSoundVolume(float v) { soundVolume_ = v; }
    bool soundEnabled() const { return soundEnabled_; }
    void setSoundEnabled(bool on) { soundEnabled_ = on; }
    // Plays a package sound once; false (and nothing recorded) when the URL is
    // no sound item or sound is off.
    bool playOneShotSound(const std::string& url, float volumeScale = 1);
    void stopOneShotSound() { ++stopCount_; }
    const std::optional<PlayedSound>& lastPlayedSound() const { return lastSound_; }
    int playedSoundCount() const { return playedCount_; }
    int stopSoundCount() const { return stopCount_; }
    // The engine object of the stage (audio sources live on it); made on first use, kept across scenes.
    engine::GameObject* stageObject();

    // --- simulated input ---
    // A press and release on obj (at its middle), delivered as a player's would
    // be: nothing when obj is not on stage, hidden, untouchable or disabled
    // (itself or a parent), under the modal layer or modal wait, or when the
    // root takes no input. Answers whether the click was delivered.
    bool click(Object* obj);
    // Hit-tests a root point for the topmost touchable visible object and clicks it.
    Object* clickAt(float x, float y);
    bool press(Object* obj);
    Object* pressAt(float x, float y);
    // Ends the press: touch end, then the click unless it was cancelled; answers
    // whether the click was delivered.
    bool release();
    // Press, hold for `seconds` of engine frames, release.
    bool longPress(Object* obj, float seconds);
    // The press in progress will not end in a click (long presses do this).
    void cancelClick() { clickCancelled_ = true; }
    bool isPressing() const { return pressed_.get() != nullptr; }
    Object* pressedObject() const { return pressed_.get(); }
    Vec2 lastPointerPosition() const { return pointer_; }
    // Where the press and release go; none under a modal layer and the like.
    Object* objectUnderPoint(float x, float y);
    bool canReceiveInput(const Object* obj) const;

    // Fired on the root for every press and release anywhere (after the objects').
    EventListener onTouchBeginCapture{this, "onTouchBeginCapture"};
    EventListener onTouchEndCapture{this, "onTouchEndCapture"};

    static void scriptBind(script::Binder<Root>& b);

protected:
    void handleSizeChanged() override;

private:
    friend class Window;
    friend class detail::Runtime;
    static void dropMain();
    void resize();
    void checkPopups(Object* hit);
    void closePopup(Object* popup);
    void deliverPress(Object* target, Vec2 point);
    void keepOnTop();
    enum class Pointer { Begin, End, Click };
    void bubble(Object* target, Pointer kind, EventContext& ctx);

    int designW_ = 1366, designH_ = 768;
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchHeight;
    float screenW_ = 1366, screenH_ = 768;
    Ref<Graph> modalLayer_;
    Ref<Object> modalWaitPane_;
    std::vector<Ref<Object>> popups_;
    std::vector<Ref<Object>> popupTargets_;
    float soundVolume_ = 1;
    bool soundEnabled_ = true;
    std::optional<PlayedSound> lastSound_;
    int playedCount_ = 0;
    int stopCount_ = 0;
    engine::Ref<engine::GameObject> stageObject_;
    Ref<Object> pressed_;
    Vec2 pointer_{0, 0};
    bool clickCancelled_ = false;
    bool adjusting_ = false;
};

}  // namespace uikit
