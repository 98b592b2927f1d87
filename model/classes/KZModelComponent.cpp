/*
 * Keeps a component and its compound agreed on who owns whom, also when the component is deleted.
 */
#include "model/classes/KZModelComponent.h"

#include "model/KZModelCompound.h"

KZModelComponent::KZModelComponent(const std::string& className, const std::string& name) : KZModel(className, name) {}

KZModel* KZModelComponent::clone() { return finishClone(new KZModelComponent(getClassName(), std::string())); }

KZModelComponent::~KZModelComponent() {
    // The compound keeps plain pointers: leave no dangling one behind.
    if (owner) owner->removeComponent(this);
}

void KZModelComponent::setOwner(KZModelCompound* compound) {
    if (owner == compound) return;
    KZModelCompound* former = owner;
    // Changed before either list is, so a compound that checks the owner during the move already
    // finds the new one.
    owner = compound;
    if (former) former->removeComponent(this);
    if (compound) compound->addComponent(this);
}
