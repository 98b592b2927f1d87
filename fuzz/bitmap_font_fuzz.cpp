// Bitmap-font reader and text layout: any input either is refused or gives a
// font with a line height and whose every glyph lies on a declared page; laying
// a text out in it, at any width and alignment, gives numbers and real glyphs.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/graphics/BitmapFont.h"
#include "platform/graphics/TextLayout.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::optional<BitmapFont> font = parseBitmapFont(input);
    if (!font) return 0;
    if (font->lineHeight <= 0 || font->pages.empty() || font->glyphs.empty()) std::abort();
    for (const auto& [id, glyph] : font->glyphs)
        if (id > BitmapFont::maxCodePoint || !font->pages.count(glyph.page)) std::abort();

    // The text is the input itself, so that glyph ids from the file appear.
    const std::u32string text = decodeUtf8(input.substr(0, 256));
    for (float width : {-1.0f, 1.0f, 64.0f}) {
        for (TextAlignment alignment : {TextAlignment::left, TextAlignment::center, TextAlignment::right}) {
            TextLayout layout = layoutText(*font, text, width, alignment, 1.5f);
            if (std::isnan(layout.size.width) || std::isnan(layout.size.height)) std::abort();
            for (const PlacedGlyph& placed : layout.glyphs)
                if (!placed.glyph || placed.rect.size.width <= 0) std::abort();
        }
    }
    return 0;
}
