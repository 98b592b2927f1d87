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

KZPAttribute* KZPAttribute::createWithType(KZModel* owner, int type, int flags) {
    switch (type) {
    case kTypeAction: return KZPAttributeAction::create(owner, flags);
    case kTypeString: return KZPAttributeString::create(owner, flags);
    case kTypeGroup: return KZPAttributeGroup::create(owner, flags);
    case kTypeFloat: return KZPAttributeFloat::create(owner, flags);
    case kTypePoint: return KZPAttributePoint::create(owner, flags);
    case kTypeBoolean: return KZPAttributeBoolean::create(owner, flags);
    case kTypeEnum: return KZPAttributeEnum::create(owner, flags);
    case kTypeKey: return KZPAttributeKey::create(owner, flags);
    case kTypeShape: return KZPAttributeShape::create(owner, flags);
    case kTypePath: return KZPAttributePath::create(owner, flags);
    case kTypeColor: return KZPAttributeColor::create(owner, flags);
    case kTypeGradient: return KZPAttributeGradient::create(owner, flags);
    case kTypeSprite: return KZPAttributeSprite::create(owner, flags);
    case kTypeAnimation: return KZPAttributeAnimation::create(owner, flags);
    case kTypeAsset: return KZPAttributeAsset::create(owner, flags);
    case kTypeSound: return KZPAttributeSound::create(owner, flags);
    case kTypeParticlesEmitters: return KZPAttributeParticlesEmitters::create(owner, flags);
    default: return nullptr;  // 3, 4, out of range, or not built yet
    }
}
