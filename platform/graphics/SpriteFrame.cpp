/*
 * Makes autoreleased frames that keep their texture retained and hold the rectangle and trimming
 * as plain values.
 */
#include "platform/graphics/SpriteFrame.h"

#include "platform/graphics/Texture2D.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    // An original size equal to the rectangle's, with a default offset, is how an untrimmed frame
    // is expressed.
    return create(texture, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                 const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->setTexture(texture);
    frame->rect = rect;
    frame->rotated = rotated;
    frame->offset = offset;
    frame->originalSize = originalSize;
    return autoreleased(frame);
}

SpriteFrame::~SpriteFrame() { safeRelease(texture); }

void SpriteFrame::setTexture(Texture2D* value) { assignRetained(texture, value); }

}  // namespace engine
