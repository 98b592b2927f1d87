#pragma once
// Links an image (a sprite container) by id in the connections file.
//
// A model of another class under a read id is logged and read as no link.
#include "model/KZLinkedModel.h"
#include "model/attributes/KZPAttribute.h"

class KZModelSpriteContainer;

class KZPAttributeSprite : public KZPAttribute {
public:
    static constexpr int kType = kTypeSprite;

    // Null unlinks. A linked container takes this attribute's effect flag;
    // then the owner's attributeChanged and the value-changed hook run.
    void setValue(KZModelSpriteContainer* container);
    // Null once the container has left the registry.
    KZModelSpriteContainer* getValue() const;
    // For stand-alone effect textures; reaches the next linked container,
    // not one already linked.
    void setEffect(bool value) { effect = value; }
    bool isEffect() const { return effect; }

    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getConnectionsDictionary() override;
    // Takes the link; neither the effect flag nor the container is touched.
    void copyFrom(const KZPAttribute* other) override;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributeSprite(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}
    KZLinkedModel<KZModelSpriteContainer> container;
    bool effect = false;
};
