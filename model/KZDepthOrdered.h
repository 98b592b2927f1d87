#pragma once
// What the animation model needs of the object models it lists: their
// drawing depth. The object model implements it.
#include "model/KZModel.h"

class KZDepthOrdered {
public:
    virtual ~KZDepthOrdered() = default;
    virtual int getZDepth() const = 0;
};

// True when a's depth is less than b's; a model that keeps no depth counts
// as depth 0.
inline bool compareZDepth(const KZModel* a, const KZModel* b) {
    const auto* da = dynamic_cast<const KZDepthOrdered*>(a);
    const auto* db = dynamic_cast<const KZDepthOrdered*>(b);
    return (da ? da->getZDepth() : 0) < (db ? db->getZDepth() : 0);
}
