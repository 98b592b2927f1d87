#pragma once
// Short forms for model constructors that declare attributes with their
// defaults (the constructor-time setters, which run no value-changed hook).
#include <initializer_list>

#include "platform/base/Geometry.h"

class KZModel;
class KZPAttributeBoolean;
class KZPAttributeEnum;
class KZPAttributeFloat;
class KZPAttributeGroup;
class KZPAttributePoint;

KZPAttributeFloat* declareFloat(KZModel* model, const char* name, float defaultValue,
                                KZPAttributeGroup* group = nullptr);
KZPAttributePoint* declarePoint(KZModel* model, const char* name, const engine::Point& defaultValue,
                                KZPAttributeGroup* group = nullptr);
KZPAttributeBoolean* declareBoolean(KZModel* model, const char* name, bool defaultValue,
                                    KZPAttributeGroup* group = nullptr);
// The first key is the initial selection.
KZPAttributeEnum* declareEnum(KZModel* model, const char* name, std::initializer_list<const char*> keys,
                              KZPAttributeGroup* group = nullptr);
