#pragma once
// An animation model at run time: a node with one child per object of the
// animation (image objects for images, runtime objects for the asset kinds
// that animations hold), all driven from one clock. Its owner (a character,
// a unit, a powerup, a component) updates it; the scheduler never does.
//
// Each visible update advances the clock by the animation's speed and hands
// the time to the child models, whose keyframes the children follow. Past
// the duration the clock goes back to 0 and the finish callback runs; a
// one-shot animation then pauses its images and stops its particles, but its
// clock runs on, so the callback comes again after each further duration.
#include <functional>
#include <map>

#include "model/KZLinkedModel.h"
#include "platform/graphics/Node.h"

class KZModelAnimation;
class KZModelObject;
class KZPObjectImage;

class KZPAnimationObject : public engine::Node {
public:
    // With propagateSpawners each runtime child takes its model's spawner
    // setting. Without a model: no children, and updates do nothing.
    static KZPAnimationObject* create(KZModelAnimation* model, bool propagateSpawners = false);
    ~KZPAnimationObject() override;

    // The finish callback may detach or drop this object: it stays valid
    // until update returns.
    void update(float dt) override;
    void setVisible(bool visible) override;
    // The parent's tag reaches this object and every child node.
    void setParent(engine::Node* parent) override;

    void restartAnimation();
    void stopAnimation();
    void pauseAnimation();
    void resumeAnimation();
    // Frame n of every image child.
    void setFrame(int frame);
    // The duration in frames at 30 a second, truncated.
    int getTotalFrames() const;
    // Seconds into the animation.
    float getTime() const { return time; }

    // The animation model's child count; 0 without model.
    int getChildCount() const;
    // The node of child i; null when that child has none.
    engine::Node* getChildNode(int index) const;

    void setAlpha(float value);
    float getAlpha() const { return alpha; }
    // Runs each time the clock passes the duration; an empty one clears it.
    void setFinishCallback(std::function<void()> callback) { finishCallback = std::move(callback); }

    // The union of the children's scaled sizes centred on this node's
    // position (and the origin), as last computed.
    const engine::Rect& getBoundingRect() const { return boundingRect; }
    void updateBoundingRect();

    KZModelAnimation* getModel() const;

private:
    explicit KZPAnimationObject(KZModelAnimation* animation);
    void buildChildren(bool propagateSpawners);
    // The clock and the model's animation time to 0; false without model.
    bool rewind();
    // The node of a child model while it is still a child of this object.
    engine::Node* nodeOf(const KZModelObject* child) const;
    // Calls image(KZPObjectImage*) for each image child and particles(
    // KZPAnimationChild*) for each particles child, in children order.
    template <class ImageCall, class ParticlesCall>
    void forEachChild(ImageCall image, ParticlesCall particles) const;

    float time = 0;
    engine::Rect boundingRect;
    std::function<void()> finishCallback;
    KZLinkedModel<KZModelAnimation> model;
    // By child model id; retained here as well as by the node tree, so that
    // a child taken off elsewhere is never left dangling.
    std::map<unsigned, engine::Node*> nodes;
    float alpha = 1;
};
