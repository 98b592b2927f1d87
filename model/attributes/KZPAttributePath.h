#pragma once
// Marks a path in the editor; it carries only the common attribute data.
#include "model/attributes/KZPAttribute.h"

class KZPAttributePath : public KZPAttribute {
public:
    static constexpr int kType = kTypePath;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributePath(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}
};
