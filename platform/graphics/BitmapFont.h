#pragma once
// Bitmap fonts in the common text form (".fnt"): an "info" line, a "common"
// line with lineHeight and base, one "page" line per texture file, then
// "char" and "kerning" lines of key=value pairs.
//
// Files come with the game's data and are not trusted: numbers saturate,
// glyphs with impossible ids, sizes or pages are dropped, and a file without
// a usable line height or page is refused as a whole.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/base/Geometry.h"

namespace engine {

struct BitmapFontGlyph {
    Rect rect;  // in the page texture, pixels, y down from the top
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

struct BitmapFont {
    static constexpr uint32_t maxCodePoint = 0x10FFFF;

    int lineHeight = 0;
    int base = 0;
    // Page id to image file; after loading, paths are relative to the
    // resource root (the font file's folder joined in).
    std::map<int, std::string> pages;
    std::unordered_map<uint32_t, BitmapFontGlyph> glyphs;

    const BitmapFontGlyph* glyph(uint32_t codePoint) const;
    int kerning(uint32_t first, uint32_t second) const;
    void setKerning(uint32_t first, uint32_t second, int amount);

private:
    std::unordered_map<uint64_t, int> kernings;
};

// Parses the text of a font file. Null with a reason in `error` when the
// text is not a usable font.
std::optional<BitmapFont> parseBitmapFont(const std::string& text, std::string* error = nullptr);

// Reads a font file (relative to the resource root) once and keeps it for
// later labels. Null, with a log line, when the file is missing or not a
// usable font.
std::shared_ptr<const BitmapFont> loadBitmapFont(const std::string& path);
// Forgets the fonts read so far (tests, changed files).
void purgeBitmapFontCache();

}  // namespace engine
