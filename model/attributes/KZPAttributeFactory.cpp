// The one place that maps file type codes to attribute classes: each typed
// attribute adds its case here.
#include "model/attributes/KZPAttribute.h"
#include "model/attributes/KZPAttributeAction.h"
#include "model/attributes/KZPAttributeAnimation.h"
#include "model/attributes/KZPAttributeAsset.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeColor.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeGradient.h"
#include "model/attributes/KZPAttributeGroup.h"
#include "model/attributes/KZPAttributeKey.h"
#include "model/attributes/KZPAttributeParticlesEmitters.h"
#include "model/attributes/KZPAttributePath.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/attributes/KZPAttributeShape.h"
#include "model/attributes/KZPAttributeSound.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "model/attributes/KZPAttributeString.h"

// Turns a numeric type code into a new attribute of the matching class, passing on the owner and
// flags. The typed constructors are private and open to KZPAttribute as a friend, which is why
// creation sits in its member functions. The object comes straight from new, so the caller takes
// charge of its release, while createWithType wraps the same call for callers that want an
// autoreleased one. An unknown code gives null, which callers must check before use. A new class
// needs its own type constant, its include and a case here.
KZPAttribute* KZPAttribute::newWithType(KZModel* owner, int type, int flags) {
    switch (type) {
    case kTypeAction: return new KZPAttributeAction(owner, flags);
    case kTypeString: return new KZPAttributeString(owner, flags);
    case kTypeGroup: return new KZPAttributeGroup(owner, flags);
    case kTypeFloat: return new KZPAttributeFloat(owner, flags);
    case kTypePoint: return new KZPAttributePoint(owner, flags);
    case kTypeBoolean: return new KZPAttributeBoolean(owner, flags);
    case kTypeEnum: return new KZPAttributeEnum(owner, flags);
    case kTypeKey: return new KZPAttributeKey(owner, flags);
    case kTypeShape: return new KZPAttributeShape(owner, flags);
    case kTypePath: return new KZPAttributePath(owner, flags);
    case kTypeColor: return new KZPAttributeColor(owner, flags);
    case kTypeGradient: return new KZPAttributeGradient(owner, flags);
    case kTypeSprite: return new KZPAttributeSprite(owner, flags);
    case kTypeAnimation: return new KZPAttributeAnimation(owner, flags);
    case kTypeAsset: return new KZPAttributeAsset(owner, flags);
    case kTypeSound: return new KZPAttributeSound(owner, flags);
    case kTypeParticlesEmitters: return new KZPAttributeParticlesEmitters(owner, flags);
    default: return nullptr;  // 3, 4, out of range, or not built yet
    }
}

// For callers that do not keep the attribute themselves: it is handed to the autorelease
// mechanism, so anyone who needs it longer must retain it.
KZPAttribute* KZPAttribute::createWithType(KZModel* owner, int type, int flags) {
    return engine::autoreleased(newWithType(owner, type, flags));
}
