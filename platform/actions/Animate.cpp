/*
 * Turns elapsed time into a frame index and sets that frame on the sprite only when the index
 * changes. Starting casts the target to a sprite and shows frame 0, updates pick later frames, and
 * stopping drops the sprite pointer, after which updates do nothing.
 */
#include "platform/actions/Animate.h"

#include <cmath>

#include "platform/actions/Animation.h"
#include "platform/base/Log.h"
#include "platform/graphics/Sprite.h"

namespace engine {

Animate::Animate(Animation* a) : ActionInterval(a ? a->getDuration() : 0), animation(a) { safeRetain(animation); }

Animate* Animate::create(Animation* animation) {
    if (!animation) writeLogLine("[Animate] no animation to play");
    return autoreleased(new Animate(animation));
}

Animate::~Animate() { safeRelease(animation); }

void Animate::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    sprite = dynamic_cast<Sprite*>(node);
    if (node && !sprite) writeLogLine("[Animate] the target is not a sprite; nothing is shown");
    if (sprite && animation && !animation->getFrames().empty()) {
        shown = 0;
        sprite->setDisplayFrame(animation->getFrames()[0]);
    }
}

void Animate::stop() {
    sprite = nullptr;
    ActionInterval::stop();
}

void Animate::show(std::size_t index) {
    if (index == shown) return;
    shown = index;
    sprite->setDisplayFrame(animation->getFrames()[index]);
}

void Animate::update(float) {
    if (!sprite || !animation) return;
    const std::size_t count = animation->getFrames().size();
    if (count == 0) return;
    const double delay = animation->getDelayPerUnit();
    // The last frame is the default: it covers a finished run, a delay of 0 and positions past the
    // end.
    std::size_t index = count - 1;
    if (!isDone() && delay > 0) {
        // Summed float frame times land a hair short of a frame's start.
        const double position = std::floor((elapsed + timeTolerance) / delay);
        // Compared as doubles before the cast, so a large position cannot become an index out of
        // range. With 4 frames and a delay of 0.1, 0.25 s gives index 2.
        if (position < static_cast<double>(count - 1)) index = static_cast<std::size_t>(position);
    }
    show(index);
}

}  // namespace engine
