// The one place that maps file type codes to attribute classes: each typed
// attribute adds its case here.
#include "model/attributes/KZPAttribute.h"
#include "model/attributes/KZPAttributeGroup.h"
#include "model/attributes/KZPAttributeString.h"

KZPAttribute* KZPAttribute::createWithType(KZModel* owner, int type, int flags) {
    switch (type) {
    case kTypeString: return KZPAttributeString::create(owner, flags);
    case kTypeGroup: return KZPAttributeGroup::create(owner, flags);
    default: return nullptr;  // 3, 4, out of range, or not built yet
    }
}
