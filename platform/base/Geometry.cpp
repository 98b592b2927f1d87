/*
 * Rectangle tests plus conversion of points, sizes and rectangles to and from brace text. Reading
 * goes through parsePair, which rectFromString applies to each of its two groups, and writing goes
 * through pairText. Text that does not have the expected shape gives a default-constructed value
 * instead of an error.
 */
#include "platform/base/Geometry.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/base/Numbers.h"

namespace engine {
namespace {

// Reads "{a,b}": the text between the first '{' and the last '}' holds
// exactly one comma and no further braces; false otherwise.
bool parsePair(std::string_view text, float& a, float& b) {
    // Model files hold these by the hundred thousand, nearly all written
    // "{%.3f,%.3f}": that form is read in one pass, as the general way below
    // would read it.
    if (parsePlainPair(text, a, b)) return true;
    // One pass each way.
    const char* begin = text.data();
    const char* end = begin + text.size();
    // Whatever stands outside the outermost braces is ignored, so "x{1,2}y" reads as 1 and 2.
    const char* open = begin;
    while (open < end && *open != '{') ++open;
    const char* close = end;
    while (close > open && close[-1] != '}') --close;
    // Here close is one past the last '}', or equal to open when none follows the '{'; both a
    // missing brace and "}{" end here.
    if (open == end || close <= open + 1) return false;
    --close;  // at the last '}'
    const char* comma = nullptr;
    for (const char* p = open + 1; p < close; ++p) {
        if (*p == '{' || *p == '}') return false;
        if (*p == ',') {
            if (comma) return false;
            comma = p;
        }
    }
    if (!comma) return false;
    // For "{1,2}" open is at 0, comma at 2 and close at 4, so each view holds one character.
    a = parseFloat(std::string_view(open + 1, static_cast<size_t>(comma - open - 1)));
    b = parseFloat(std::string_view(comma + 1, static_cast<size_t>(close - comma - 1)));
    return true;
}

std::string pairText(float a, float b, const char* numberFormat) {
    // The number format is used twice, "%.3f" giving "{%.3f,%.3f}", so it must consume exactly one
    // double.
    std::string format = std::string("{") + numberFormat + "," + numberFormat + "}";
    return formatString(format.c_str(), static_cast<double>(a), static_cast<double>(b));
}

}  // namespace

bool Rect::containsPoint(const Point& p) const {
    // All four edges belong to the rectangle, the maximum ones included.
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& o) const {
    // Rectangles that merely touch intersect: with x ranges 0 to 10 and 10 to 20, 10 < 10 is
    // false.
    return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
             o.getMaxY() < getMinY());
}

// The smallest rectangle around both, gaps included: x ranges 0 to 10 and 20 to 30 give a width of
// 30. A rectangle of zero size still counts with its position.
Rect Rect::unionWithRect(const Rect& o) const {
    float minX = std::min(getMinX(), o.getMinX());
    float minY = std::min(getMinY(), o.getMinY());
    float maxX = std::max(getMaxX(), o.getMaxX());
    float maxY = std::max(getMaxY(), o.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Point pointFromString(std::string_view text) {
    Point p;
    if (!parsePair(text, p.x, p.y)) return Point();
    return p;
}

Size sizeFromString(std::string_view text) {
    Size s;
    if (!parsePair(text, s.width, s.height)) return Size();
    return s;
}

Rect rectFromString(std::string_view text) {
    // "{{x,y},{w,h}}": the outer braces hold two brace groups.
    size_t open = text.find('{');
    size_t close = text.rfind('}');
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open) return Rect();
    std::string_view inner = text.substr(open + 1, close - open - 1);
    // For "{{1,2},{3,4}}" inner is "{1,2},{3,4}", firstClose is 4 and secondOpen is 6, which
    // leaves "," between them. The groups passed on keep their braces, as parsePair needs them.
    size_t firstClose = inner.find('}');
    if (firstClose == std::string_view::npos) return Rect();
    size_t secondOpen = inner.find('{', firstClose);
    if (secondOpen == std::string_view::npos) return Rect();
    std::string_view between = inner.substr(firstClose + 1, secondOpen - firstClose - 1);
    if (between.find(',') == std::string_view::npos) return Rect();
    Point origin;
    Size size;
    // Both groups must parse before a rectangle is built, so a good origin with a bad size is
    // dropped as well.
    if (!parsePair(inner.substr(0, firstClose + 1), origin.x, origin.y)) return Rect();
    if (!parsePair(inner.substr(secondOpen), size.width, size.height)) return Rect();
    return Rect(origin.x, origin.y, size.width, size.height);
}

std::string stringFromPoint(const Point& p, const char* numberFormat) {
    return pairText(p.x, p.y, numberFormat);
}

std::string stringFromSize(const Size& s, const char* numberFormat) {
    return pairText(s.width, s.height, numberFormat);
}

std::string stringFromRect(const Rect& r, const char* numberFormat) {
    return "{" + pairText(r.origin.x, r.origin.y, numberFormat) + "," +
           pairText(r.size.width, r.size.height, numberFormat) + "}";
}

}  // namespace engine
