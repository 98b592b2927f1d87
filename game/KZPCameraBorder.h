#pragma once
// What the contact listener asks of the body that frames the visible field:
// its border fixtures (filter bits exactly 2) hold back only fixtures that
// lie wholly inside its rectangle. The game field's camera implements it.
#include "game/KZPBodyOwner.h"

class b2Fixture;

class KZPCameraBorder : public KZPBodyOwner {
public:
    virtual bool isFixtureInside(b2Fixture* fixture) const = 0;
};
