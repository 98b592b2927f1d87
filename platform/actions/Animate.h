#pragma once
// Plays an animation on a sprite: frame i shows from i x delay seconds after
// the start until the next one; the last frame stays when it ends. Starting
// (or restarting) shows the first frame at once. On a node that is not a
// sprite it does nothing but take its time.
#include "platform/actions/Action.h"

namespace engine {

class Animation;
class Sprite;

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return animation; }
    void startWithTarget(Node* target) override;
    void stop() override;

protected:
    void update(float progress) override;

private:
    explicit Animate(Animation* animation);
    void show(std::size_t index);

    Animation* animation;  // retained
    Sprite* sprite = nullptr;
    std::size_t shown = 0;
};

}  // namespace engine
