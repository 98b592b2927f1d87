/*
 * Connects the created objects of a section in pairs, as the section's linkers describe. Each
 * linker's two models are matched to nodes by tag, and the kind of the second node decides the
 * link: it is either hung under the first node or joined to it by a Box2D revolute joint. Joints
 * for button-activated linkers are also handed to the caller's sink. The nodes must therefore be
 * created and tagged before the linkers are joined.
 */
#include "game/KZPSectionLinkers.h"

#include <box2d/b2_revolute_joint.h>

#include "game/KZPObjectAsset.h"
#include "game/KZPPhysicsWorld.h"
#include "model/KZHelpers.h"
#include "model/KZModelLinker.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/classes/KZModelLevelSection.h"
#include "platform/base/Containers.h"

namespace {

engine::Node* findByTag(const engine::Array& created, const KZModel* model) {
    const int tag = static_cast<int>(model->getId());
    for (engine::Ref* item : created) {
        auto* node = static_cast<engine::Node*>(item);
        if (node->getTag() == tag) return node;
    }
    return nullptr;
}

// A missing attribute, or one that is not a float, counts as 0, which for Speed leaves the motor
// off.
float linkerValue(const KZModelLinker& linker, const char* name) {
    auto* attribute = dynamic_cast<KZPAttributeFloat*>(linker.getAttributeByName(name));
    return attribute ? attribute->getValue() : 0.0f;
}

// Texts, self-moving objects and spawners move by themselves, not by a joint.
bool takesNoJoint(engine::Node* node) {
    auto* object = dynamic_cast<KZPObject*>(node);
    if (!object) return false;
    if (object->hasType(kObjectTypeScoreText) || object->isSpawner()) return true;
    auto* asset = dynamic_cast<KZPObjectAsset*>(object);
    return asset && asset->isSelfMoving();
}

b2Body* bodyFor(engine::Node* node, KZPPhysicsWorld* world) {
    auto* asset = dynamic_cast<KZPObjectAsset*>(node);
    if (!asset) return nullptr;
    // Objects without a body get one here, so a linker can join them.
    if (!asset->getBody() && world) asset->createBody(world, false);
    return asset->getBody();
}

void joinWithMotor(KZModelLinker& linker, engine::Node* a, engine::Node* b, KZPPhysicsWorld* world,
                   const KZPMotorSink& addMotor) {
    b2Body* bodyA = bodyFor(a, world);
    b2Body* bodyB = bodyFor(b, world);
    if (!bodyA || !bodyB || !world) return;
    b2RevoluteJointDef definition;
    // The joint turns about B's position, converted from points to the metres Box2D works in.
    const engine::Point anchor = b->getPosition() * kMetresPerPoint;
    definition.Initialize(bodyA, bodyB, b2Vec2(anchor.x, anchor.y));
    definition.maxMotorTorque = linkerValue(linker, "Torque");
    if (linker.isButtonActivated()) {
        // The motor is on but its speed stays at Box2D's default of 0, so it resists turning, up
        // to the torque, until a speed is set.
        definition.enableMotor = true;
    } else {
        const float speed = linkerValue(linker, "Speed");
        definition.enableMotor = speed != 0;
        // The sign is flipped: a Speed of 3 gives -3, which is clockwise in Box2D.
        definition.motorSpeed = -speed;
    }
    // Null when both ends are one body.
    auto* joint = static_cast<b2RevoluteJoint*>(world->createJoint(definition));
    if (!joint) return;
    if (linker.isButtonActivated() && addMotor) addMotor(joint, &linker);
    debugLog("Created motor at: %f %f", b->getPositionX(), b->getPositionY());
}

// B keeps its place on the field while it moves with A from now on.
void attachAsChild(engine::Node* a, engine::Node* b) {
    // Taken while B still has its old parent, since the transform depends on it.
    const engine::AffineTransform placed = engine::concat(b->nodeToWorldTransform(), a->worldToNodeTransform());
    // Keeps B alive between leaving the old parent and joining A.
    b->retain();
    b->removeFromParentAndCleanup(false);
    b->setAdditionalTransform(placed);
    // The additional transform already holds position, rotation and scale; left in place, they
    // would apply twice.
    b->setPosition(engine::Point());
    b->setRotation(0);
    b->setScale(1);
    a->addChild(b, b->getZOrder());
    auto* object = dynamic_cast<KZPObject*>(b);
    if (auto* asset = dynamic_cast<KZPObjectAsset*>(b); asset && !object->hasType(kObjectTypeScoreText))
        asset->setFollowParent(true);
    b->release();
}

}  // namespace

void joinSectionLinkers(const KZModelLevelSection& section, const engine::Array& created, KZPPhysicsWorld* world,
                        const KZPMotorSink& addMotor) {
    for (KZModelLinker* linker : section.getChildLinkers()) {
        KZModel* modelA = linker->getObjectA();
        KZModel* modelB = linker->getObjectB();
        if (!modelA || !modelB) continue;
        engine::Node* a = findByTag(created, modelA);
        engine::Node* b = findByTag(created, modelB);
        if (a && b) {
            if (a == b)
                joinWithMotor(*linker, a, b, world, addMotor);  // gives bodies, makes no joint
            else if (takesNoJoint(b))
                attachAsChild(a, b);
            else
                joinWithMotor(*linker, a, b, world, addMotor);
        } else if (!a && b && modelA->getClassName() == "KZModelObjectAssetPowerup") {
            // When the linked powerup was not created, its partner is taken off the field too.
            b->removeFromParentAndCleanup(true);
        }
    }
}
