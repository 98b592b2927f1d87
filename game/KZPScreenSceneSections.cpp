// The sections part of the game-field screen: level sections, the creation
// queue, linkers, removal, resets, checkpoints and the services for
// powerups, teleports and mirrors.
#include <cmath>

#include "game/KZPCheckpoints.h"
#include "game/KZPFieldEdges.h"
#include "game/KZPFieldObjects.h"
#include "game/KZPGameFieldCamera.h"
#include "game/KZPInputController.h"
#include "game/KZPObjectAsset.h"
#include "game/KZPObjectAssetCharacter.h"
#include "game/KZPObjectFactory.h"
#include "game/KZPScreenScene.h"
#include "game/KZPSectionLinkers.h"
#include "game/KZPWorldSettings.h"
#include "model/KZHelpers.h"
#include "model/KZModelController.h"
#include "model/KZModelGeneralSettings.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelLevelSection.h"
#include "model/classes/KZModelObjectAssetPowerup.h"
#include "model/classes/KZModelObjectButton.h"
#include "model/classes/KZModelScreenScene.h"
#include "model/media/KZModelSound.h"
#include "platform/base/Containers.h"
#include "platform/graphics/Director.h"
#include "progress/ProgressLinks.h"
#include "progress/ScoreRecords.h"
#include "progress/SettingsController.h"
#include "ui/KZPScreenNavigator.h"
#include "ui/KZPSwitchStates.h"

namespace {

// The powerup type that activateCheckpointPowerup looks for, first among the objects on the field,
// then among the models of the sections ahead.
constexpr const char* kCheckpointPowerup = "kPowerupCheckpoint";
// Only powerups nearer than this ahead of the characters count as the next
// checkpoint.
constexpr float kCheckpointReach = 10000;
// How fast the camera catches up once the field stands.
constexpr float kFollowFactorInPlay = 0.2f;
// A spawned object without a spawner lies above the field's objects.
constexpr int kSpawnedZOrder = 1000;

KZPScreenNavigator* navigator() { return KZPScreenNavigator::sharedScreenNavigator(); }

KZPWorldSettings* worldSettings() { return KZPWorldSettings::sharedWorldSettings(); }

// Gives the first section in list order whose id matches, or null. restoreCheckpoint treats null
// like an init section and places nothing for it.
KZModelLevelSection* sectionWithId(const KZPLevelSectionList& sections, int id) {
    for (KZModelLevelSection* section : sections)
        if (static_cast<int>(section->getId()) == id) return section;
    return nullptr;
}

}  // namespace

// Sections

std::vector<int> KZPScreenScene::getSectionsAt(float distance, bool respectCooldown) const {
    return levelSectionsAt(levelSections, distance, respectCooldown);
}

KZModelLevelSection* KZPScreenScene::pickNextSection(float distance) {
    return pickLevelSection(levelSections, distance);
}

void KZPScreenScene::decrementSectionCooldowns() { decrementLevelSectionCooldowns(levelSections); }

// Only queues the section; its objects appear as processCreationQueue works through the entry.
// Callers add the returned width to the placed distance so that sections lie end to end: a width
// of 800 at distance 1200 makes the next one start at 2000. A null section returns 0 and leaves
// the sum unchanged.
float KZPScreenScene::addLevelSection(KZModelLevelSection* section, float distance) {
    if (!section) return 0;
    debugLog("add level section: %u", section->getId());
    section->placedDistance = distance;
    // The offset shifts the section's objects along the gameplay direction: direction (1, 0) and
    // distance 1200 give (1200, 0).
    creationQueue.emplace_back(section, worldSettings()->getGameplayDirection() * distance);
    return section->getWidth();
}

void KZPScreenScene::startLevelSections() {
    if (levelSections.empty()) return;
    KZModelLevelSection* first = levelSections.front();
    // Set before the queue runs, because createObjectAt drops characters whose section id differs
    // from the navigator's.
    navigator()->setSectionId(static_cast<int>(first->getId()));
    placedDistance += addLevelSection(first, placedDistance);
    runCreationQueue("[start] updaing object creation queue");
}

// When pickNextSection finds nothing, the placed distance stays put and the next call asks for the
// same distance again.
void KZPScreenScene::placeNextSection() {
    placedDistance += addLevelSection(pickNextSection(placedDistance), placedDistance);
}

// Blocks until processCreationQueue returns true. kCreationsPerCall bounds a single call, not this
// loop, so it suits resets, where the objects must exist before the next step.
void KZPScreenScene::runCreationQueue(const char* logLine) {
    do debugLog("%s", logLine);
    while (!processCreationQueue());
}

// Creation

bool KZPScreenScene::processCreationQueue() {
    // The first callback makes the node for one model, the second joins the section's linkers.
    // Linkers look up both their ends in entry.created, so the nodes have to be there first.
    return processSectionQueue(
        creationQueue,
        [this](KZModelObject* model, const KZPSectionQueueEntry& entry) -> engine::Node* {
            if (model->hasClassName("KZModelObjectButton")) {
                // A button's menu is added to the game layer here, whereas createObjectAt adds its
                // object itself.
                engine::Node* menu = createFieldButton(static_cast<KZModelObjectButton*>(model), this);
                if (menu) gameLayer->addChild(menu, model->getZDepth());
                return menu;
            }
            // Labels and groups have no runtime objects yet.
            if (model->hasClassName("KZModelObjectLabel") || model->hasClassName("KZModelObjectGroup")) return nullptr;
            return createObjectAt(model, static_cast<int>(entry.section->getId()), entry.offset, true);
        },
        [this](KZPSectionQueueEntry& entry) {
            joinSectionLinkers(*entry.section, *entry.created, world,
                               [this](b2RevoluteJoint* joint, KZModelLinker* linker) {
                                   inputController->addMotor(joint, linker);
                               });
        });
}

// Returns null when the factory makes nothing, or for a character of another section while
// sectionCheck is set. Section id, position and parent are set before createBody, so the body is
// made for an object already in its place.
KZPObject* KZPScreenScene::createObjectAt(KZModelObject* model, int sectionId, const engine::Point& offset,
                                          bool sectionCheck) {
    KZPObject* object = KZPObjectFactory::createObject(model);
    if (!object) return nullptr;
    // Characters start in the section the run starts in.
    if (sectionCheck && object->hasType(kObjectTypeCharacter) && sectionId != navigator()->getSectionId()) {
        object->setState(kObjectStateRemoved);
        return nullptr;
    }
    object->setSpawner(model->hasSpawner());
    auto* asset = dynamic_cast<KZPObjectAsset*>(object);
    if (asset) asset->setSectionId(sectionId);
    object->setPosition(object->getPosition() + offset);
    // joinSectionLinkers finds the ends of a linker by this tag, so it has to stay the model's id.
    object->setTag(static_cast<int>(model->getId()));
    gameLayer->addChild(object, model->getZDepth());
    object->setGameLayer(gameLayer);
    if (asset) asset->createBody(world, true);
    object->update(0);
    // The list holds plain pointers: a mirror that leaves the field has to be taken out by
    // removeMirror or by the clear in resetField.
    if (object->hasType(kObjectTypeMirror)) mirrors.push_back(object);
    return object;
}

KZPObject* KZPScreenScene::createObjectAtNode(KZModelObject* model, engine::Node* node) {
    return ::createObjectAtNode(model, node, gameLayer, world);
}

void KZPScreenScene::addSpawnedObject(KZPObject* object, engine::Node* spawner) {
    if (!object || !gameLayer) return;
    int z = kSpawnedZOrder;
    if (spawner) {
        // When no place can be found at the spawner, the object is not added and gets no body.
        if (!placeAtSpawner(object, spawner, gameLayer)) return;
        z = object->getZOrder();
        engine::Node* holder = spawner->getParent();
        // A spawner inside another node works at that node's depth, so the holder's order is
        // added: an object of order 5 and a holder of order 20 give 25.
        if (holder && holder != gameLayer) z += holder->getZOrder();
    }
    gameLayer->addChild(object, z);
    object->setGameLayer(gameLayer);
    if (auto* asset = dynamic_cast<KZPObjectAsset*>(object)) asset->createBody(world, true);
}

void KZPScreenScene::respawnInitialCharacters(int sectionId) {
    // With a character already present the sections have supplied one, and the initial characters
    // would come on top of it.
    if (!inputController->getCharacters().empty()) return;
    // The section check is off, since createObjectAt would otherwise reject characters placed in
    // other sections than the navigator's.
    for (const KZPPlacedCharacter& character : initialCharactersOfScene(sectionId))
        createObjectAt(character.model, character.sectionId, engine::Point(), false);
}

// Removal

void KZPScreenScene::removeIfPassed(KZPObject* object) {
    if (!object || staysOnField(*object)) return;
    const KZPWorldSettings* settings = worldSettings();
    // The box is tested against the edges for the current layer position, with the gameplay angle
    // turned from degrees into radians. A passed object is only marked as removed here, not taken
    // out of the tree.
    if (isBeyondFieldEdges(object->getBoundingRect(), engine::Director::sharedDirector()->getWinSize(),
                           gameLayer->getPosition(), settings->getGameplayAngleDirection() * kRadiansPerDegree,
                           settings->getBackDeletionThreshold(), settings->getSidesDeletionThreshold()))
        object->setState(kObjectStateRemoved);
}

// Compares pointers and returns right after the erase, which invalidates the iterator. An object
// that is not listed changes nothing.
void KZPScreenScene::removeMirror(KZPObject* object) {
    for (auto it = mirrors.begin(); it != mirrors.end(); ++it) {
        if (*it == object) {
            mirrors.erase(it);
            return;
        }
    }
}

// Resets and restarts

void KZPScreenScene::resetField() {
    // Nothing asked for by the last run reaches this one.
    creationQueue.clear();
    teleportQueue.clear();

    KZModelScreenScene* scene = getSceneModel();
    if (scene && scene->getMusic()) scene->getMusic()->playBackgroundMusic(scene->isLoopMusic());
    clearCurrentWorldCoins();

    inputController->reset();
    gameLayer->updateCameraRect();
    gameLayer->setPosition(engine::Point());
    // The camera follows at full rate while the field is rebuilt; the end of the reset lowers the
    // factor to 0.2.
    gameLayer->setFollowFactor(1.0f);
    speedSlowdown = 0;
    // The delay depends on the selected character and is 1 when there are no general settings.
    gameOverDelay = generalSettings ? generalSettings->getSelectedCharacterGameOverDelay(
                                          KZPSettingsController::sharedSettingsController()->getSelectedCharacter())
                                    : 1;
    flash(0);
    shake(0);

    // The motors go before the bodies that take their joints with them.
    inputController->clearMotors();
    inputController->clearSubscribedObjects();
    // Emptied before the children go, so that no pointer to a removed mirror stays behind.
    mirrors.clear();
    {
        // Removing a child changes the layer's own list, so the loop walks a snapshot of it.
        engine::ChildrenSnapshot children(*gameLayer);
        for (std::size_t i = 0; i < children.size(); ++i) {
            engine::Node* child = children[i];
            auto* object = dynamic_cast<KZPObject*>(child);
            // Background layers outlive the reset: they are not removed and stay in
            // backgroundLayers for scrolling.
            if (object && object->hasType(kObjectTypeBackgroundLayer)) {
                object->reset();
                continue;
            }
            if (object) object->setState(kObjectStateRemoved);
            child->removeFromParentAndCleanup(true);
        }
    }
    decrementSectionCooldowns();
    paused = false;
    gameOver = false;
    spawnEdge = kSpawnEdgeAfterReset;
    placedDistance = 0;

    // An id of 0, or one that no section in the list has, leads to startLevelSections and thus to
    // the first section.
    const int startSection = navigator()->getSectionId();
    bool placed = false;
    if (startSection != 0) {
        for (KZModelLevelSection* section : levelSections) {
            if (static_cast<int>(section->getId()) != startSection) continue;
            placedDistance += addLevelSection(section, placedDistance);
            runCreationQueue("[destinetion] updaing object creation queue");
            placed = true;
        }
    }
    if (!placed) startLevelSections();

    KZPCheckpointRecord* checkpoint = currentWorldCheckpointRecord();
    // Comes after the start section is placed, because restoreCheckpoint may fall back to the
    // distance reached there.
    if (holdsCheckpoint(checkpoint)) restoreCheckpoint(*checkpoint);

    restoreScoreCheckpoints();
    for (const auto& entry : getObjects()) entry.first->setAnimationTime(0);
    worldSettings()->setGameSpeed(worldSettings()->getGameSpeedMin());
    magnet = false;
    refillPowerupsAtStart();

    // Even a frame of zero length runs a full fixed update, which can queue another section, and
    // its creations are capped. The queue run after it finishes the rest before
    // respawnInitialCharacters checks for characters.
    update(0);
    runCreationQueue("updaing object creation queue");
    respawnInitialCharacters(startSection);
    gameLayer->setFollowFactor(kFollowFactorInPlay);
}

void KZPScreenScene::restoreCheckpoint(const KZPCheckpointRecord& checkpoint) {
    // Kept for a checkpoint whose section is not in the list or is an init section; placing then
    // goes on from the start section's end.
    const float saved = placedDistance;
    placedDistance = checkpoint.sectionDistance;
    // The section before the checkpoint's ends where it begins.
    KZModelLevelSection* before = pickNextSection(checkpoint.sectionDistance - 100);
    if (before && !before->isInitSection())
        addLevelSection(before, checkpoint.sectionDistance - before->getWidth());
    runCreationQueue("updaing object creation queue");
    KZModelLevelSection* holder = sectionWithId(levelSections, checkpoint.levelSectionId);
    // The checkpoint's own section begins at its recorded distance: 3000 with a width of 1000
    // moves placedDistance to 4000.
    if (holder && !holder->isInitSection())
        placedDistance += addLevelSection(holder, placedDistance);
    else
        placedDistance = saved;
    runCreationQueue("updaing object creation queue");

    inputController->placeCharacters(checkpoint.position);
    const engine::Point camera = checkpoint.cameraPosition;
    debugLog("Restore Camera Positon: %f %f", camera.x, camera.y);
    gameLayer->setPosition(camera);
    // The edge moves on by the length of the camera's offset: (-300, -400) has length 500, so 1400
    // becomes 1900.
    spawnEdge += std::sqrt(camera.x * camera.x + camera.y * camera.y);
    for (engine::Ref* layer : *backgroundLayers) {
        auto* node = static_cast<engine::Node*>(layer);
        // The layers are children of the game layer, so subtracting its position cancels the shift
        // they get from the camera's jump.
        node->setPosition(node->getPosition() - camera);
    }
    gameLayer->setFocusPoint(inputController->getCharactersCenter());
}

void KZPScreenScene::restart(bool resumeUi) {
    // A restart starts a new run.
    KZModelComponentHealth::refillAllLives();
    // The record has to be cleared before resetField, which would otherwise restore the
    // checkpoint.
    if (KZPCheckpointRecord* checkpoint = currentWorldCheckpointRecord()) clearCheckpointRecord(*checkpoint);
    clearSwitchStates();
    restartScoresFromUi();
    // When another screen is running, only the progress is cleared; onEnter rebuilds the field
    // later through resetField.
    if (getRunningScreen() == this) {
        gameOver = false;
        resetField();
        showAds();
    }
    if (resumeUi) resumeFromUi();
}

// Unlike restart, this rebuilds the field without asking which screen is running, and it neither
// shows ads nor resumes the UI.
void KZPScreenScene::restartFromButton(engine::Ref* /*sender*/) {
    KZModelComponentHealth::refillAllLives();
    clearSwitchStates();
    if (KZPCheckpointRecord* checkpoint = currentWorldCheckpointRecord()) clearCheckpointRecord(*checkpoint);
    restartScoresFromButton();
    resetField();
}

// Checkpoints

void KZPScreenScene::setCheckpoint(const engine::Point& restartPosition, int sectionId) {
    KZPCheckpointRecord* checkpoint = currentWorldCheckpointRecord();
    if (!checkpoint) return;
    // Ids of 0 and below mean no section: the lookup is skipped and the record is written with a
    // null section.
    auto* section = sectionId > 0 ? KZModelController::sharedModelController()->getModelById<KZModelLevelSection>(
                                        static_cast<unsigned>(sectionId), "KZPScreenScene")
                                  : nullptr;
    writeCheckpointRecord(*checkpoint, restartPosition, sectionId, section, KZPInputController::getCharacterStartPosition(),
                          worldSettings()->getGameplayDirection());
    // resetField reads both parts back, the place through restoreCheckpoint and the scores through
    // restoreScoreCheckpoints.
    saveScoreCheckpoints();
    KZPSettingsController::sharedSettingsController()->save();
}

// Sets the nearest waiting checkpoint powerup on the field moving, or, if there is none, makes one
// from the sections ahead.
void KZPScreenScene::activateCheckpointPowerup() {
    KZPObject* nearest = nullptr;
    float nearestDistance = kCheckpointReach;
    for (engine::Node* child : gameLayer->getChildren()) {
        auto* powerup = dynamic_cast<KZPObjectAsset*>(child);
        if (!powerup || !powerup->hasType(kObjectTypePowerup) || powerup->getState() == kObjectStateMove ||
            powerupTypeOf(*powerup) != kCheckpointPowerup)
            continue;
        const float distance = powerup->distanceToCharacters();
        // Both bounds are strict: distances of 0 or less and of 10000 or more are left out, and on
        // a tie the earlier child wins.
        if (distance > 0 && distance < nearestDistance) {
            nearest = powerup;
            nearestDistance = distance;
        }
    }
    if (nearest) {
        nearest->setState(kObjectStateMove);
        debugLog("Checkpoint powerup activated for object that already created with distance: %f", nearestDistance);
        return;
    }
    const engine::Point direction = worldSettings()->getGameplayDirection();
    searchSectionsAhead(
        placedDistance, [this](float distance) { return pickNextSection(distance); },
        [this, direction](KZModelLevelSection* section, float distance) {
            for (KZModelObject* model : section->getChildren()) {
                auto* powerup = dynamic_cast<KZModelObjectAssetPowerup*>(model);
                if (!powerup || powerup->getPowerupType() != kCheckpointPowerup) continue;
                KZPObject* made = createObjectAt(model, static_cast<int>(section->getId()), direction * distance, true);
                if (!made) continue;
                // Only the powerup is made ahead of time. The section gets its distance noted but
                // is not queued, and the screen's own placedDistance stays as it is.
                section->placedDistance = distance;
                made->setState(kObjectStateMove);
                debugLog("Checkpoint powerup activated for object that was not creatied at distance %f", distance);
                return true;
            }
            return false;
        });
}

// Powerups

void KZPScreenScene::onPowerupCollected(KZModelAsset* powerup, bool inFront) {
    if (!powerup || !gameLayer) return;
    // Made for this collection: the object owns it.
    auto* model = engine::autoreleased(new KZModelObjectAssetPowerup());
    model->setAsset(powerup);
    KZPObject* object = KZPObjectFactory::createObject(model);
    if (!object) return;
    object->setPosition(inputController->getCharactersCenter());
    // With the first character at order 10, the powerup lies at 11 in front or at 9 behind.
    gameLayer->addChild(object, inputController->getFirstCharacterZOrder() + (inFront ? 1 : -1));
    object->setGameLayer(gameLayer);
    auto* asset = dynamic_cast<KZPObjectAsset*>(object);
    // The contact is started by hand, as this powerup was never touched on the field. The check
    // for characters guards front(), which is undefined on an empty list.
    if (asset && !inputController->getCharacters().empty())
        asset->beginContact(inputController->getCharacters().front(), nullptr, true);
    object->setState(kObjectStateMove);
    if (asset) asset->createBody(world, true);
    object->update(0);
}

KZPObject* KZPScreenScene::findActivePowerup(const std::string& typeKey, const KZPObject* excluded) const {
    // The :: selects the free function; without it the name would resolve to this member.
    return ::findActivePowerup(gameLayer, typeKey, excluded);
}

void KZPScreenScene::killEnemies() { killVisibleEnemies(gameLayer); }

void KZPScreenScene::killPowerups() { ::killPowerups(gameLayer); }

void KZPScreenScene::pullPowerups() { ::pullPowerups(gameLayer, inputController->getCharactersCenter()); }

// Teleports

void KZPScreenScene::queueTeleport(KZPObjectAsset* object, engine::Node* destination) {
    // Only notes the pair, a null destination included; processTeleportQueue carries it out later,
    // and resetField drops pairs still waiting.
    if (object) teleportQueue.emplace_back(object, destination);
}

void KZPScreenScene::processTeleportQueue() { runTeleports(teleportQueue, gameLayer, world); }

std::vector<KZPObject*> KZPScreenScene::getTeleportsWithGroup(float groupId) const {
    std::vector<KZPObject*> teleports;
    for (engine::Node* child : gameLayer->getChildren()) {
        auto* object = dynamic_cast<KZPObject*>(child);
        // The ids are compared as exact floats, so groupId should be a value read from such an
        // attribute. Only direct children of the game layer are searched.
        if (object && object->hasType(kObjectTypeTeleport) && modelAttributeFloat(object->getModel(), "Group ID") == groupId)
            teleports.push_back(object);
    }
    return teleports;
}

// Background layers

void KZPScreenScene::createBackgroundLayers() {
    KZModelScreenScene* scene = getSceneModel();
    if (!scene) return;
    for (KZModel* child : scene->getChildrenOfClass("KZModelObjectBackground")) {
        auto* model = dynamic_cast<KZModelObject*>(child);
        if (!model || model->isHidden()) continue;
        // A layer scaled to nothing or mirrored would never show.
        engine::Point scale = model->getScaleAttribute()->getValue();
        // Each axis is corrected on its own, so (0, 2) becomes (0.1, 2). The result goes back into
        // the model before the factory builds the layer from it.
        if (scale.x <= 0) scale.x = 0.1f;
        if (scale.y <= 0) scale.y = 0.1f;
        if (scale != model->getScaleAttribute()->getValue()) model->setScale(scale);
        KZPObject* layer = KZPObjectFactory::createObject(model);
        if (!layer) continue;
        gameLayer->addChild(layer, model->getZDepth());
        layer->setGameLayer(gameLayer);
        // The array is not emptied first, so each call adds a further set of layers.
        backgroundLayers->addObject(layer);
    }
}

// The delta already holds how far the camera moved, so the step's length is not needed.
void KZPScreenScene::scrollBackgroundLayers(float /*dt*/) {
    const engine::Point delta = gameLayer->getScrollDelta();
    for (engine::Ref* layer : *backgroundLayers) {
        auto* node = static_cast<engine::Node*>(layer);
        node->setPosition(node->getPosition() + delta);
    }
}
