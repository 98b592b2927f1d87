/*
 * Gives an asset its collision outline: the constructor creates the shape attribute and fills it
 * with a polygon, and the queries read it back.
 */
#include "model/classes/KZModelAsset.h"

#include "model/attributes/KZPAttributeShape.h"
#include "model/media/KZModelPolygon.h"

KZModelAsset::KZModelAsset(const std::string& className, const std::string& name) : KZModelCompound(className, name) {
    collisionShape = addAttribute<KZPAttributeShape>("Collision Shape");
    collisionShape->setValue(KZPAttributeShape::createShapeModel(KZPAttributeShape::kShapePolygon));
}

KZModel* KZModelAsset::clone() { return finishClone(new KZModelAsset(getClassName(), std::string())); }

bool KZModelAsset::hasValidCollisionShape(float scaleX, float scaleY) const {
    const KZModelPolygon* shape = getCollisionShape();
    // The order matters: the null test guards both calls, and an outline without points is refused
    // before the build test.
    return shape && !shape->isEmpty() && shape->isValidShape(scaleX, scaleY);
}

KZModelPolygon* KZModelAsset::getCollisionShape() const { return collisionShape->getValue(); }

int KZModelAsset::getCollisionShapeType() const { return collisionShape->getShapeType(); }
