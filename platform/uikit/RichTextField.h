#pragma once

#include "uikit/TextField.h"

namespace uikit {

// Text with markup: tags in angle or square brackets (<b>..</b>, [color=#ff0000]..[/color],
// <br/>) are kept in text() and left out of parsedText() and the measure; a
// carriage return or "<br>" breaks the line.
class RichTextField : public TextField {
public:
    ObjectType type() const override { return ObjectType::RichText; }
    std::string parsedText() const override;

    static void scriptBind(script::Binder<RichTextField>& b);
};

}  // namespace uikit
