/*
 * Shorthands for declaring a typed attribute on a model: each adds the attribute under a name,
 * optionally in a group, sets it up and returns it for further changes. The float, point and
 * boolean forms give it a default, while the enum form fills in its items instead.
 */
#include "model/classes/KZAttributeDeclarations.h"

#include "model/KZModel.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"

KZPAttributeFloat* declareFloat(KZModel* model, const char* name, float defaultValue, KZPAttributeGroup* group) {
    auto* attribute = model->addAttribute<KZPAttributeFloat>(name, 0, group);
    attribute->setDefaultValue(defaultValue);
    return attribute;
}

KZPAttributePoint* declarePoint(KZModel* model, const char* name, const engine::Point& defaultValue,
                                KZPAttributeGroup* group) {
    auto* attribute = model->addAttribute<KZPAttributePoint>(name, 0, group);
    // This sets the current value too, so the point starts at its default without running the
    // value-changed hook.
    attribute->setDefaultValue(defaultValue);
    return attribute;
}

KZPAttributeBoolean* declareBoolean(KZModel* model, const char* name, bool defaultValue, KZPAttributeGroup* group) {
    auto* attribute = model->addAttribute<KZPAttributeBoolean>(name, 0, group);
    attribute->setDefaultValue(defaultValue);
    return attribute;
}

KZPAttributeEnum* declareEnum(KZModel* model, const char* name, std::initializer_list<const char*> keys,
                              KZPAttributeGroup* group) {
    auto* attribute = model->addAttribute<KZPAttributeEnum>(name, 0, group);
    // Each text is passed for both arguments, in list order, so {"A", "B"} adds A first and then
    // B.
    for (const char* key : keys) attribute->addItem(key, key);
    return attribute;
}
