#pragma once
// Holds an animation model, linked by id in the connections file and
// removed with the owner; it can build the animation from a single image.
//
// A model of another class under a read id is logged and read as no link.
#include "model/KZLinkedModel.h"
#include "model/attributes/KZPAttribute.h"

class KZModelAnimation;
class KZModelSpriteContainer;

class KZPAttributeAnimation : public KZPAttribute {
public:
    static constexpr int kType = kTypeAnimation;

    // Null is ignored. The animation takes this attribute's looped flag; then
    // the owner's attributeChanged and the hook run.
    void setValue(KZModelAnimation* animation);
    KZModelAnimation* getValue() const { return animation; }
    // Passed on to the animation.
    void setLooped(bool value);
    bool isLooped() const { return looped; }
    // Rebuilds the animation as one image model showing the container, 30
    // frames per second; null leaves it empty.
    void setSpriteContainer(KZModelSpriteContainer* container);
    // The container of the last setSpriteContainer in this run while the
    // animation has frames; null after loading.
    KZModelSpriteContainer* getSpriteContainer() const;

    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getConnectionsDictionary() override;
    // Removes the animation.
    void detach() override;
    // Holds a registered clone of the source's animation, when it has one.
    void copyFrom(const KZPAttribute* other) override;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributeAnimation(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}
    KZModelAnimation* animation = nullptr;
    KZLinkedModel<KZModelSpriteContainer> sourceContainer;
    bool looped = true;
};
