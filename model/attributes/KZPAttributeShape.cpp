/*
 * Owns one outline model and a type number that tells a reader which class to create. The
 * outline's data is merged into the attribute's own dictionary, and on reading the same dictionary
 * is handed to the new outline. setValue derives the type from the outline, while
 * initWithDictionary goes the other way and builds the outline from the type. Only setValue runs
 * the value-changed hook, which includes copying from a source that has an outline.
 */
#include "model/attributes/KZPAttributeShape.h"

#include "model/attributes/KZPAttributeValues.h"
#include "model/media/KZModelCircle.h"
#include "platform/base/Numbers.h"

KZPAttributeShape::~KZPAttributeShape() { engine::safeRelease(shapeModel); }

KZModelPolygon* KZPAttributeShape::createShapeModel(int type) {
    switch (type) {
    case kShapePolygon: return engine::autoreleased(new KZModelPolygon("KZModelPolygon", ""));
    case kShapeCircle: return engine::autoreleased(new KZModelCircle("KZModelCircle", ""));
    default: return nullptr;
    }
}

namespace {

int shapeTypeOf(const KZModelPolygon* shape) {
    // A circle is a KZModelPolygon in C++ too, so a cast to that type would match both; the class
    // name is asked instead.
    if (shape && shape->hasClassName("KZModelPolygon")) return KZPAttributeShape::kShapePolygon;
    if (shape && shape->hasClassName("KZModelCircle")) return KZPAttributeShape::kShapeCircle;
    return KZPAttributeShape::kShapeNone;
}

}  // namespace

void KZPAttributeShape::setValue(KZModelPolygon* shape) {
    engine::assignRetained(shapeModel, shape);
    shapeType = shapeTypeOf(shape);
    valueChanged();
}

void KZPAttributeShape::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZPAttribute::initWithDictionary(dictionary);
    // Without a type the outline given by the model's constructor stays.
    const engine::PlistValue typeText = kzattributes::presentText(dictionary, "shapeType");
    if (!typeText) return;
    shapeType = typeText.intValue();
    // Type 1 makes a polygon and 2 a circle. Any other number gives null, which drops the present
    // outline and skips the read below, while shapeType keeps the number as read.
    engine::assignRetained(shapeModel, createShapeModel(shapeType));
    if (shapeModel) shapeModel->initWithDictionary(dictionary);
}

engine::Dictionary* KZPAttributeShape::getDictionary() {
    engine::Dictionary* dictionary = KZPAttribute::getDictionary();
    if (shapeModel) mergeDictionaries(dictionary, shapeModel->getDictionary());
    // Set after the merge, so the stored type is the attribute's even if the outline's data used
    // the same key.
    dictionary->setString(engine::formatString("%d", shapeType), "shapeType");
    return dictionary;
}

void KZPAttributeShape::copyFrom(const KZPAttribute* other) {
    KZPAttribute::copyFrom(other);
    const auto* source = dynamic_cast<const KZPAttributeShape*>(other);
    if (!source) return;
    if (!source->shapeModel) {
        // The type stays as it was.
        engine::assignRetained(shapeModel, static_cast<KZModelPolygon*>(nullptr));
        return;
    }
    // The registry keeps the clone's own reference; this attribute adds one.
    setValue(dynamic_cast<KZModelPolygon*>(source->shapeModel->clone()));
}
