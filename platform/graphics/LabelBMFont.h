#pragma once
// A text drawn in a bitmap font (".fnt" with its page images). The label's
// content size is the laid-out text (see TextLayout.h); its colour and
// displayed opacity tint every glyph.
//
// The image offset says where the font's image lies inside its page
// textures: glyph rectangles of the file are moved by it.
#include <map>
#include <memory>
#include <string>

#include "platform/graphics/BitmapFont.h"
#include "platform/graphics/Node.h"
#include "platform/graphics/TextLayout.h"

namespace engine {

class Texture2D;

class LabelBMFont : public Node {
public:
    static constexpr float automaticWidth = -1;

    // Null, with a log line, when the font file or one of its page images is
    // missing or malformed.
    static LabelBMFont* create(const std::string& text, const std::string& fontFile,
                               float width = automaticWidth, TextAlignment alignment = TextAlignment::left,
                               const Point& imageOffset = Point());
    bool initWithString(const std::string& text, const std::string& fontFile, float width,
                        TextAlignment alignment, const Point& imageOffset);
    ~LabelBMFont() override;

    // UTF-8.
    void setString(const std::string& text);
    const std::string& getString() const { return text; }
    void setAlignment(TextAlignment value);
    TextAlignment getAlignment() const { return alignment; }
    // A width of 0 or less lets every line be as long as its text.
    void setWidth(float value);
    float getWidth() const { return width; }
    // Extra points between neighbouring glyphs of a line (may be negative).
    void setTracking(float value);
    float getTracking() const { return tracking; }

    const TextLayout& getLayout() const { return layout; }
    const BitmapFont& getFont() const { return *font; }

    void draw() override;

protected:
    LabelBMFont();

private:
    void updateLayout();

    std::shared_ptr<const BitmapFont> font;
    std::map<int, Texture2D*> pages;  // retained
    std::string text;
    float width = automaticWidth;
    TextAlignment alignment = TextAlignment::left;
    float tracking = 0;
    Point imageOffset;
    TextLayout layout;
};

}  // namespace engine
