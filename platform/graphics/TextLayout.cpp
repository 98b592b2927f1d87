/*
 * Decodes UTF-8 into code points and turns code points into placed glyph rectangles. layoutText
 * first splits the text at newlines, dropping characters without a glyph, and wrapParagraph breaks
 * each paragraph into measured lines. A second pass then walks the lines from the top and places
 * their glyphs. Both passes add up advances, kerning and tracking in the same way; changing one
 * without the other would make alignment disagree with the measured widths.
 */
#include "platform/graphics/TextLayout.h"

#include <algorithm>

namespace engine {
namespace {

constexpr char32_t replacement = 0xFFFD;
// Stands for "no predecessor" at the start of a line. It lies above U+10FFFF, so no decoded
// character can equal it.
constexpr uint32_t noCharacter = 0xFFFFFFFF;

struct Line {
    std::vector<uint32_t> chars;
    float width = 0;
};

// Measures lines in one font with one tracking.
class Measure {
public:
    Measure(const BitmapFont& f, float t) : font(f), tracking(t) {}

    // What appending `c` after `previous` adds to a line's width.
    float advance(uint32_t previous, uint32_t c) const {
        // The glyph is used unchecked, so callers must pass only characters the font has;
        // layoutText filters them beforehand. With advances of 10, kerning -1 and tracking 2, the
        // first character adds 10 and the second 11.
        float value = static_cast<float>(font.glyph(c)->xAdvance);
        if (previous != noCharacter) value += static_cast<float>(font.kerning(previous, c)) + tracking;
        return value;
    }
    float width(const std::vector<uint32_t>& chars) const {
        float total = 0;
        uint32_t previous = noCharacter;
        for (uint32_t c : chars) {
            total += advance(previous, c);
            previous = c;
        }
        return total;
    }

private:
    const BitmapFont& font;
    float tracking;
};

uint32_t lastOf(const std::vector<uint32_t>& chars) { return chars.empty() ? noCharacter : chars.back(); }

// Greedy filling of lines no wider than `width`: a line breaks at its last
// blank, or before the character that overflows when the line has no blank.
void wrapParagraph(const std::vector<uint32_t>& paragraph, float width, const Measure& measure,
                   std::vector<Line>& lines) {
    Line line;
    size_t lastBlank = std::string::npos;
    for (uint32_t c : paragraph) {
        float added = measure.advance(lastOf(line.chars), c);
        // A blank does not trigger a break, and an empty line accepts any character, so even a
        // width narrower than one glyph makes progress. With width 50 and 10 per character, "ab
        // cdef" overflows at "e": "ab" is finished, "cd" is carried over, and the second line
        // becomes "cdef".
        if (width > 0 && c != ' ' && !line.chars.empty() && line.width + added > width) {
            std::vector<uint32_t> carried;
            if (lastBlank != std::string::npos) {
                // The characters after the blank must be copied before the resize cuts them off.
                // If the blank is the last character, nothing is carried.
                carried.assign(line.chars.begin() + static_cast<std::ptrdiff_t>(lastBlank) + 1, line.chars.end());
                line.chars.resize(lastBlank);
            }
            while (!line.chars.empty() && line.chars.back() == ' ') line.chars.pop_back();
            // Measured afresh, because the running width still includes the carried characters and
            // the removed blanks.
            line.width = measure.width(line.chars);
            // A line of blanks only is dropped rather than shown empty.
            if (!line.chars.empty()) lines.push_back(std::move(line));
            line = Line();
            line.chars = std::move(carried);
            line.width = measure.width(line.chars);
            // What is carried starts after the last blank, so the new line contains none yet.
            lastBlank = std::string::npos;
            // The predecessor of the character may have changed, and with it the kerning and
            // tracking, so the earlier value no longer holds.
            added = measure.advance(lastOf(line.chars), c);
            // The carried word alone is already too long: it keeps its line.
            if (!line.chars.empty() && line.width + added > width) {
                lines.push_back(std::move(line));
                line = Line();
                added = measure.advance(noCharacter, c);
            }
        }
        // Records the index the blank is about to get, so this has to precede the push.
        if (c == ' ') lastBlank = line.chars.size();
        line.chars.push_back(c);
        line.width += added;
    }
    // Pushed even when empty, so that "a\n\nb" keeps its blank middle line and gives three lines.
    lines.push_back(std::move(line));
}

}  // namespace

// The lead byte tells how many continuation bytes follow, and each of those adds six bits: E2 82
// AC goes 0x2, 0x82, 0x20AC. After a malformed sequence only one byte is skipped, so the next byte
// is tried as a lead of its own.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string result;
    result.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char lead = bytes[i];
        int extra;
        char32_t value;
        if (lead < 0x80) { extra = 0; value = lead; }
        else if ((lead & 0xE0) == 0xC0) { extra = 1; value = lead & 0x1F; }
        else if ((lead & 0xF0) == 0xE0) { extra = 2; value = lead & 0x0F; }
        else if ((lead & 0xF8) == 0xF0) { extra = 3; value = lead & 0x07; }
        else { result.push_back(replacement); ++i; continue; }
        // The last byte needed must lie inside the text, so a sequence cut off at the end is
        // refused before anything past it is read.
        bool valid = i + static_cast<size_t>(extra) < n;
        for (int k = 1; valid && k <= extra; ++k) {
            unsigned char next = bytes[i + static_cast<size_t>(k)];
            if ((next & 0xC0) != 0x80) valid = false;
            else value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed.
        static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        // The table is indexed by the number of continuation bytes. C0 80 decodes to 0, below the
        // minimum of 0x80, and ends up as two replacement characters.
        if (valid && (value < minimum[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)))
            valid = false;
        if (!valid) {
            result.push_back(replacement);
            ++i;
            continue;
        }
        result.push_back(value);
        i += static_cast<size_t>(extra) + 1;
    }
    return result;
}

TextLayout layoutText(const BitmapFont& font, const std::u32string& text, float width,
                      TextAlignment alignment, float tracking) {
    TextLayout layout;
    // Empty text gives no lines at all, whereas text made only of characters the font lacks still
    // gives one empty line.
    if (text.empty()) return layout;
    const Measure measure(font, tracking);

    std::vector<Line> lines;
    std::vector<uint32_t> paragraph;
    // Runs one step past the end so that the last paragraph is finished by the same branch. The
    // end test must stay ahead of the access to the character.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            wrapParagraph(paragraph, width, measure, lines);
            paragraph.clear();
        } else if (font.glyph(text[i])) {
            paragraph.push_back(text[i]);
        }
    }

    float contentWidth = width;
    if (width <= 0) {
        contentWidth = 0;
        for (const Line& line : lines) contentWidth = std::max(contentWidth, line.width);
    }
    const float lineHeight = static_cast<float>(font.lineHeight);
    layout.lineCount = static_cast<unsigned>(lines.size());
    layout.size = Size(contentWidth, lineHeight * static_cast<float>(lines.size()));

    // The upper edge of the current line. With two lines of height 20 it starts at 40; a glyph
    // with yOffset 3 and height 12 then has its lower edge at 25.
    float top = layout.size.height;
    for (const Line& line : lines) {
        float x = 0;
        if (alignment == TextAlignment::center) x = (contentWidth - line.width) * 0.5f;
        else if (alignment == TextAlignment::right) x = contentWidth - line.width;
        uint32_t previous = noCharacter;
        for (uint32_t c : line.chars) {
            const BitmapFontGlyph* glyph = font.glyph(c);
            if (previous != noCharacter) x += static_cast<float>(font.kerning(previous, c)) + tracking;
            previous = c;
            // Glyphs without an image are not placed, but their advance still moves x on.
            if (glyph->rect.size.width > 0 && glyph->rect.size.height > 0) {
                PlacedGlyph placed;
                // Points to the font's own glyph, so the layout must not be used after that glyph
                // is gone.
                placed.glyph = glyph;
                placed.rect = Rect(x + static_cast<float>(glyph->xOffset),
                                   top - static_cast<float>(glyph->yOffset) - glyph->rect.size.height,
                                   glyph->rect.size.width, glyph->rect.size.height);
                layout.glyphs.push_back(placed);
            }
            x += static_cast<float>(glyph->xAdvance);
        }
        top -= lineHeight;
    }
    return layout;
}

}  // namespace engine
