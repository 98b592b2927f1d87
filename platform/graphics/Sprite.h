#pragma once
// A textured quad: a rectangle of a texture (possibly stored rotated in
// it), or a sprite frame with its trimming, tinted by the node's displayed
// colour and opacity. Its content size is the untrimmed size; the quad sits
// where the trimmed rectangle lies within it.
//
// Sprites queue their quad for the quad batch when drawn, so that sprites of
// one texture draw together, with or without a SpriteBatchNode above them.
#include <string>

#include "platform/graphics/BlendFunc.h"
#include "platform/graphics/Node.h"
#include "platform/graphics/Vertex.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // Without a texture: draws nothing until it gets one.
    static Sprite* create();
    // The image file through the texture cache; null when it cannot be read.
    static Sprite* create(const std::string& filename);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the sprite-frame cache has no frame of that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    // Keeps the texture rectangle; a sprite without one takes the whole
    // texture. The blend function follows the texture's alpha kind.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture; }
    // The rectangle (pixels from the top left) in its upright size; the
    // untrimmed size defaults to the rectangle's. Sets the content size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return textureRect; }
    bool isTextureRectRotated() const { return rectRotated; }
    const Point& getOffsetPosition() const { return offsetPosition; }

    // Texture, rectangle and trimming of the frame.
    virtual void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // A new frame of what the sprite shows now.
    SpriteFrame* displayFrame() const;

    // Mirrors the image (not the children) about the content's centre.
    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return flipX; }
    bool isFlipY() const { return flipY; }

    void setBlendFunc(const BlendFunc& blend) { blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return blendFunc; }
    // With premultiplied textures, opacity scales the colour as well.
    void setOpacityModifyRGB(bool modify);
    bool isOpacityModifyRGB() const { return opacityModifyRGB; }

    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    // The quad in node space.
    const V3F_C4B_T2F_Quad& getQuad() const { return quad; }
    void draw() override;
    // True when drawing would change no pixel (transparent under the usual
    // blending): such a sprite is left out of the batch, a faded-out overlay
    // across the screen costing nothing.
    bool leavesFrameAsItIs() const;

protected:
    Sprite() = default;

private:
    void updateQuadPositions();
    void updateQuadTexCoords();
    void updateQuadColor();

    Texture2D* texture = nullptr;  // retained
    Rect textureRect;
    bool rectRotated = false;
    bool hasRect = false;
    Point unflippedOffset;  // the frame's offset, y up
    Point offsetPosition;   // lower left of the quad in the content
    bool flipX = false, flipY = false;
    bool opacityModifyRGB = true;
    BlendFunc blendFunc = BlendFunc::premultiplied();
    V3F_C4B_T2F_Quad quad;
};

}  // namespace engine
