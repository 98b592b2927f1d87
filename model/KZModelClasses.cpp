// The model classes that files may name, the general settings first. Each
// class adds its registration here. The loader reads the general settings'
// files first, then the other classes' in registration order.
#include "model/KZModelController.h"
#include "model/KZModelGeneralSettings.h"
#include "model/KZModelLinker.h"
#include "model/KZNode.h"
#include "model/classes/KZModelAssetCharacter.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelComponentsInput.h"
#include "model/classes/KZModelLevelSection.h"
#include "model/classes/KZModelObject.h"
#include "model/classes/KZModelObjectAsset.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "model/classes/KZModelObjectAssetPowerup.h"
#include "model/classes/KZModelObjectAssetUnit.h"
#include "model/classes/KZModelObjectButton.h"
#include "model/classes/KZModelObjectImage.h"
#include "model/classes/KZModelScreen.h"
#include "model/classes/KZModelScreenScene.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelAtlas.h"
#include "model/media/KZModelFont.h"
#include "model/media/KZModelSound.h"
#include "model/media/KZModelSprite.h"
#include "model/media/KZModelSpriteContainer.h"

// What the screen-flow nodes read of their screens.
KZNodeScreenHooks screenModelHooks() {
    // The three lambdas capture nothing, so the returned bundle holds no state and may be kept or
    // copied after this call ends. They receive plain KZModel pointers and find out the concrete
    // class with dynamic_cast, which also turns a null pointer into null.
    KZNodeScreenHooks hooks;
    // A null model or one that is not a screen gives an empty list, so the caller can walk the
    // result without a check.
    hooks.childrenOfClass = [](KZModel* screen, const std::string& className) {
        auto* typed = dynamic_cast<KZModelScreen*>(screen);
        return typed ? typed->getChildrenOfClass(className) : std::vector<KZModel*>();
    };
    // False for null and for a model that is not a button; the cast is tested before the button is
    // asked.
    hooks.hasActionPort = [](KZModel* button) {
        auto* typed = dynamic_cast<KZModelObjectButton*>(button);
        return typed && typed->hasActionPort();
    };
    // Does nothing when the model is null or not a screen; node is passed on untouched.
    hooks.refreshButtonsBackTo = [](KZModel* screen, KZNode* node) {
        if (auto* typed = dynamic_cast<KZModelScreen*>(screen)) typed->refreshButtonsBackTo(node);
    };
    return hooks;
}

// The controller's constructor runs this once to fill its table. A key serves twice: it is matched
// with the "className" of a record, and it is the first part of the names of the files that the
// loader looks for, so changing a key changes both. Nothing is constructed here. Each lambda makes
// a new model when asked, and the registry takes over that one reference in addModel.
void KZModelController::registerModelClasses() {
    // The bases (KZModel, KZModelCompound, KZModelComponent) are not
    // registered: records of those classes are skipped.
    registerFactory("KZModelGeneralSettings", [] { return new KZModelGeneralSettings(); });
    // From here on, the order of the lines is the order in which loadStep turns to the classes'
    // files. A model may still link to a class registered further down, because connections are
    // read in a second pass, after every file's models are made.
    registerFactory("KZModelLinker", [] { return new KZModelLinker(); });
    registerFactory("KZModelLevelSection", [] { return new KZModelLevelSection("Untitled"); });
    registerFactory("KZModelScreen", [] { return new KZModelScreen("KZModelScreen", "Untitled"); });
    registerFactory("KZModelScreenScene", [] { return new KZModelScreenScene("Untitled"); });
    // Components are models with ids and records of their own. A compound lists their ids and
    // joins them in the connections pass, so they need not stand before or after their owners
    // here.
    registerFactory("KZModelComponentCharacterGameplaySettings",
                    [] { return new KZModelComponentCharacterGameplaySettings(); });
    registerFactory("KZModelComponentCharacterIcon", [] { return new KZModelComponentCharacterIcon(); });
    registerFactory("KZModelComponentDamage", [] { return new KZModelComponentDamage(); });
    registerFactory("KZModelComponentHealth", [] { return new KZModelComponentHealth(); });
    registerFactory("KZModelComponentIsoJump", [] { return new KZModelComponentIsoJump(); });
    registerFactory("KZModelComponentMotor", [] { return new KZModelComponentMotor(); });
    registerFactory("KZModelComponentMove", [] { return new KZModelComponentMove(); });
    registerFactory("KZModelComponentRotationMapper", [] { return new KZModelComponentRotationMapper(); });
    registerFactory("KZModelComponentSlide", [] { return new KZModelComponentSlide(); });
    registerFactory("KZModelComponentSpawner", [] { return new KZModelComponentSpawner(); });
    registerFactory("KZModelComponentWakeup", [] { return new KZModelComponentWakeup(); });
    registerFactory("KZModelComponentForcedMovement", [] { return new KZModelComponentForcedMovement(); });
    registerFactory("KZModelComponentDeletionThreshold", [] { return new KZModelComponentDeletionThreshold(); });
    // This name is also compared as text in the cacheTriggers table of KZModelController.cpp; the
    // two must change together.
    registerFactory("KZNodeScene", [] { return new KZNodeScene("KZNodeScene"); });
    registerFactory("KZNodeUI", [] { return new KZNodeUI("KZNodeUI", "KZNodeUI"); });
    registerFactory("KZNodeUIStart", [] { return new KZNodeUIStart("KZNodeUIStart"); });
    registerFactory(KZModelAssetCharacter::kClassName, [] { return new KZModelAssetCharacter("Untitled"); });
    registerFactory("KZModelAssetObstacle", [] { return new KZModelAssetObstacle("Obstacle"); });
    // The key finds the maker and the files, but addModel lists the model under its own
    // getClassName. The two can differ, as for the placed asset below.
    registerFactory("KZModelObject", [] { return new KZModelObject("KZModelObject", "Untitled"); });
    // A placed-asset record is registered as a plain placed object that
    // keeps its asset link.
    registerFactory("KZModelObjectAsset", [] { return new KZModelObjectAsset("KZModelObject"); });
    registerFactory("KZModelObjectAssetCharacter", [] { return new KZModelObjectAssetCharacter(); });
    registerFactory("KZModelObjectAssetPowerup", [] { return new KZModelObjectAssetPowerup(); });
    registerFactory("KZModelObjectAssetUnit", [] { return new KZModelObjectAssetUnit(); });
    registerFactory("KZModelObjectButton", [] { return new KZModelObjectButton("KZModelObjectButton"); });
    registerFactory("KZModelObjectImage", [] { return new KZModelObjectImage("KZModelObjectImage"); });
    // Standing last, the media files are read last in each pass. During the attributes pass, a
    // model of an earlier class cannot yet look these up by id.
    registerFactory(KZModelAnimation::kClassName, [] { return new KZModelAnimation(); });
    registerFactory(KZModelAtlas::kClassName, [] { return new KZModelAtlas(); });
    registerFactory(KZModelFont::kClassName, [] { return new KZModelFont(); });
    registerFactory(KZModelSound::kClassName, [] { return new KZModelSound(); });
    registerFactory(KZModelSprite::kClassName, [] { return new KZModelSprite(); });
    registerFactory(KZModelSpriteContainer::kClassName, [] { return new KZModelSpriteContainer(); });
}
