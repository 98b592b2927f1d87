#include "platform/graphics/LabelBMFont.h"

#include "platform/base/Log.h"

namespace engine {

LabelBMFont::LabelBMFont() { setAnchorPoint(Point(0.5f, 0.5f)); }

LabelBMFont::~LabelBMFont() = default;

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fontFile, float width,
                                 TextAlignment alignment, const Point& imageOffset) {
    LabelBMFont* label = new LabelBMFont();
    if (!label->initWithString(text, fontFile, width, alignment, imageOffset)) {
        delete label;
        return nullptr;
    }
    return autoreleased(label);
}

bool LabelBMFont::initWithString(const std::string& value, const std::string& fontFile, float labelWidth,
                                 TextAlignment textAlignment, const Point& offset) {
    if (!Node::init()) return false;
    font = loadBitmapFont(fontFile);
    if (!font) {
        writeLogLine("LabelBMFont: no label without the font " + fontFile);
        return false;
    }
    text = value;
    width = labelWidth;
    alignment = textAlignment;
    imageOffset = offset;
    updateLayout();
    return true;
}

void LabelBMFont::setString(const std::string& value) {
    if (value == text) return;
    text = value;
    updateLayout();
}

void LabelBMFont::setAlignment(TextAlignment value) {
    if (value == alignment) return;
    alignment = value;
    updateLayout();
}

void LabelBMFont::setWidth(float value) {
    if (value == width) return;
    width = value;
    updateLayout();
}

void LabelBMFont::setTracking(float value) {
    if (value == tracking) return;
    tracking = value;
    updateLayout();
}

void LabelBMFont::updateLayout() {
    layout = layoutText(*font, decodeUtf8(text), width, alignment, tracking);
    setContentSize(layout.size);
}

void LabelBMFont::draw() {}

}  // namespace engine
