#pragma once
// Draws the physics world's shapes for debugging, in the current node space
// (20 points a metre), with the "ShaderPosition_uColor" program: outlines
// in the shape's colour, fills at half its brightness and half opacity.
#include <box2d/b2_draw.h>

class KZPDebugDraw : public b2Draw {
public:
    static constexpr float kPointsPerMetre = 20.0f;

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;
};
