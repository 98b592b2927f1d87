/*
 * Applies field-wide effects by walking the game layer or the whole tree under a root and picking
 * objects by type, state and model. Objects made again share one path: the factory makes them,
 * they join the layer, take their place from a combined transform, and only then get a body and a
 * first update. Teleports use that path and afterwards put the old motion and component states
 * back.
 */
#include "game/KZPFieldObjects.h"

#include <cmath>

#include "game/KZPLevelSections.h"
#include "game/KZPObjectAsset.h"
#include "game/KZPObjectFactory.h"
#include "game/KZPPhysicsWorld.h"
#include "model/classes/KZModelObject.h"
#include "model/classes/KZModelObjectButton.h"
#include "model/classes/KZModelObjectAssetPowerup.h"
#include "platform/menu/Menu.h"
#include "ui/KZPObjectButton.h"
#include "ui/KZPScreen.h"

namespace {

constexpr int kPowerupAtWork = kObjectStateMove;

// The type is compared whole, so a powerup with further type flags is not counted. A node that is
// no runtime object gives false.
bool isPowerupAtWork(const engine::Node* node) {
    auto* object = dynamic_cast<const KZPObject*>(node);
    return object && object->getType() == kObjectTypePowerup && object->getState() == kPowerupAtWork;
}

template <class Visit>
void walkTree(engine::Node* node, const Visit& visit) {
    // Visits may change the tree, so each level is walked from a snapshot. Children come before
    // their parent, and the root itself is not visited.
    engine::ChildrenSnapshot children(*node);
    for (std::size_t i = 0; i < children.size(); ++i) {
        walkTree(children[i], visit);
        visit(children[i]);
    }
}

void placeFromTransform(engine::Node* object, const engine::AffineTransform& t, float rotationDegrees) {
    object->setPosition(engine::Point(t.tx, t.ty));
    object->setRotation(rotationDegrees);
    // Each scale is the length of an axis vector. After a quarter turn at scale 2, a is 0 and b is
    // 2 or -2, and the root still gives 2.
    object->setScaleX(std::sqrt(t.a * t.a + t.b * t.b));
    object->setScaleY(std::sqrt(t.c * t.c + t.d * t.d));
}

}  // namespace

bool staysOnField(const KZPObject& object) {
    switch (object.getType()) {
        case kObjectTypeBackgroundLayer:
        case kObjectTypeScoreText:
        case kObjectTypeGroup:
            return true;
        case kObjectTypeCharacter:
            if (object.getState() != kObjectStateDying) return true;
            // A dying character, like a powerup not at work, still goes on to the check of its
            // children.
            break;
        case kObjectTypePowerup:
            if (object.getState() == kPowerupAtWork) return true;
            break;
        default:
            break;
    }
    // Only direct children count here, not deeper ones.
    for (engine::Node* child : object.getChildren()) {
        if (isPowerupAtWork(child)) return true;
    }
    return false;
}

void killVisibleEnemies(engine::Node* root) {
    if (!root) return;
    walkTree(root, [](engine::Node* node) {
        auto* unit = dynamic_cast<KZPObjectAsset*>(node);
        if (unit && unit->hasType(kObjectTypeUnit) && unit->getDestroyMode() == 1 && unit->isAwake() &&
            unit->isVisible() && unit->getObjectType() == 2)
            unit->setState(kObjectStateDying);
    });
}

void killPowerups(engine::Node* root) {
    if (!root) return;
    walkTree(root, [](engine::Node* node) {
        auto* object = dynamic_cast<KZPObject*>(node);
        // The state is not asked, so idle powerups die as well as those at work.
        if (object && object->hasType(kObjectTypePowerup)) object->setState(kObjectStateDying);
    });
}

std::string powerupTypeOf(const KZPObject& object) {
    auto* model = dynamic_cast<KZModelObjectAssetPowerup*>(object.getModel());
    return model ? model->getPowerupType() : std::string();
}

KZPObject* findActivePowerup(engine::Node* gameLayer, const std::string& typeKey, const KZPObject* excluded) {
    if (!gameLayer) return nullptr;
    for (engine::Node* child : gameLayer->getChildren()) {
        auto* object = dynamic_cast<KZPObject*>(child);
        if (!object || object == excluded || !isPowerupAtWork(object)) continue;
        // The model's class is tested as well, because powerupTypeOf gives an empty string for
        // other models, which would match an empty key.
        if (dynamic_cast<KZModelObjectAssetPowerup*>(object->getModel()) && powerupTypeOf(*object) == typeKey)
            return object;
    }
    return nullptr;
}

bool magnetTarget(const engine::Point& centre, const engine::Point& position, engine::Point* target) {
    const engine::Point offset = position - centre;
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    if (distance >= kMagnetReach) return false;
    // The pull grows as the distance shrinks. At 200 points near is 0.5, its cube 0.125, and the
    // target lies at 0.875 of the offset, 175 points from the centre. At distance 0 the target is
    // the centre itself.
    const float near = 1 - distance / kMagnetReach;
    *target = centre + offset * (1 - near * near * near);
    return true;
}

void pullPowerups(engine::Node* gameLayer, const engine::Point& centre) {
    if (!gameLayer) return;
    for (engine::Node* child : gameLayer->getChildren()) {
        auto* object = dynamic_cast<KZPObject*>(child);
        if (!object || !object->hasType(kObjectTypePowerup) || !object->getBody()) continue;
        engine::Point target;
        if (!magnetTarget(centre, object->getPosition(), &target)) continue;
        b2Body* body = object->getBody();
        // The position is read in points and the body set in metres. The angle is kept as it was.
        object->getPhysicsWorld()->setTransform(body, b2Vec2(target.x * kMetresPerPoint, target.y * kMetresPerPoint),
                                                body->GetAngle());
    }
}

void placeAtNode(engine::Node* object, const engine::Node* destination) {
    if (!destination) return;
    // Only the destination's transform to its own parent is used, so its place counts as given in
    // the object's parent.
    const engine::AffineTransform t =
        engine::concat(object->nodeToParentTransform(), destination->nodeToParentTransform());
    // This reads the turn from the y axis and placeAtSpawner reads it from the x axis; both are
    // positive clockwise. For 90 degrees clockwise c is 1 and d is 0, which gives 90.
    placeFromTransform(object, t, std::atan2(t.c, t.d) * kDegreesPerRadian);
}

bool placeAtSpawner(engine::Node* object, const engine::Node* spawner, const engine::Node* gameLayer) {
    // Going through world coordinates lets the spawner sit at any depth of the tree. Neither the
    // spawner nor the layer may be null.
    const engine::AffineTransform t = engine::concat(spawner->nodeToWorldTransform(), gameLayer->worldToNodeTransform());
    if (std::isnan(t.tx) || std::isnan(t.ty)) return false;
    placeFromTransform(object, t, std::atan2(-t.b, t.a) * kDegreesPerRadian);
    return true;
}

KZPObject* createObjectAtNode(KZModel* model, const engine::Node* node, engine::Node* gameLayer,
                              KZPPhysicsWorld* world) {
    KZPObject* object = KZPObjectFactory::createObject(model);
    if (!object || !gameLayer) return nullptr;
    // placeAtNode combines the object's own transform with the node's, so a position left over
    // from the model would be added as an offset.
    object->setPosition(engine::Point());
    auto* placed = dynamic_cast<KZModelObject*>(model);
    gameLayer->addChild(object, placed ? placed->getZDepth() : 0);
    placeAtNode(object, node);
    object->setGameLayer(gameLayer);
    if (auto* asset = dynamic_cast<KZPObjectAsset*>(object)) asset->createBody(world, true);
    object->update(0);
    return object;
}

void runTeleports(std::vector<KZPTeleportRecord>& queue, engine::Node* gameLayer, KZPPhysicsWorld* world) {
    // Made objects may queue again; they go next time.
    std::vector<KZPTeleportRecord> due;
    // Swapping first keeps the loop on a list that nothing else appends to.
    due.swap(queue);
    for (KZPTeleportRecord& record : due) {
        KZPObject* made = createObjectAtNode(record.object->getModel(), record.destination, gameLayer, world);
        // A record whose object can't be made is dropped, not queued again.
        if (!made) continue;
        if (b2Body* body = made->getBody()) {
            body->SetLinearDamping(record.linearDamping);
            body->SetLinearVelocity(record.linearVelocity);
            // Box2D doesn't move a sleeping body, so one with speed is woken.
            if (record.linearVelocity.x != 0 || record.linearVelocity.y != 0) body->SetAwake(true);
        }
        // The states are copied last, after the first update in createObjectAtNode, so that update
        // runs before the old states are in place.
        made->copyComponentStates(*record.object);
    }
}

engine::Node* createFieldButton(KZModelObjectButton* model, KZPScreen* screen) {
    KZPObjectButton* button = KZPObjectButton::createWithModel(model, screen);
    if (!button) return nullptr;
    // The callback holds the plain screen pointer, so the screen must outlive the button's
    // presses.
    if (screen) button->setTarget(screen, [screen](engine::Ref* sender) { screen->buttonPressed(sender); });
    button->update(0);
    engine::Menu* menu = engine::Menu::create(model->isBlockTouch());
    // Anchor and position at zero keep the menu from shifting the button.
    menu->setAnchorPoint(engine::Point(0, 0));
    menu->setPosition(engine::Point(0, 0));
    menu->setTag(KZPScreen::kMenuTag);
    menu->addChild(button, 0);
    return menu;
}
