/*
 * Applies a player's typing to a text field: the text is cut to the limit, compared with what is
 * there, stored, and then announced through onChanged. Handlers therefore read the new text from
 * the field.
 */
#include "uikit/InputField.h"

#include "uikit/ScriptValues.h"
#include "uikit/XmlUtil.h"

namespace uikit {

void InputField::typeText(std::string text) {
    if (!editable_) return;
    if (maxLength_ > 0) {
        int count = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            // UTF-8 continuation bytes are not counted, so the limit is in code points and a cut
            // falls between them. With a limit of 2, "aéb" is cut at byte 3 and leaves "aé".
            if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
            if (++count > maxLength_) {
                text.resize(i);
                break;
            }
        }
    }
    // Compared after the cut, so typing beyond a full field fires nothing.
    if (text == this->text()) return;
    setText(std::move(text));
    onChanged.call();
}

void InputField::submit() {
    onSubmit.call();
}

void InputField::setupBeforeAdd(const pugi::xml_node& e) {
    using namespace detail;
    TextField::setupBeforeAdd(e);
    prompt_ = attrStr(e, "prompt");
    maxLength_ = attrInt(e, "maxLength", 0);
    password_ = attrBool(e, "password", false);
    editable_ = attrBool(e, "editable", true);
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::InputField);

void InputField::scriptBind(script::Binder<InputField>& b) {
    b.name("uikit.InputField")
        .base<TextField>()
        .function("create", [] { return create<InputField>(); })
        .property("promptText", &InputField::promptText, &InputField::setPromptText)
        .property("maxLength", &InputField::maxLength, &InputField::setMaxLength)
        .property("password", &InputField::password, &InputField::setPassword)
        .property("editable", &InputField::editable, &InputField::setEditable)
        .property("onChanged", [](InputField& f) { return &f.onChanged; })
        .property("onSubmit", [](InputField& f) { return &f.onSubmit; });
}

}  // namespace uikit
