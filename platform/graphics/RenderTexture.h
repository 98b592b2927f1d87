#pragma once
// Drawing into a texture: between begin and end, whatever is drawn lands in
// the texture instead of the frame, with the texture's lower left corner at
// the origin and one point to a pixel. The node shows the texture through its
// sprite, centred on the node's position.
//
// begin saves the viewport, the projection and the model-view matrix and end
// restores them, so a capture can sit in the middle of drawing a frame.
// Without GL the matrices are still saved and restored; nothing is drawn.
#include "platform/base/Color.h"
#include "platform/graphics/Node.h"

namespace engine {

class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    // Larger sides are refused.
    static constexpr int maxSide = 4096;

    // Null, with a log line, for a side below 1 or above maxSide.
    static RenderTexture* create(int width, int height);
    bool initWithSize(int width, int height);
    ~RenderTexture() override;

    // begin, then the texture cleared to the colour (0-1 channels).
    void beginWithClear(const Color4F& color);
    void begin();
    void end();
    bool isCapturing() const { return capturing; }

    // The sprite showing the texture (upright) and the texture itself.
    Sprite* getSprite() const { return sprite; }
    Texture2D* getTexture() const { return texture; }
    int getPixelsWide() const { return width; }
    int getPixelsHigh() const { return height; }

protected:
    RenderTexture() = default;

private:
    // The texture and framebuffer for the current GL context; false without.
    bool prepareFramebuffer();

    int width = 0, height = 0;
    Texture2D* texture = nullptr;  // retained
    Sprite* sprite = nullptr;      // a child
    unsigned framebuffer = 0;
    unsigned framebufferGeneration = 0;
    bool capturing = false;
    bool drawingToTexture = false;
    int savedFramebuffer = 0;
    int savedViewport[4] = {0, 0, 0, 0};
};

}  // namespace engine
