/*
 * Draws text from a bitmap font as one textured quad per placed glyph. Initialisation loads the
 * font, retains a texture for each of its pages and computes the first layout; the setters that
 * change an input of the layout compute it again at once. Drawing only reads that stored layout,
 * so it does no text measuring per frame. The setters dereference the font and therefore need a
 * successful initialisation first.
 */
#include "platform/graphics/LabelBMFont.h"

#include "platform/base/Log.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/TextureCache.h"
#include "platform/graphics/opengl/GLState.h"
#include "platform/graphics/opengl/QuadBatch.h"

namespace engine {

LabelBMFont::LabelBMFont() { setAnchorPoint(Point(0.5f, 0.5f)); }

// Balances the retain made for each page. After a failed initialisation the map holds just the
// pages taken so far, so the same loop serves that case.
LabelBMFont::~LabelBMFont() {
    for (auto& page : pages) page.second->release();
}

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
    // The first page that fails ends the loop; the pages already retained stay in the map for the
    // destructor to release.
    for (const auto& [id, file] : font->pages) {
        Texture2D* texture = TextureCache::sharedTextureCache()->addImage(file);
        if (!texture) {
            writeLogLine("LabelBMFont: no label without the page image " + file + " of " + fontFile);
            return false;
        }
        texture->retain();
        pages[id] = texture;
    }
    text = value;
    width = labelWidth;
    alignment = textAlignment;
    imageOffset = offset;
    // The layout reads the font and the fields set just above, so it has to come after them.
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

// The content size follows the layout, so new text also moves the anchor point in points, and with
// it where the text sits around its position.
void LabelBMFont::updateLayout() {
    layout = layoutText(*font, decodeUtf8(text), width, alignment, tracking);
    setContentSize(layout.size);
}

void LabelBMFont::draw() {
    if (!gl::isAvailable() || layout.glyphs.empty()) return;
    const uint8_t opacity = getDisplayedOpacity();
    const Color3B& tint = getDisplayedColor();

    for (const PlacedGlyph& placed : layout.glyphs) {
        Texture2D* texture = pages.at(placed.glyph->page);
        const unsigned name = texture->getName();
        // A texture without a GL name has nothing to bind; its glyphs are skipped and the rest of
        // the text is still drawn.
        if (!name) continue;
        const bool premultiplied = texture->hasPremultipliedAlpha();
        // Premultiplied pages need the tint multiplied by the opacity too: a channel of 200 at
        // opacity 128 becomes 25600 / 255 = 100. Straight-alpha pages keep the tint, and the blend
        // function chosen below applies the alpha.
        auto scaled = [&](uint8_t channel) {
            return premultiplied ? static_cast<uint8_t>(channel * opacity / 255) : channel;
        };
        const Color4BVertex color{scaled(tint.r), scaled(tint.g), scaled(tint.b), opacity};

        // Texture coordinates run from the page's top row down.
        const Rect& r = placed.glyph->rect;
        const float w = static_cast<float>(texture->getPixelsWide()), h = static_cast<float>(texture->getPixelsHigh());
        // The offset is added in pixels before dividing by the page size: a glyph at x 32 with
        // offset 96 on a page 256 wide starts at u = 0.5.
        const float left = (r.origin.x + imageOffset.x) / w, right = (r.getMaxX() + imageOffset.x) / w;
        const float top = (r.origin.y + imageOffset.y) / h, bottom = (r.getMaxY() + imageOffset.y) / h;
        const Rect& at = placed.rect;
        auto corner = [&](float x, float y, float u, float v) {
            V3F_C4B_T2F vertex;
            vertex.x = x;
            vertex.y = y;
            vertex.color = color;
            vertex.tex = Tex2F{u, v};
            return vertex;
        };
        V3F_C4B_T2F_Quad quad;
        // Positions have y up while v grows downwards, so the corners with the largest y take the
        // top texture coordinate; swapping them would draw the glyphs upside down.
        quad.tl = corner(at.getMinX(), at.getMaxY(), left, top);
        quad.bl = corner(at.getMinX(), at.getMinY(), left, bottom);
        quad.tr = corner(at.getMaxX(), at.getMaxY(), right, top);
        quad.br = corner(at.getMaxX(), at.getMinY(), right, bottom);
        quadBatch::addInModelView(quad, name, premultiplied ? BlendFunc::premultiplied() : BlendFunc::straightAlpha());
    }
}

}  // namespace engine
