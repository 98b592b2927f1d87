#pragma once
// An animation as the authoring tool builds it: placed object models (its
// children) keyframed per state, played over a duration at a speed, once or
// in a loop. The children are registered models of their own; the animation
// lists them in drawing-depth order and removes them with itself.
#include "model/KZModel.h"
#include "model/KZModelList.h"
#include "model/classes/KZModelObject.h"

class KZModelAnimation : public KZModel {
public:
    static constexpr const char* kClassName = "KZModelAnimation";
    KZModelAnimation();

    void update(float dt) override;
    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    // "children": the ids in list order.
    engine::Dictionary* getConnectionsDictionary() override;
    // Appends the object models listed by id (models of other classes are
    // skipped), then sorts.
    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;
    // A registered animation with clones of the children.
    KZModel* clone() override;
    // Removes every child, then itself.
    void remove() override;

    // Appends and sorts.
    void addFrame(KZModelObject* child);
    // Null for an index outside the list.
    KZModelObject* getFrame(int index) const;
    int getFrameCount() const { return static_cast<int>(children.size()); }
    // Removes every child from the registry and empties the list.
    void removeAllFrames();

    bool isLooped() const { return looped; }
    void setLooped(bool value) { looped = value; }
    float getAnimationSpeed() const { return animationSpeed; }
    void setAnimationSpeed(float value) { animationSpeed = value; }
    float getDuration() const { return duration; }
    void setDuration(float value) { duration = value; }

private:
    // Ascending depth; equal depths keep their order.
    void sortChildren();

    float animationSpeed = 1;
    float duration = 0;
    KZModelList<KZModelObject> children;
    bool looped = true;
};
