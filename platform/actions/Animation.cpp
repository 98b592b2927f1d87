/*
 * Holds a list of frames and their common delay; the constructor retains the frames it keeps and
 * the destructor releases those same ones, so skipped nulls need no release.
 */
#include "platform/actions/Animation.h"

#include "platform/graphics/SpriteFrame.h"

namespace engine {

Animation::Animation(const std::vector<SpriteFrame*>& list, float delayPerUnit)
    : delay(delayPerUnit > 0 ? delayPerUnit : 0) {
    for (SpriteFrame* frame : list) {
        if (!frame) continue;
        frame->retain();
        frames.push_back(frame);
    }
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit) {
    return autoreleased(new Animation(frames, delayPerUnit));
}

Animation::~Animation() {
    for (SpriteFrame* frame : frames) frame->release();
}

}  // namespace engine
