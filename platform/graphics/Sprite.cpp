/*
 * Keeps a ready-made textured quad in step with the sprite's state, so that draw has only to
 * submit it. The quad has three parts, each with its own update method: corner positions, texture
 * coordinates and colour. Setters store their value and then refresh the parts that depend on it.
 * The factories pass through initWithTexture, and sprite frames go on to setDisplayFrame, which
 * adds the trim offset and the untrimmed size.
 */
#include "platform/graphics/Sprite.h"

#include "platform/graphics/SpriteFrame.h"
#include "platform/graphics/SpriteFrameCache.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/TextureCache.h"
#include "platform/graphics/opengl/GLState.h"
#include "platform/graphics/opengl/QuadBatch.h"

namespace engine {

namespace {

// Takes over a newly made sprite and runs its init step. A failed one is deleted directly, since
// it has not been handed to autoreleased yet.
template <class Init>
Sprite* make(Sprite* sprite, Init init) {
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    return autoreleased(sprite);
}

Rect wholeTexture(const Texture2D* texture) {
    return texture ? Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height) : Rect();
}

}  // namespace

Sprite* Sprite::create() {
    return make(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    Texture2D* texture = TextureCache::sharedTextureCache()->addImage(filename);
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return texture ? createWithTexture(texture, wholeTexture(texture)) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

bool Sprite::init() { return initWithTexture(nullptr, Rect(), false); }

bool Sprite::initWithTexture(Texture2D* value, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setTexture(value);
    setTextureRect(rect, rotated, rect.size);
    // setTextureRect has just set the flag. Clearing it for a sprite without a texture lets the
    // first texture set later supply its whole area as the rectangle.
    hasRect = value != nullptr;
    // Needed for a null texture, where setTexture returns before it reaches the colours.
    updateQuadColor();
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // Replaces the content size taken from the trimmed rectangle with the frame's original size,
    // and brings in its offset.
    setDisplayFrame(frame);
    return true;
}

Sprite::~Sprite() { safeRelease(texture); }

void Sprite::setTexture(Texture2D* value) {
    if (value == texture) return;
    assignRetained(texture, value);
    // A change of texture picks the blend function anew, so a blend function set earlier does not
    // outlast it.
    blendFunc = texture && !texture->hasPremultipliedAlpha() ? BlendFunc::straightAlpha() : BlendFunc::premultiplied();
    opacityModifyRGB = !texture || texture->hasPremultipliedAlpha();
    if (texture && !hasRect) {
        setTextureRect(wholeTexture(texture));
        hasRect = true;
    } else {
        // The rectangle stays, but its coordinates are fractions of the texture's size: x 64 is
        // 0.25 in a texture 256 wide and 0.125 in one 512 wide.
        updateQuadTexCoords();
    }
    updateQuadColor();
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    textureRect = rect;
    rectRotated = rotated;
    hasRect = true;
    // Must come before updateQuadPositions, which centres the rectangle in the content size.
    setContentSize(untrimmedSize);
    updateQuadTexCoords();
    updateQuadPositions();
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Stored first because setTextureRect places the corners with it.
    unflippedOffset = frame->getOffset();
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture && frame->getRect() == textureRect &&
           frame->isRotated() == rectRotated && frame->getOffset() == unflippedOffset;
}

SpriteFrame* Sprite::displayFrame() const {
    // The offset goes in unflipped, so the frame describes the image itself and not the sprite's
    // present flips.
    return SpriteFrame::create(texture, textureRect, rectRotated, unflippedOffset, getContentSize());
}

void Sprite::setFlipX(bool flip) {
    if (flip == flipX) return;
    flipX = flip;
    // The corners move as well as the texture coordinates, since a trimmed image may sit off
    // centre in its content.
    updateQuadTexCoords();
    updateQuadPositions();
}

void Sprite::setFlipY(bool flip) {
    if (flip == flipY) return;
    flipY = flip;
    updateQuadTexCoords();
    updateQuadPositions();
}

void Sprite::setOpacityModifyRGB(bool modify) {
    opacityModifyRGB = modify;
    updateQuadColor();
}

void Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base class goes first: updateQuadColor reads the displayed opacity it works out.
    Node::updateDisplayedOpacity(parentOpacity);
    updateQuadColor();
}

void Sprite::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    updateQuadColor();
}

void Sprite::updateQuadPositions() {
    const Size& content = getContentSize();
    const float w = textureRect.size.width, h = textureRect.size.height;
    // The trimmed rectangle centred in the content, moved by the offset;
    // a flip mirrors the offset with the image.
    const float offsetX = flipX ? -unflippedOffset.x : unflippedOffset.x;
    const float offsetY = flipY ? -unflippedOffset.y : unflippedOffset.y;
    // A 60 by 40 rectangle in a content of 100 by 80 with offset (5, 0) starts at (25, 20);
    // flipped in x it starts at (15, 20).
    offsetPosition = Point((content.width - w) / 2 + offsetX, (content.height - h) / 2 + offsetY);
    const float x1 = offsetPosition.x, y1 = offsetPosition.y, x2 = x1 + w, y2 = y1 + h;
    quad.bl.x = x1, quad.bl.y = y1;
    quad.br.x = x2, quad.br.y = y1;
    quad.tl.x = x1, quad.tl.y = y2;
    quad.tr.x = x2, quad.tr.y = y2;
}

void Sprite::updateQuadTexCoords() {
    // There is no size to divide by yet; setTexture computes the coordinates once a texture
    // arrives.
    if (!texture) return;
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    // The rectangle's size is that of the upright image, so a turned 30 by 10 image covers 10
    // across and 30 down in the texture.
    const float w = rectRotated ? textureRect.size.height : textureRect.size.width;
    const float h = rectRotated ? textureRect.size.width : textureRect.size.height;
    float left = textureRect.origin.x / texW, right = (textureRect.origin.x + w) / texW;
    float top = textureRect.origin.y / texH, bottom = (textureRect.origin.y + h) / texH;
    if (!rectRotated) {
        if (flipX) std::swap(left, right);
        if (flipY) std::swap(top, bottom);
        quad.bl.tex = {left, bottom};
        quad.br.tex = {right, bottom};
        quad.tl.tex = {left, top};
        quad.tr.tex = {right, top};
    } else {
        // Stored turned 90 degrees clockwise: the image's top edge runs
        // down the region's right side.
        if (flipX) std::swap(top, bottom);
        // The image's vertical runs along the region's horizontal, so each flip swaps the pair
        // that the unrotated case leaves to the other flip.
        if (flipY) std::swap(left, right);
        quad.tl.tex = {right, top};
        quad.tr.tex = {right, bottom};
        quad.br.tex = {left, bottom};
        quad.bl.tex = {left, top};
    }
}

void Sprite::updateQuadColor() {
    const uint8_t opacity = getDisplayedOpacity();
    Color3B color = getDisplayedColor();
    if (opacityModifyRGB) {
        // The product is computed as int, so it cannot overflow a byte, and the division
        // truncates: 200 at opacity 128 gives 100.
        color.r = static_cast<uint8_t>(color.r * opacity / 255);
        color.g = static_cast<uint8_t>(color.g * opacity / 255);
        color.b = static_cast<uint8_t>(color.b * opacity / 255);
    }
    const Color4BVertex c{color.r, color.g, color.b, opacity};
    quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = c;
}

bool Sprite::leavesFrameAsItIs() const {
    // Fully transparent under "over" blending: every fragment's colour and
    // alpha are zero, and the frame keeps what it had.
    if (getDisplayedOpacity() != 0 || blendFunc.dst != blendOneMinusSrcAlpha) return false;
    // A source factor of alpha wipes out the colour by itself. With blendOne that holds only if
    // updateQuadColor has scaled the colour to zero; otherwise the sprite would still add light.
    return blendFunc.src == blendSrcAlpha || (blendFunc.src == blendOne && opacityModifyRGB);
}

void Sprite::draw() {
    if (!texture || !gl::isAvailable() || leavesFrameAsItIs()) return;
    const unsigned name = texture->getName();
    // Zero is not a texture object in GL, so there is nothing to draw with.
    if (!name) return;
    quadBatch::addInModelView(quad, name, blendFunc);
}

}  // namespace engine
