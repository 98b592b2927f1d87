#include "game/KZPContactListener.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "game/KZPCameraBorder.h"
#include "game/KZPObjectAsset.h"

namespace {

constexpr uint16_t kCameraBorderBits = 2;

// Calls the pair both ways, each object kept alive through both calls.
template <class Call>
void forBothObjects(b2Contact* contact, Call call) {
    KZPObjectAsset* a = getBodyOwner<KZPObjectAsset>(contact->GetFixtureA());
    KZPObjectAsset* b = getBodyOwner<KZPObjectAsset>(contact->GetFixtureB());
    if (!a || !b) return;
    a->retain();
    b->retain();
    call(a, b);
    call(b, a);
    b->release();
    a->release();
}

// False when the border fixture's body is the camera and the other fixture
// is not wholly inside its rectangle. Only a camera answers: the bits alone
// do not make a fixture a camera border.
bool borderAdmits(b2Fixture* border, b2Fixture* other) {
    if (border->GetFilterData().maskBits != kCameraBorderBits || other->GetFilterData().categoryBits != kCameraBorderBits)
        return true;
    const KZPCameraBorder* camera = getBodyOwner<KZPCameraBorder>(border->GetBody());
    return !camera || camera->isFixtureInside(other);
}

}  // namespace

void KZPContactListener::BeginContact(b2Contact* contact) {
    forBothObjects(contact, [contact](KZPObjectAsset* self, KZPObjectAsset* other) {
        self->beginContact(other, contact, true);
    });
}

void KZPContactListener::EndContact(b2Contact* contact) {
    forBothObjects(contact, [contact](KZPObjectAsset* self, KZPObjectAsset* other) {
        self->endContact(other, contact);
    });
}

void KZPContactListener::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (!borderAdmits(a, b) || !borderAdmits(b, a)) {
        contact->SetEnabled(false);
        return;
    }
    forBothObjects(contact, [contact, oldManifold](KZPObjectAsset* self, KZPObjectAsset* other) {
        self->preSolve(other, contact, oldManifold);
    });
}
