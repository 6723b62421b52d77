#pragma once

#include <string>

#include "uikit/TextField.h"

namespace uikit {

// An editable text field. Typing is simulated with typeText (as a player's
// keyboard would deliver it: cut to maxLength, then onChanged); setText from
// code fires nothing.
class InputField : public TextField {
public:
    ObjectType type() const override { return ObjectType::Input; }

    const std::string& promptText() const { return prompt_; }
    void setPromptText(std::string p) { prompt_ = std::move(p); }
    int maxLength() const { return maxLength_; }  // 0: no limit (in characters)
    void setMaxLength(int n) { maxLength_ = n < 0 ? 0 : n; }
    bool password() const { return password_; }
    void setPassword(bool on) { password_ = on; }
    bool editable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }

    // Replaces the text as typed by the player.
    void typeText(std::string text);
    // The player confirms the input.
    void submit();

    EventListener onChanged{this, "onChanged"};
    EventListener onSubmit{this, "onSubmit"};

    static void scriptBind(script::Binder<InputField>& b);

protected:
    void setupBeforeAdd(const pugi::xml_node& entry) override;

private:
    std::string prompt_;
    int maxLength_ = 0;
    bool password_ = false;
    bool editable_ = true;
};

}  // namespace uikit
