#pragma once

#include "tween/Tween.h"
#include "uikit/TextField.h"

// Animates a number shown in one text field (thousands separators, "0" for zero). Without a bound
// text field it keeps and animates the value without showing it.
class TextFieldChangeComp {
public:
    TextFieldChangeComp() = default;
    explicit TextFieldChangeComp(uikit::TextField* field) : bindTextField_(field) {}
    ~TextFieldChangeComp();
    TextFieldChangeComp(const TextFieldChangeComp&) = delete;
    TextFieldChangeComp& operator=(const TextFieldChangeComp&) = delete;

    // The value shown last.
    double innerValue = 0;

    uikit::TextField* bindTextField() const { return bindTextField_.get(); }
    void setBindTextField(uikit::TextField* field) { bindTextField_ = uikit::Ref<uikit::TextField>(field); }

    // Counts the shown number to value over duration seconds (the tween library's default ease); a
    // running count stops where it is first, and nothing more happens when value is shown already.
    void setValue(double value, float duration);
    void setValueNoDuration(double value);
    // Stops the running count where it is.
    void Dispose();

private:
    void show(double value);

    tween::Tween tw;
    uikit::Ref<uikit::TextField> bindTextField_;
};
