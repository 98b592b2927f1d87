#pragma once
// A flipbook: sprite frames shown one after the other, each for the same
// delay. The animate action plays it on a sprite.
#include <vector>

#include "platform/base/Ref.h"

namespace engine {

class SpriteFrame;

class Animation : public Ref {
public:
    // Null frames are left out; a negative delay counts as 0.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit);
    ~Animation() override;

    const std::vector<SpriteFrame*>& getFrames() const { return frames; }
    float getDelayPerUnit() const { return delay; }
    // Frames times delay.
    float getDuration() const { return delay * static_cast<float>(frames.size()); }

private:
    Animation(const std::vector<SpriteFrame*>& list, float delayPerUnit);
    std::vector<SpriteFrame*> frames;  // retained
    float delay;
};

}  // namespace engine
