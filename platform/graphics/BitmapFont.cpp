/*
 * Turns the text of a font file into glyph and kerning tables and shares the result through a
 * cache. Each line is cut into a tag and its pairs, the tag decides which table is filled, and the
 * font as a whole is judged only after the last line. Loading then makes the page paths usable
 * from the resource root and stores the font as const under its full path. Failed loads are not
 * cached, so a later call tries the file again.
 */
#include "platform/graphics/BitmapFont.h"

#include <cctype>
#include <vector>

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"

namespace engine {
namespace {

// One line: its tag (the first word) and its key=value pairs. Values may be
// quoted to hold blanks; a quote left open runs to the end of the line.
struct FontLine {
    std::string tag;
    std::map<std::string, std::string> values;

    bool has(const char* key) const { return values.count(key) != 0; }
    // Empty when the key is missing or has no value.
    const std::string& text(const char* key) const {
        // The function returns a reference, so the missing case needs a string that outlives the
        // call.
        static const std::string empty;
        auto it = values.find(key);
        return it == values.end() ? empty : it->second;
    }
    int number(const char* key) const { return parseInt(text(key)); }
};

// The carriage return counts as blank because lines are split at the line feed alone; otherwise a
// CR LF file would carry it into the last unquoted value.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// For example, char id=65 letter="A B" gives the tag char, id as 65 and letter as A B without the
// quotes.
FontLine splitLine(const std::string& line) {
    FontLine result;
    size_t i = 0, n = line.size();
    while (i < n && isBlank(line[i])) ++i;
    while (i < n && !isBlank(line[i])) result.tag += line[i++];
    while (i < n) {
        while (i < n && isBlank(line[i])) ++i;
        std::string key;
        while (i < n && !isBlank(line[i]) && line[i] != '=') key += line[i++];
        std::string value;
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                size_t close = line.find('"', i + 1);
                // With no closing quote the value is the rest of the line, and i becomes n + 1
                // below; the i < n tests still take that as the end.
                if (close == std::string::npos) close = n;
                value = line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                while (i < n && !isBlank(line[i])) value += line[i++];
            }
        }
        // Trailing blanks or a bare =5 leave the key empty and add nothing. A repeated key keeps
        // its last value.
        if (!key.empty()) result.values[key] = value;
    }
    return result;
}

// The slash is kept so that the result can be put straight before a file name: fonts/a.fnt gives
// fonts/, and a.fnt gives an empty text.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

const BitmapFontGlyph* BitmapFont::glyph(uint32_t codePoint) const {
    auto it = glyphs.find(codePoint);
    return it == glyphs.end() ? nullptr : &it->second;
}

// The ordered pair is packed into one 64-bit key with the first code point in the upper half: 65
// then 86 becomes 0x4100000056. Swapping the two gives another key, and a pair without an entry
// reads as 0.
int BitmapFont::kerning(uint32_t first, uint32_t second) const {
    auto it = kernings.find(static_cast<uint64_t>(first) << 32 | second);
    return it == kernings.end() ? 0 : it->second;
}

void BitmapFont::setKerning(uint32_t first, uint32_t second, int amount) {
    kernings[static_cast<uint64_t>(first) << 32 | second] = amount;
}

std::optional<BitmapFont> parseBitmapFont(const std::string& text, std::string* error) {
    auto fail = [error](const char* reason) -> std::optional<BitmapFont> {
        if (error) *error = reason;
        return std::nullopt;
    };

    BitmapFont font;
    bool haveCommon = false;
    // Glyphs wait for the end of the file: their page may be declared later.
    std::vector<std::pair<uint32_t, BitmapFontGlyph>> pending;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack a line feed; it then runs to the end of the text.
        if (end == std::string::npos) end = text.size();
        FontLine line = splitLine(text.substr(start, end - start));
        start = end + 1;

        if (line.tag == "common") {
            // A later common line replaces the earlier one entirely, so one without lineHeight
            // makes the font fail below.
            haveCommon = line.has("lineHeight");
            font.lineHeight = line.number("lineHeight");
            font.base = line.number("base");
        } else if (line.tag == "page") {
            const std::string& file = line.text("file");
            if (line.has("id") && !file.empty()) font.pages[line.number("id")] = file;
        } else if (line.tag == "char") {
            if (line.text("id").empty()) continue;
            // Checked in 64 bits before the cast, because a larger number would wrap onto another
            // character: 4294967361 would become 65.
            int64_t id = parseInt64(line.text("id"));
            if (id < 0 || id > BitmapFont::maxCodePoint) continue;
            int x = line.number("x"), y = line.number("y");
            int width = line.number("width"), height = line.number("height");
            if (x < 0 || y < 0 || width < 0 || height < 0) continue;
            BitmapFontGlyph glyph;
            glyph.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                              static_cast<float>(height));
            // Offsets and advance may be negative, so unlike the rectangle they are not checked.
            glyph.xOffset = line.number("xoffset");
            glyph.yOffset = line.number("yoffset");
            glyph.xAdvance = line.number("xadvance");
            glyph.page = line.number("page");
            pending.emplace_back(static_cast<uint32_t>(id), glyph);
        } else if (line.tag == "kerning") {
            // Pairs are kept whether or not their glyphs exist; only the range of the code points
            // is checked, again before the cast.
            int64_t first = parseInt64(line.text("first")), second = parseInt64(line.text("second"));
            if (first < 0 || second < 0 || first > BitmapFont::maxCodePoint ||
                second > BitmapFont::maxCodePoint)
                continue;
            font.setKerning(static_cast<uint32_t>(first), static_cast<uint32_t>(second),
                            line.number("amount"));
        }
    }

    if (!haveCommon) return fail("no common line with a lineHeight");
    if (font.lineHeight <= 0) return fail("lineHeight is not positive");
    if (font.pages.empty()) return fail("no page");
    // Glyphs on undeclared pages are left out one by one. When an id occurs twice, the last one on
    // a declared page wins.
    for (auto& [id, glyph] : pending)
        if (font.pages.count(glyph.page)) font.glyphs[id] = glyph;
    if (font.glyphs.empty()) return fail("no glyph on a declared page");
    return font;
}

namespace {

std::map<std::string, std::shared_ptr<const BitmapFont>>& fontCache() {
    static std::map<std::string, std::shared_ptr<const BitmapFont>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<const BitmapFont> loadBitmapFont(const std::string& path) {
    // Keyed by the resolved path, so different names for the same file share one font.
    const std::string fullPath = FileUtils::sharedFileUtils().fullPathForFilename(path);
    auto cached = fontCache().find(fullPath);
    if (cached != fontCache().end()) return cached->second;
    std::optional<std::string> data = FileUtils::sharedFileUtils().getFileData(path);
    if (!data) {
        writeLogLine("Bitmap font: cannot read " + path);
        return nullptr;
    }
    std::string error;
    std::optional<BitmapFont> font = parseBitmapFont(*data, &error);
    if (!font) {
        writeLogLine("Bitmap font: " + path + ": " + error);
        return nullptr;
    }
    const std::string folder = folderOf(path);
    // The parser stores no empty file names, so the first character can be read. Absolute paths
    // stay as they are; a.png beside fonts/a.fnt becomes fonts/a.png.
    for (auto& page : font->pages)
        if (page.second[0] != '/') page.second = folder + page.second;

    auto shared = std::make_shared<const BitmapFont>(std::move(*font));
    fontCache()[fullPath] = shared;
    return shared;
}

// Holders of a shared pointer keep their font; only the next load reads the file again.
void purgeBitmapFontCache() {
    fontCache().clear();
}

}  // namespace engine
