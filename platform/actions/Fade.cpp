/*
 * Interpolates between two opacities and sets the result on the target at each update. A plain
 * fade reads its start value from the node when it starts; fading in or out clears that flag and
 * keeps fixed ends.
 */
#include "platform/actions/Fade.h"

#include <cmath>

#include "platform/graphics/Node.h"

namespace engine {

FadeTo* FadeTo::create(float seconds, unsigned char opacity) {
    return autoreleased(new FadeTo(seconds, 0, opacity));
}

void FadeTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    if (fromCurrent && node) fromOpacity = node->getOpacity();
}

void FadeTo::update(float progress) {
    if (!target) return;
    const double value = fromOpacity + (toOpacity - fromOpacity) * static_cast<double>(progress);
    // Rounded, not truncated: halfway from 0 to 255 is 127.5, which gives 128.
    target->setOpacity(static_cast<unsigned char>(std::lround(value)));
}

FadeIn::FadeIn(double seconds) : FadeTo(seconds, 0, 255) { fromCurrent = false; }
FadeIn* FadeIn::create(float seconds) { return autoreleased(new FadeIn(seconds)); }

FadeOut::FadeOut(double seconds) : FadeTo(seconds, 255, 0) { fromCurrent = false; }
FadeOut* FadeOut::create(float seconds) { return autoreleased(new FadeOut(seconds)); }

}  // namespace engine
