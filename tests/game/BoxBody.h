/*
 * Lets a test set just the fields it cares about and then build the body through the physics
 * world; left alone, they give a static body at the origin that collides with every category.
 */
#pragma once
// A square body with one box fixture, both pointing at the owner given.
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "game/KZPBodyOwner.h"
#include "game/KZPPhysicsWorld.h"

struct BoxBody {
    b2BodyType type = b2_staticBody;
    b2Vec2 position = b2Vec2(0, 0);
    float halfSide = 0.5f;  // metres
    float density = 1;
    uint16_t maskBits = 0xFFFF;
    KZPBodyOwner* owner = nullptr;

    b2Body* createIn(KZPPhysicsWorld& physics) const {
        b2BodyDef def;
        def.type = type;
        def.position = position;
        setBodyOwner(def.userData, owner);
        b2Body* body = physics.createBody(def);
        b2PolygonShape shape;
        // SetAsBox takes half extents, so 0.5 gives a side of one metre.
        shape.SetAsBox(halfSide, halfSide);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = density;
        fixture.filter.maskBits = maskBits;
        setBodyOwner(fixture.userData, owner);
        physics.createFixture(body, fixture);
        return body;
    }
};
