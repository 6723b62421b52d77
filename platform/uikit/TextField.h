#pragma once

#include <string>

#include "uikit/Object.h"

namespace uikit {

struct TextFormat {
    std::string font;
    float size = 12;
    Color color{0, 0, 0, 1};
    AlignType align = AlignType::Left;
    VertAlignType verticalAlign = VertAlignType::Top;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    float leading = 3;        // extra space between lines
    float letterSpacing = 0;  // extra space after each character
    bool operator==(const TextFormat&) const = default;
};

// Plain text. Nothing is drawn; the text is measured with fixed metrics so that
// sizes are exact: each character advances size / 2 (a character outside ASCII:
// size) plus the letter spacing, a line is `size` high, lines are `leading` apart.
class TextField : public Object {
public:
    TextField();
    ObjectType type() const override { return ObjectType::Text; }

    const std::string& text() const { return text_; }
    virtual void setText(std::string text);
    const TextFormat& textFormat() const { return format_; }
    void setTextFormat(const TextFormat& f);
    Color color() const { return format_.color; }
    void setColor(Color c) { format_.color = c; }
    float fontSize() const { return format_.size; }
    void setFontSize(float s);
    AutoSizeType autoSize() const { return autoSize_; }
    void setAutoSize(AutoSizeType a);
    bool singleLine() const { return singleLine_; }
    void setSingleLine(bool on);

    // The measured size of the text as shown (for rich text: without its markup).
    float textWidth() const { return textWidth_; }
    float textHeight() const { return textHeight_; }
    // The text without markup (plain text: the text itself).
    virtual std::string parsedText() const { return text_; }

    static void scriptBind(script::Binder<TextField>& b);

protected:
    void setupBeforeAdd(const pugi::xml_node& entry) override;
    void handleSizeChanged() override;
    void measure();

    std::string text_;
    TextFormat format_;
    AutoSizeType autoSize_ = AutoSizeType::None;
    bool singleLine_ = false;
    float textWidth_ = 0, textHeight_ = 0;
    bool measuring_ = false;
};

}  // namespace uikit
