/*
 * Keeps an ordered list of components in step with each component's link back to its owner. Adding
 * and inserting refuse null and duplicates, change the list and then set the owner; removing
 * undoes both. Saving writes the list as ids, and loading looks those ids up in the registry, so
 * the components must already be registered when connections are read.
 */
#include "model/KZModelCompound.h"

#include "model/KZModelLinks.h"

#include <algorithm>

#include "model/KZModelController.h"
#include "model/classes/KZModelComponent.h"
#include "platform/base/Numbers.h"

KZModelCompound::KZModelCompound(const std::string& className, const std::string& name) : KZModel(className, name) {}

// The owner field is cleared directly: going through removeComponent would erase from the list
// during the walk.
KZModelCompound::~KZModelCompound() {
    // Components outlive their owner only as detached components.
    for (KZModelComponent* component : components) component->owner = nullptr;
}

// The empty name is a placeholder; finishClone copies this model into the new one.
KZModel* KZModelCompound::clone() { return finishClone(new KZModelCompound(getClassName(), std::string())); }

bool KZModelCompound::hasComponent(const KZModelComponent* component) const {
    return std::find(components.begin(), components.end(), component) != components.end();
}

void KZModelCompound::addComponent(KZModelComponent* component) {
    if (!component || hasComponent(component)) return;
    components.push_back(component);
    component->setOwner(this);
}

void KZModelCompound::insertComponent(KZModelComponent* component, int index) {
    if (!component || hasComponent(component)) return;
    const long long positions = static_cast<long long>(components.size()) + 1;
    // Adding positions once more lifts a negative remainder into range. With 3 components there
    // are 4 positions: -1 gives 3, the end, and 5 gives 1.
    const long long position = ((index % positions) + positions) % positions;
    components.insert(components.begin() + static_cast<std::ptrdiff_t>(position), component);
    component->setOwner(this);
}

// The link is cleared only if it still points here, so a component that already has another owner
// keeps it.
void KZModelCompound::removeComponent(KZModelComponent* component) {
    auto found = std::find(components.begin(), components.end(), component);
    if (found == components.end()) return;
    components.erase(found);
    if (component->getOwner() == this) component->setOwner(nullptr);
}

KZModelComponent* KZModelCompound::getComponentOfClass(const std::string& className) const {
    for (KZModelComponent* component : components)
        if (component->hasClassName(className)) return component;
    return nullptr;
}

void KZModelCompound::copyComponentsFrom(const KZModelCompound* other) {
    if (!other) return;
    // getComponents returns a copy, so the walk ends even when other is this compound.
    for (KZModelComponent* component : other->getComponents())
        addComponent(dynamic_cast<KZModelComponent*>(component->clone()));
}

engine::Dictionary* KZModelCompound::getConnectionsDictionary() {
    engine::Dictionary* dictionary = KZModel::getConnectionsDictionary();
    // An empty list writes no "components" key at all.
    if (!components.empty()) dictionary->setObject(modelIdArray(components, KZIdForm::unsignedText), "components");
    return dictionary;
}

void KZModelCompound::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModel::initConnectionsWithDictionary(dictionary);
    KZModelController* controller = KZModelController::sharedModelController();
    // Appending in file order restores the saved order.
    for (unsigned id : linkedModelIds(dictionary, "components"))
        addComponent(controller->getModelById<KZModelComponent>(id, "KZModelCompound"));
}
