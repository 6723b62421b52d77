#pragma once

#include <string>

#include "uikit/Label.h"

namespace uikit {

class Controller;

// A pressable label. Its own controller "button" (when the item has one) shows
// the state: pages "up", "down", "over", "selectedOver", "disabled",
// "selectedDisabled". Modes: Common (click only), Check (a click toggles
// selected), Radio (a click selects). A click plays the button's sound (its own,
// else Config::buttonSound), selects the related page of a controller of the
// parent when one is set, then runs the click handlers; onChanged follows a
// change of selected made by a click (not one made by setSelected).
class Button : public Label {
public:
    static constexpr const char* kUp = "up";
    static constexpr const char* kDown = "down";
    static constexpr const char* kOver = "over";
    static constexpr const char* kSelectedOver = "selectedOver";
    static constexpr const char* kDisabled = "disabled";
    static constexpr const char* kSelectedDisabled = "selectedDisabled";

    ~Button() override;
    ObjectType type() const override { return ObjectType::Button; }
    void dispose() override;

    ButtonMode mode() const { return mode_; }
    void setMode(ButtonMode m);
    bool selected() const { return selected_; }
    void setSelected(bool on);
    void setTitle(std::string t) override;
    void setIcon(std::string url) override;
    const std::string& selectedTitle() const { return selectedTitle_; }
    void setSelectedTitle(std::string t);
    const std::string& selectedIcon() const { return selectedIcon_; }
    void setSelectedIcon(std::string url);
    // A click selects `page` of `controller`; the button is selected while it is on that page.
    void setRelatedController(Controller* controller, int page);
    Controller* relatedController() const;
    int relatedPage() const { return relatedPage_; }
    const std::string& sound() const { return sound_; }
    void setSound(std::string url) { sound_ = std::move(url), soundSet_ = true; }
    float soundVolumeScale() const { return soundVolume_; }
    void setSoundVolumeScale(float v) { soundVolume_ = v; }
    bool changeStateOnClick = true;
    void setGrayed(bool v) override;
    void setEnabled(bool v) override;
    bool isDown() const { return down_; }
    // The page the state controller shows.
    std::string state() const;

    EventListener onChanged{this, "onChanged"};

    static void scriptBind(script::Binder<Button>& b);

protected:
    void constructExtension(const pugi::xml_node& item) override;
    void setupAfterAdd(const pugi::xml_node& entry) override;
    void handleTouchBegin(EventContext& c) override;
    void handleTouchEnd(EventContext& c) override;
    void handleClick(EventContext& c) override;

private:
    void updateState();
    void relatedChanged(EventContext& c);
    void unbindRelated();

    ButtonMode mode_ = ButtonMode::Common;
    bool selected_ = false;
    bool down_ = false;
    std::string selectedTitle_, selectedIcon_;
    Controller* buttonController_ = nullptr;
    Controller* related_ = nullptr;
    Ref<Component> relatedOwner_;
    int relatedPage_ = -1;
    std::string sound_;
    bool soundSet_ = false;
    float soundVolume_ = 1;
};

}  // namespace uikit
