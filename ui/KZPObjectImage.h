#pragma once
// An image model at run time: a node holding the engine sprite of the
// model's image (a still picture or a flipbook), placed, rotated, scaled and
// faded from the model's keyframed transform as its own timer runs, with a
// fade-out after the model's autohide time.
#include "platform/graphics/Node.h"

class KZModelObjectImage;
class KZModelSpriteContainer;

namespace engine {
class Action;
class Sprite;
}  // namespace engine

// The engine sprite of an image (autoreleased, running its flipbook), or null.
engine::Sprite* createContainerSprite(KZModelSpriteContainer* container, float speedFactor, bool loop);

class KZPObjectImage : public engine::Node {
public:
    // The screens pass 1 and true; an animation passes its speed and looping.
    static KZPObjectImage* create(KZModelObjectImage* model, float speedFactor, bool loop);
    ~KZPObjectImage() override;

    void update(float dt) override;
    virtual void restartAnimation();
    // The screen state whose curves animate the image.
    virtual void setAnimationState(int state) { this->state = state; }

    void pauseAnimation();
    void resumeAnimation();
    void stopAnimation();
    void setFrame(int frame);

    KZModelObjectImage* getModel() const { return model; }
    float getTimer() const { return timer; }
    bool isFaded() const { return faded; }
    // Opacity factor (animations set it).
    void setAlpha(float value) { alpha = value; }

private:
    explicit KZPObjectImage(KZModelObjectImage* model) : model(model) {}
    void build(float speedFactor, bool loop);
    void place();

    KZModelObjectImage* model;  // registry-owned
    bool faded = false;
    float timer = 0;
    engine::Action* flipbook = nullptr;  // retained
    int state = 0;
    float alpha = 1;
};

