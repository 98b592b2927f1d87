// The sections part of the game-field screen: level sections, the creation
// queue, linkers, removal, resets, checkpoints and the services for
// powerups, teleports and mirrors.
#include "game/KZPScreenScene.h"

#include "model/classes/KZModelComponents.h"

std::vector<int> KZPScreenScene::getSectionsAt(float /*distance*/, bool /*respectCooldown*/) const { return {}; }

KZModelLevelSection* KZPScreenScene::pickNextSection(float /*distance*/) { return nullptr; }

void KZPScreenScene::decrementSectionCooldowns() {}

float KZPScreenScene::addLevelSection(KZModelLevelSection* /*section*/, float /*distance*/) { return 0; }

void KZPScreenScene::startLevelSections() {}

bool KZPScreenScene::processCreationQueue() { return true; }

KZPObject* KZPScreenScene::createObjectAt(KZModelObject* /*model*/, int /*sectionId*/, const engine::Point& /*offset*/,
                                          bool /*sectionCheck*/) {
    return nullptr;
}

KZPObject* KZPScreenScene::createObjectAtNode(KZModelObject* /*model*/, engine::Node* /*node*/) { return nullptr; }

void KZPScreenScene::addSpawnedObject(KZPObject* /*object*/, engine::Node* /*spawner*/) {}

void KZPScreenScene::removeIfPassed(KZPObject* /*object*/) {}

void KZPScreenScene::resetField() {}

void KZPScreenScene::restart(bool /*resumeUi*/) {
    // A restart starts a new run.
    KZModelComponentHealth::refillAllLives();
}

void KZPScreenScene::restartFromButton(engine::Ref* /*sender*/) { KZModelComponentHealth::refillAllLives(); }

void KZPScreenScene::setCheckpoint(const engine::Point& /*restartPosition*/, int /*sectionId*/) {}

void KZPScreenScene::activateCheckpointPowerup() {}

void KZPScreenScene::onPowerupCollected(KZModelAsset* /*powerup*/, bool /*inFront*/) {}

KZPObject* KZPScreenScene::findActivePowerup(const std::string& /*typeKey*/, const KZPObject* /*excluded*/) const {
    return nullptr;
}

void KZPScreenScene::killEnemies() {}

void KZPScreenScene::killPowerups() {}

void KZPScreenScene::queueTeleport(KZPObjectAsset* /*object*/, engine::Node* /*destination*/) {}

void KZPScreenScene::processTeleportQueue() {}

std::vector<KZPObject*> KZPScreenScene::getTeleportsWithGroup(float /*groupId*/) const { return {}; }

void KZPScreenScene::createBackgroundLayers() {}

void KZPScreenScene::removeMirror(KZPObject* /*object*/) {}

void KZPScreenScene::respawnInitialCharacters(int /*sectionId*/) {}

void KZPScreenScene::placeNextSection() {}

void KZPScreenScene::scrollBackgroundLayers(float /*dt*/) {}

void KZPScreenScene::pullPowerups() {}
