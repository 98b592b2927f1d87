#pragma once
// Marks a path in the editor; it carries only the common attribute data.
#include "model/attributes/KZPAttribute.h"

class KZPAttributePath : public KZPAttribute {
public:
    static constexpr int kType = kTypePath;
    static KZPAttributePath* create(KZModel* owner, int flags) {
        return engine::autoreleased(new KZPAttributePath(owner, flags));
    }

private:
    KZPAttributePath(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}
};
