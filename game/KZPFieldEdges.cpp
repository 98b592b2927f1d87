/*
 * Tests bounds against a rectangle around the window's centre that is turned with the gameplay
 * direction and then moved into layer coordinates. For each edge that is on, a line through the
 * middle of the bounds is intersected with the edge's line, and the parameter of the meeting point
 * tells whether the bounds have passed it.
 */
#include "game/KZPFieldEdges.h"

#include <cmath>

namespace {

constexpr float kHalfPi = 1.5707963f;

engine::Point rotateAbout(const engine::Point& p, const engine::Point& pivot, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const engine::Point r = p - pivot;
    return engine::Point(pivot.x + r.x * c - r.y * s, pivot.y + r.x * s + r.y * c);
}

}  // namespace

bool lineIntersection(const engine::Point& a, const engine::Point& b, const engine::Point& c, const engine::Point& d,
                      float* s, float* t) {
    const float bax = b.x - a.x, bay = b.y - a.y;
    const float dcx = d.x - c.x, dcy = d.y - c.y;
    const float acx = a.x - c.x, acy = a.y - c.y;
    const float denominator = dcy * bax - dcx * bay;
    *s = dcx * acy - dcy * acx;
    *t = bax * acy - bay * acx;
    // When a equals b, both the denominator and t are 0, so the result is true and s keeps its
    // unscaled value, whose sign still tells the side of c-d.
    if (denominator == 0) return *s == 0 || *t == 0;
    *s /= denominator;
    *t /= denominator;
    return true;
}

bool isBeyondFieldEdges(const engine::Rect& bounds, const engine::Size& window, const engine::Point& layerPosition,
                        float gameplayAngle, float backThreshold, float sidesThreshold) {
    const bool backOn = backThreshold != kDeletionThresholdOff;
    const bool sidesOn = sidesThreshold != kDeletionThresholdOff;
    if (!backOn && !sidesOn) return false;
    const float back = (backOn ? backThreshold : kBackThresholdWhenOff) + window.width / 2;
    const float sides = (sidesOn ? sidesThreshold : kSidesThresholdWhenOff) + window.height / 2;
    const engine::Point centre(window.width / 2, window.height / 2);
    const engine::Point offsets[4] = {{back, -sides}, {-back, -sides}, {-back, sides}, {back, sides}};
    engine::Point corners[4];
    // Subtracting the layer's position turns window points into layer coordinates, where the
    // bounds are.
    for (int i = 0; i < 4; ++i) corners[i] = rotateAbout(centre + offsets[i], centre, -gameplayAngle) - layerPosition;

    const engine::Point middle(bounds.getMidX(), bounds.getMidY());
    // Edge 0 is the bottom, 1 the back, 2 the top.
    for (int edge = 0; edge < 3; ++edge) {
        if (!(edge == 1 ? backOn : sidesOn)) continue;
        // At gameplay angle 0 this points down, left and up for edges 0, 1 and 2, which is outward
        // each time.
        const float angle = -gameplayAngle - kHalfPi - edge * kHalfPi;
        const engine::Point reach(std::cos(angle) * bounds.size.width / 2, std::sin(angle) * bounds.size.height / 2);
        float s = 0, t = 0;
        // The segment runs from the outer side of the bounds (s = 0) to the inner side (s = 1).
        // With bounds from x = -500 to -460 and the back edge at -450, s is 50 / 40 = 1.25, so
        // they are wholly behind. t is not looked at, so an edge counts as an endless line.
        if (lineIntersection(middle + reach, middle - reach, corners[edge], corners[edge + 1], &s, &t) && s > 1)
            return true;
    }
    return false;
}
