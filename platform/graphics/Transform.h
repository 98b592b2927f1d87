#pragma once
// 2D affine transforms of points (x' = a x + c y + tx, y' = b x + d y + ty)
// and the 4x4 matrices (column major, as GL takes them) that drawing uses.
#include "platform/base/Geometry.h"

namespace engine {

struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform make(float a, float b, float c, float d, float tx, float ty);
    static AffineTransform translation(float x, float y) { return make(1, 0, 0, 1, x, y); }
    static AffineTransform scaling(float sx, float sy) { return make(sx, 0, 0, sy, 0, 0); }
    // Clockwise by the given degrees, with y up.
    static AffineTransform rotationClockwise(float degrees);

    bool operator==(const AffineTransform& o) const;
    bool isIdentity() const { return *this == AffineTransform(); }

    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The bounding rectangle of the transformed corners.
    Rect apply(const Rect& r) const;
    AffineTransform inverted() const;
};

// `first` applied, then `then`: concat(t1, t2).apply(p) == t2.apply(t1.apply(p)).
AffineTransform concat(const AffineTransform& first, const AffineTransform& then);

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 identity() { return {}; }
    static Matrix4 translation(float x, float y, float z);
    // Counter-clockwise by the given degrees about z (the GL sense).
    static Matrix4 rotationZ(float degrees);
    static Matrix4 orthographic(float left, float right, float bottom, float top, float near,
                                float far);
    // The affine transform in the xy plane, moved along z by `z`.
    static Matrix4 fromAffine(const AffineTransform& t, float z = 0);

    Matrix4 operator*(const Matrix4& o) const;
    // *this * fromAffine(t, z), without the products of the zeros: what
    // every node does to the model-view when drawn.
    Matrix4 timesAffine(const AffineTransform& t, float z = 0) const;
    bool operator==(const Matrix4& o) const;
    // Transforms (x, y, 0, 1) and drops z and w (affine matrices only).
    Point apply(const Point& p) const { return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]}; }
};

}  // namespace engine
