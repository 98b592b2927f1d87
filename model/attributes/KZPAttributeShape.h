#pragma once
// Holds one collision outline (a polygon or a circle model) and stores it
// inside its own sub-dictionary. The attribute owns the outline; outlines it
// makes are not registered, while a copied one is a registered clone.
#include "model/attributes/KZPAttribute.h"

class KZModelPolygon;

class KZPAttributeShape : public KZPAttribute {
public:
    static constexpr int kType = kTypeShape;
    enum ShapeType { kShapeNone = 0, kShapePolygon = 1, kShapeCircle = 2 };

    // A new unregistered, autoreleased outline of the type; null for any
    // other type.
    static KZModelPolygon* createShapeModel(int shapeType);

    // Takes the outline (retained); the type follows its class name.
    void setValue(KZModelPolygon* shape);
    KZModelPolygon* getValue() const { return shapeModel; }
    int getShapeType() const { return shapeType; }

    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    void copyFrom(const KZPAttribute* other) override;

    ~KZPAttributeShape() override;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributeShape(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}
    KZModelPolygon* shapeModel = nullptr;  // retained
    int shapeType = kShapeNone;
};
