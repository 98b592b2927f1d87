#pragma once
// A reusable game-field thing described once: its media, gameplay values,
// behaviour components and collision outline. Placed asset objects
// (KZModelObjectAsset) link one and read it through their forwarders.
#include <string>

#include "model/KZModelCompound.h"

class KZModelPolygon;
class KZModelSpriteContainer;
class KZPAttributeShape;

class KZModelAsset : public KZModelCompound {
public:
    // Starts with an empty, unregistered polygon as its outline.
    KZModelAsset(const std::string& className, const std::string& name);

    KZModel* clone() override;

    // The image that shows the asset; the kinds return their first
    // animation's.
    virtual KZModelSpriteContainer* getSpriteContainer() const { return nullptr; }

    // False without an outline or with no points; otherwise whether a
    // physics shape can be built from the outline at that scale.
    bool hasValidCollisionShape(float scaleX, float scaleY) const;
    KZModelPolygon* getCollisionShape() const;
    // 1 polygon, 2 circle.
    int getCollisionShapeType() const;
    KZPAttributeShape* getCollisionShapeAttribute() const { return collisionShape; }

private:
    KZPAttributeShape* collisionShape;
};
