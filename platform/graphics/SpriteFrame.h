#pragma once
// One image of a texture: a rectangle of it (pixels, from the top left),
// possibly stored turned by 90 degrees clockwise, and the trimming that a
// sprite-sheet tool did: the original (untrimmed) size and the offset of the
// trimmed rectangle's centre from the original's centre (points, y up).
//
// For a rotated frame the rectangle's size is the image's upright size; in
// the texture it covers height x width.
#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // The whole rectangle, untrimmed and upright.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                               const Size& originalSize);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture; }
    void setTexture(Texture2D* value);
    const Rect& getRect() const { return rect; }
    void setRect(const Rect& value) { rect = value; }
    bool isRotated() const { return rotated; }
    void setRotated(bool value) { rotated = value; }
    const Point& getOffset() const { return offset; }
    void setOffset(const Point& value) { offset = value; }
    const Size& getOriginalSize() const { return originalSize; }
    void setOriginalSize(const Size& value) { originalSize = value; }

private:
    SpriteFrame() = default;
    Texture2D* texture = nullptr;  // retained
    Rect rect;
    bool rotated = false;
    Point offset;
    Size originalSize;
};

}  // namespace engine
