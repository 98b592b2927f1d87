#pragma once
// Lays a text out in a bitmap font: lines broken at "\n" and, with a fixed
// width, at blanks (or inside a word too long for the width), each line
// aligned left, centred or right. The width of a line is the sum of its
// glyphs' advances, kernings and the tracking between its glyphs.
//
// Coordinates are the label's node space: origin at the lower left corner,
// y up; the first line is at the top. Characters the font lacks are skipped.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/graphics/BitmapFont.h"

namespace engine {

enum class TextAlignment { left, center, right };

struct PlacedGlyph {
    const BitmapFontGlyph* glyph = nullptr;
    Rect rect;  // where the glyph image goes, node space
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    Size size;  // the label's content size
    unsigned lineCount = 0;
};

// Code points of UTF-8 text; a malformed sequence gives U+FFFD per byte.
std::u32string decodeUtf8(const std::string& text);

// `width` <= 0 lets every line be as long as its text.
TextLayout layoutText(const BitmapFont& font, const std::u32string& text, float width,
                      TextAlignment alignment, float tracking);

}  // namespace engine
