/*
 * Holds positions and extents as plain floats, with comparison and arithmetic inline. A rectangle
 * stores only an origin and a size and works out its edges and centre on each call, so changing a
 * field needs no further update. Free functions turn the values into strings and back.
 */
#pragma once
// Points, sizes and rectangles, and their text forms "{x,y}", "{w,h}" and
// "{{x,y},{w,h}}". Malformed text reads as zero values.
#include <string>
#include <string_view>

namespace engine {

struct Point {
    float x = 0, y = 0;
    Point() = default;
    Point(float x_, float y_) : x(x_), y(y_) {}
    // No tolerance: values that differ by one rounding step are unequal, and a NaN coordinate
    // makes a point unequal even to itself.
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator*(float s) const { return {x * s, y * s}; }
};

struct Size {
    float width = 0, height = 0;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
    Point origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    float getMinX() const { return origin.x; }
    // The size is taken as it stands: origin.x 10 with width -4 gives 6, left of getMinX.
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    bool containsPoint(const Point& p) const;
    bool intersectsRect(const Rect& other) const;
    // Smallest rectangle holding both.
    Rect unionWithRect(const Rect& other) const;
};

Point pointFromString(std::string_view text);
Size sizeFromString(std::string_view text);
Rect rectFromString(std::string_view text);

// Writers with the given printf format for each number, e.g. "%f" or "%.3f".
std::string stringFromPoint(const Point& p, const char* numberFormat = "%f");
// The format must take one floating-point argument; "%f" keeps six decimals, so 0.0000004 is
// written as 0.000000.
std::string stringFromSize(const Size& s, const char* numberFormat = "%f");
std::string stringFromRect(const Rect& r, const char* numberFormat = "%f");

}  // namespace engine
