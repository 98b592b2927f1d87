/*
 * Turns a placed model into its runtime object by looking up the model's exact class name in one
 * shared table of makers. The table is filled on first access, and creation and replacement work
 * on that same table, so a replaced maker affects every later creation. The path for animation
 * children uses the same lookup, then fits the object to the navigator's current game screen. The
 * choice of a character model makes no object; it only decides which model one can be built from.
 */
#include "game/KZPObjectFactory.h"

#include "game/KZPGameFieldCamera.h"
#include "game/KZPObjectAsset.h"
#include "game/KZPScreenScene.h"
#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/classes/KZModelObject.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "model/classes/KZModelScreenScene.h"
#include "progress/SettingsController.h"
#include "ui/KZPScreenNavigator.h"

KZPObjectFactory::Table& KZPObjectFactory::table() {
    static Table entries = [] {
        Table filled;
        registerObjectClasses(filled);
        return filled;
    }();
    return entries;
}

KZPObject* KZPObjectFactory::createObject(KZModel* model) {
    if (!model) return nullptr;
    const Table& entries = table();
    const auto entry = entries.find(model->getClassName());
    if (entry == entries.end()) return nullptr;
    return engine::autoreleased(entry->second(model));
}

// emplace leaves an existing key as it is, so the old entry is erased first. With no old entry the
// result is an empty maker; passing that back later removes the entry again.
KZPObjectFactory::Maker KZPObjectFactory::setMaker(const std::string& className, Maker maker) {
    Table& entries = table();
    Maker previous;
    const auto entry = entries.find(className);
    if (entry != entries.end()) {
        previous = std::move(entry->second);
        entries.erase(entry);
    }
    if (maker) entries.emplace(className, std::move(maker));
    return previous;
}

engine::Node* KZPObjectFactory::createAnimationChild(KZModelObject* model, bool propagateSpawners) {
    KZPObject* object = createObject(model);
    if (!object) return nullptr;
    if (propagateSpawners) object->setSpawner(model->hasSpawner());
    auto* asset = dynamic_cast<KZPObjectAsset*>(object);
    // Only a game field gives its children a place and a body; elsewhere
    // (a UI screen showing the animation) they are pictures.
    auto* field = dynamic_cast<KZPScreenScene*>(KZPScreenNavigator::sharedScreenNavigator()->getGameScreen());
    KZModelScreenScene* scene = field ? field->getSceneModel() : nullptr;
    // The class name is compared exactly, so a subclass of the scene model does not count as a
    // game field here.
    if (scene && scene->getClassName() == "KZModelScreenScene") {
        object->setGameLayer(field->getGameLayer());
        if (asset) asset->createBody(field->getWorld(), true);
    }
    if (asset && asset->hasType(kObjectTypePowerup)) asset->setFollowParent(true);
    return object;
}

KZModelObjectAsset* KZPObjectFactory::characterModelFor(KZModelObjectAsset* placed) {
    if (!placed) return nullptr;
    const std::vector<KZModel*> characters =
        KZModelController::sharedModelController()->getModelsOfClass("KZModelAssetCharacter");
    const int selected = KZPSettingsController::sharedSettingsController()->getSelectedCharacter();
    // With three characters, 0 to 2 pick one and 3 falls back to the placed model. The cast keeps
    // the comparison signed: -1 would otherwise become a huge number and take the fallback, while
    // here it leaves chosen null.
    if (selected >= static_cast<int>(characters.size())) return placed->hasValidCollisionShape() ? placed : nullptr;
    auto* chosen = selected >= 0 ? dynamic_cast<KZModelAsset*>(characters[selected]) : nullptr;
    const engine::Point scale = placed->getScaleAttribute()->getValue();
    // Tested at the placement's scale because the new model below takes that same scale.
    if (!chosen || !chosen->hasValidCollisionShape(scale.x, scale.y)) return nullptr;

    // Made at run time for this placement: owned by whoever keeps it.
    auto* model = engine::autoreleased(new KZModelObjectAssetCharacter());
    model->setPosition(placed->getPositionAttribute()->getValue());
    model->setRotation(placed->getRotationAttribute()->getValue());
    model->setScale(scale);
    model->setZDepth(placed->getZDepth());
    model->setOpacity(placed->getOpacityAttribute()->getValue());
    model->setAsset(chosen);
    return model;
}
