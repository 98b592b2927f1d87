#pragma once
// Base of the behaviour-component models that a compound holds.
#include <string>

#include "model/KZModel.h"

class KZModelCompound;
class KZModelSpriteContainer;

class KZModelComponent : public KZModel {
public:
    KZModelComponent(const std::string& className, const std::string& name);
    ~KZModelComponent() override;

    KZModel* clone() override;

    // The image of the kind's "Animation" while it has frames; none here.
    virtual KZModelSpriteContainer* getAnimationSprite() const { return nullptr; }
    // Kinds whose choices list other models rebuild them.
    virtual void refreshEnumLists() {}

    KZModelCompound* getOwner() const { return owner; }
    // Moves the component from its former owner's list to the new owner's
    // (null detaches). Either side may start the move: the compound's add
    // and remove set and clear the owner in turn.
    void setOwner(KZModelCompound* compound);

private:
    friend class KZModelCompound;
    KZModelCompound* owner = nullptr;  // not owned
};
