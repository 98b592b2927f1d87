/*
 * Links a placed object to the asset it shows and answers image, outline and component queries by
 * asking that asset. The getters go through getAsset, which casts the linked model on each call,
 * so a model of another class behaves like no link. After the base class has read the connections,
 * a link whose id the controller does not resolve to an asset is cleared.
 */
#include "model/classes/KZModelObjectAsset.h"

#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeAsset.h"
#include "model/classes/KZModelComponent.h"

KZModelObjectAsset::KZModelObjectAsset(const std::string& className) : KZModelObject(className, "Untitled") {
    asset = addAttribute<KZPAttributeAsset>("Asset");
}

KZModel* KZModelObjectAsset::clone() { return finishClone(new KZModelObjectAsset(getClassName())); }

void KZModelObjectAsset::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModelObject::initConnectionsWithDictionary(dictionary);
    // The attribute takes a model of any class; only assets count here.
    const KZModel* linked = asset->getValue();
    // Runs after the base call because it checks the link as read. A null link skips the lookup.
    if (linked &&
        !KZModelController::sharedModelController()->getModelById<KZModelAsset>(linked->getId(), "KZModelObjectAsset"))
        asset->setValue(nullptr);
}

KZModelSpriteContainer* KZModelObjectAsset::getSpriteContainer() const {
    const KZModelAsset* linked = getAsset();
    return linked ? linked->getSpriteContainer() : nullptr;
}

KZModelPolygon* KZModelObjectAsset::getCollisionShape() const {
    const KZModelAsset* linked = getAsset();
    return linked ? linked->getCollisionShape() : nullptr;
}

int KZModelObjectAsset::getCollisionShapeType() const {
    const KZModelAsset* linked = getAsset();
    return linked ? linked->getCollisionShapeType() : 0;
}

KZModelAsset* KZModelObjectAsset::getAsset() const { return dynamic_cast<KZModelAsset*>(asset->getValue()); }

void KZModelObjectAsset::setAsset(KZModelAsset* model) { asset->setValue(model); }

std::vector<KZModelComponent*> KZModelObjectAsset::getAssetComponents() const {
    const KZModelAsset* linked = getAsset();
    return linked ? linked->getComponents() : std::vector<KZModelComponent*>();
}

bool KZModelObjectAsset::hasValidCollisionShape() const {
    const KZModelAsset* linked = getAsset();
    if (!linked) return false;
    // The curve offset at time 0 counts too: a stored scale of 1 with an offset of 0.5 is tested
    // at 1.5.
    const engine::Point scale = getScale(0, 0);
    return linked->hasValidCollisionShape(scale.x, scale.y);
}
