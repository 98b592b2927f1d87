/*
 * Follows a bitmap font from its text to placed glyphs: parsing gives pages, glyphs and kernings,
 * loading adds the file lookup and a cache, and layout turns decoded code points into rectangles.
 * Parser tests work on strings alone. Loader tests change two things the whole process shares, the
 * resource root and the font cache, so they purge the cache before loading and empty the root at
 * the end. Layout tests use a font built in memory whose round sizes let the expected numbers be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/graphics/BitmapFont.h"
#include "platform/graphics/TextLayout.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// Lines end in CRLF, one page name is quoted and holds a blank, the other is bare, and one x
// offset is negative; the parser has to cope with all of these.
const char* const wellFormed =
    "info face=\"Test Face\" size=16 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0\r\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=2 packed=0\r\n"
    "page id=0 file=\"glyphs one.png\"\r\n"
    "page id=1 file=more.png\r\n"
    "chars count=3\r\n"
    "char id=65   x=2 y=3 width=10 height=12 xoffset=1 yoffset=4 xadvance=12 page=0 chnl=15\r\n"
    "char id=66 x=20 y=0 width=8 height=16 xoffset=-1 yoffset=0 xadvance=9 page=1\r\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0\r\n"
    "kernings count=1\r\n"
    "kerning first=65 second=66 amount=-3\r\n";

TEST(BitmapFontParse, ReadsLinesPagesGlyphsAndKernings) {
    std::string error;
    auto font = parseBitmapFont(wellFormed, &error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->lineHeight, 20);
    EXPECT_EQ(font->base, 16);
    ASSERT_EQ(font->pages.size(), 2u);
    EXPECT_EQ(font->pages.at(0), "glyphs one.png");
    EXPECT_EQ(font->pages.at(1), "more.png");

    const BitmapFontGlyph* a = font->glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, Rect(2, 3, 10, 12));
    EXPECT_EQ(a->xOffset, 1);
    EXPECT_EQ(a->yOffset, 4);
    EXPECT_EQ(a->xAdvance, 12);
    EXPECT_EQ(font->glyph('B')->xOffset, -1);
    EXPECT_EQ(font->glyph('B')->page, 1);
    EXPECT_EQ(font->glyph('C'), nullptr);
    EXPECT_EQ(font->kerning('A', 'B'), -3);
    EXPECT_EQ(font->kerning('B', 'A'), 0);
}

TEST(BitmapFontParse, RefusesFilesThatAreNoUsableFont) {
    // These two lines are good in themselves, so a case built from them is refused only for the
    // one thing it leaves out or spoils.
    const std::string page = "page id=0 file=\"a.png\"\n";
    const std::string glyph = "char id=65 x=0 y=0 width=4 height=4 xadvance=5 page=0\n";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"binary form", std::string("BMF\x03\x01\x00\x00\x00", 8)},
        {"no common line", page + glyph},
        {"common without lineHeight", "common base=10\n" + page + glyph},
        {"zero lineHeight", "common lineHeight=0 base=0\n" + page + glyph},
        {"negative lineHeight", "common lineHeight=-5\n" + page + glyph},
        {"no page", "common lineHeight=10\n" + glyph},
        {"page without file", "common lineHeight=10\npage id=0\n" + glyph},
        {"no glyph", "common lineHeight=10\n" + page},
        {"glyphs only on a missing page", "common lineHeight=10\n" + page +
                                              "char id=65 x=0 y=0 width=4 height=4 page=3\n"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseBitmapFont(c.text, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(BitmapFontParse, DropsHostileEntriesAndKeepsTheRest) {
    // Of the chars just two are good: 65 and 1114111, the last Unicode code point. 4294967362 is
    // 2^32 + 66, so an id cut to 32 bits would turn up as 'B'. The others have a missing or
    // impossible id, a negative size or position, or a page that was never declared.
    const std::string text =
        "common lineHeight=99999999999999 base=-99999999999999\n"
        "page id=0 file=\"unterminated.png\n"
        "char id=65 x=0 y=0 width=4 height=4 xadvance=5 page=0\n"
        "char id=4294967362 x=0 y=0 width=4 height=4 page=0\n"
        "char id=1114112 x=0 y=0 width=4 height=4 page=0\n"
        "char id=-1 x=0 y=0 width=4 height=4 page=0\n"
        "char x=0 y=0 width=4 height=4 page=0\n"
        "char id=67 x=0 y=0 width=-4 height=4 page=0\n"
        "char id=68 x=-1 y=0 width=4 height=4 page=0\n"
        "char id=69 x=0 y=0 width=4 height=4 page=2147483647\n"
        "char id=1114111 x=0 y=0 width=4 height=4 xadvance=99999999999 page=0\n"
        "kerning first=99999999999 second=65 amount=3\n"
        "kerning first=65 second=65 amount=-99999999999\n"
        "char\n= = =\n   \nchar id=\n";
    std::string error;
    auto font = parseBitmapFont(text, &error);
    ASSERT_TRUE(font) << error;
    // Numbers too large for an int stop at its limits and don't discard the line.
    EXPECT_EQ(font->lineHeight, INT_MAX);
    EXPECT_EQ(font->base, INT_MIN);
    EXPECT_EQ(font->pages.at(0), "unterminated.png");
    EXPECT_EQ(font->glyphs.size(), 2u);
    EXPECT_NE(font->glyph('A'), nullptr);
    EXPECT_EQ(font->glyph(0x10FFFF)->xAdvance, INT_MAX);
    EXPECT_EQ(font->kerning('A', 'A'), INT_MIN);
}

TEST(BitmapFontLoad, MissingOrMalformedFilesGiveNoFontAndALogLine) {
    testsupport::TempDir dir;
    FileUtils::sharedFileUtils().setResourceRoot(dir.path());
    dir.write("data/fonts/bad.fnt", "this is no font\n");
    // The cache answers by path and outlives a test, so a font loaded earlier could stand in for
    // these files.
    purgeBitmapFontCache();
    for (const char* path : {"data/fonts/none.fnt", "data/fonts/bad.fnt"}) {
        ScopedLogCapture log;
        EXPECT_EQ(loadBitmapFont(path), nullptr) << path;
        EXPECT_TRUE(log.contains(path)) << path;
    }
    FileUtils::sharedFileUtils().setResourceRoot("");
}

TEST(BitmapFontLoad, PagesAreFoundBesideTheFontFile) {
    testsupport::TempDir dir;
    FileUtils::sharedFileUtils().setResourceRoot(dir.path());
    dir.write("data/fonts/f.fnt", wellFormed);
    purgeBitmapFontCache();
    auto font = loadBitmapFont("data/fonts/f.fnt");
    ASSERT_NE(font, nullptr);
    // The parser gives bare names; loading puts the font's own folder in front of them.
    EXPECT_EQ(font->pages.at(0), "data/fonts/glyphs one.png");
    EXPECT_EQ(loadBitmapFont("data/fonts/f.fnt"), font);
    purgeBitmapFontCache();
    FileUtils::sharedFileUtils().setResourceRoot("");
}

TEST(Utf8, DecodesValidTextAndReplacesMalformedBytes) {
    EXPECT_EQ(decodeUtf8("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), (std::u32string{U'A', 0xE9, 0x20AC, 0x1F600}));
    EXPECT_EQ(decodeUtf8("\xC3"), std::u32string(1, 0xFFFD));        // cut short
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), std::u32string(2, 0xFFFD));    // overlong
    EXPECT_EQ(decodeUtf8("\xED\xA0\x80"), std::u32string(3, 0xFFFD)); // surrogate
    // The literal is split because "\xFFB" would be read as one longer hex escape. The B after the
    // bad byte has to survive.
    EXPECT_EQ(decodeUtf8("\xFF" "B"), (std::u32string{0xFFFD, U'B'}));
}

// A font of blocks: every letter 10 wide, 12 high, advancing 12; blanks
// advance 6; lines 20 high.
BitmapFont blockFont() {
    BitmapFont font;
    font.lineHeight = 20;
    font.base = 16;
    font.pages[0] = "blocks.png";
    for (char32_t c = U'A'; c <= U'Z'; ++c) {
        BitmapFontGlyph g;
        g.rect = Rect(0, 0, 10, 12);
        // Measured from the top of the line downwards, so a glyph 12 high ends at 4 + 12 = 16,
        // which is the font's base.
        g.yOffset = 4;
        g.xAdvance = 12;
        font.glyphs[c] = g;
    }
    BitmapFontGlyph blank;
    blank.xAdvance = 6;
    font.glyphs[U' '] = blank;
    return font;
}

// The default width of -1 sets no limit: lines then break only at newlines and align within the
// widest one.
TextLayout layout(const BitmapFont& font, const char* text, float width = -1,
                  TextAlignment alignment = TextAlignment::left, float tracking = 0) {
    return layoutText(font, decodeUtf8(text), width, alignment, tracking);
}

TEST(TextLayout, MeasuresLinesFromAdvancesKerningAndTracking) {
    BitmapFont font = blockFont();
    font.setKerning('A', 'V', -4);
    // Width comes from advances, not from glyph rectangles: "A" measures 12 although it is drawn
    // 10 wide. "AV" is 12 - 4 + 12 = 20, and "ABC" with tracking -2 is 36 - 2 * 2 = 32. A newline
    // at the end opens another line, so "A\n" is 40 high.
    struct Case {
        const char* text;
        float tracking;
        Size size;
    } cases[] = {
        {"", 0, Size(0, 0)},
        {"A", 0, Size(12, 20)},
        {"AB", 0, Size(24, 20)},
        {"A B", 0, Size(30, 20)},
        {"AV", 0, Size(20, 20)},
        {"AB", 3, Size(27, 20)},         // tracking between glyphs, not after the last
        {"ABC", -2, Size(32, 20)},
        {"A\nABC", 0, Size(36, 40)},
        {"A\n", 0, Size(12, 40)},
        {"a#A\xE2\x82\xAC", 0, Size(12, 20)},  // characters the font lacks are skipped
    };
    for (const Case& c : cases) {
        TextLayout l = layout(font, c.text, -1, TextAlignment::left, c.tracking);
        EXPECT_EQ(l.size, c.size) << c.text << " tracking " << c.tracking;
    }
}

TEST(TextLayout, PlacesGlyphsFromTheTopLineDown) {
    BitmapFont font = blockFont();
    font.glyphs['B'].xOffset = 2;
    TextLayout l = layout(font, "AB\nA");
    ASSERT_EQ(l.glyphs.size(), 3u);
    // Line 1 top at y 40; yoffset 4 and height 12 put the glyph at 24..36.
    EXPECT_EQ(l.glyphs[0].rect, Rect(0, 24, 10, 12));
    EXPECT_EQ(l.glyphs[1].rect, Rect(14, 24, 10, 12));
    // y grows upwards. The second line has its top at 20, so the glyph's lower edge is at 20 - 4 -
    // 12 = 4.
    EXPECT_EQ(l.glyphs[2].rect, Rect(0, 4, 10, 12));
    EXPECT_EQ(l.glyphs[1].glyph, font.glyph('B'));
}

TEST(TextLayout, AlignsEachLineWithinTheWidestOrTheGivenWidth) {
    const BitmapFont font = blockFont();
    // The second line is 12 wide. Within the widest line of 36, centring puts it at (36 - 12) / 2
    // = 12 and right alignment at 24; a given width of 60 makes that 24 and 48.
    struct Case {
        TextAlignment alignment;
        float width;
        float secondLineX;
    } cases[] = {
        {TextAlignment::left, -1, 0},   {TextAlignment::center, -1, 12}, {TextAlignment::right, -1, 24},
        {TextAlignment::left, 60, 0},   {TextAlignment::center, 60, 24}, {TextAlignment::right, 60, 48},
    };
    for (const Case& c : cases) {
        TextLayout l = layout(font, "ABC\nA", c.width, c.alignment);
        ASSERT_EQ(l.glyphs.size(), 4u);
        EXPECT_EQ(l.size.width, c.width > 0 ? c.width : 36);
        EXPECT_FLOAT_EQ(l.glyphs[3].rect.origin.x, c.secondLineX) << int(c.alignment) << " " << c.width;
    }
}

TEST(TextLayout, WrapsAtBlanksAndInsideWordsTooLong) {
    const BitmapFont font = blockFont();
    // "ABCDEFGH" at 40 breaks into 3, 3 and 2 letters, and the third letter ends at 24 + 10 = 34.
    // "AB CD" needs 54 by its advances, so at 40 it splits, and D ends at 12 + 10 = 22.
    struct Case {
        const char* text;
        float width;
        unsigned lines;
        float widest;  // of the lines, from the glyph rectangles
    } cases[] = {
        {"AB CD", 100, 1, 52},
        {"AB CD", 40, 2, 22},        // the blank at the break goes
        {"AB   CD EF", 40, 3, 22},   // blanks beyond the width go at the break
        {"ABCDEFGH", 40, 3, 34},     // 3 letters (36) fit, the fourth does not
        {"AB\nCD EF", 30, 3, 22},
        {"A", 5, 1, 10},             // a glyph wider than the width still shows
    };
    for (const Case& c : cases) {
        TextLayout l = layout(font, c.text, c.width);
        float widest = 0;
        // size.width would give back the width passed in, so the extent is measured from the right
        // edges of the glyphs.
        for (const PlacedGlyph& g : l.glyphs) widest = std::max(widest, g.rect.getMaxX());
        EXPECT_EQ(l.lineCount, c.lines) << c.text;
        EXPECT_FLOAT_EQ(widest, c.widest) << c.text;
        EXPECT_EQ(l.size.height, 20.0f * l.lineCount) << c.text;
    }
}

}  // namespace
