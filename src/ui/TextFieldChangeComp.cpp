/*
 * Drives a text field from a tween: each step stores the value in innerValue and writes it as
 * text.
 */
#include "ui/TextFieldChangeComp.h"

#include "core/NumberUtil.h"
#include "tween/Tweens.h"

// The tween's callbacks capture this object, so the tween must be killed before it goes.
TextFieldChangeComp::~TextFieldChangeComp() {
    Dispose();
}

void TextFieldChangeComp::show(double value) {
    innerValue = value;
    if (uikit::TextField* field = bindTextField_.get()) field->setText(NumberUtil::NumberToStringP(value));
}

void TextFieldChangeComp::setValueNoDuration(double value) {
    Dispose();
    show(value);
}

void TextFieldChangeComp::setValue(double value, float duration) {
    Dispose();
    if (innerValue == value) return;
    tw = tween::to<double>([this] { return innerValue; }, [this](double v) { show(v); }, value, duration,
                           this);
}

void TextFieldChangeComp::Dispose() {
    if (tw) tw.kill();
    tw = tween::Tween();
}
