#pragma once
// A game field built headlessly the way the player builds one: the wired
// layers with the real game builder, a game scene "Field" made in code whose
// "UI" port leads to the screen "Hud", the navigator set on it and frames
// stepped through the windowless director.
#include <gtest/gtest.h>

#include <string>

#include "game/KZPGameFieldCamera.h"
#include "game/KZPObjectAssetCharacter.h"
#include "game/KZPObjectAsset.h"
#include "game/KZPObjectFactory.h"
#include "game/KZPPhysicsWorld.h"
#include "game/KZPScreenScene.h"
#include "game/KZPWorldSettings.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "model/classes/KZModelScreenScene.h"
#include "progress/SettingsController.h"
#include "tests/ui/UiFixture.h"

class FieldFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        KZPWorldSettings::purgeSharedWorldSettings();
        // The real game field in place of the recording one.
        KZPScreenNavigator::SceneBuilders builders = KZPScreenNavigator::setSceneBuilders({});
        builders.game = [] { return KZPScreenScene::createScene(); };
        KZPScreenNavigator::setSceneBuilders(builders);
        scene = create<KZModelScreenScene>("KZModelScreenScene");
        scene->setKey("Field");
        hud = screen("Hud");
    }
    void TearDown() override {
        UiFixture::TearDown();
        KZPWorldSettings::purgeSharedWorldSettings();
    }

    // The start node loads the scene, whose "UI" port leads to the HUD; other
    // screens hang off the HUD's ports of their names.
    void linkFlow() {
        fieldNode = sceneNode(scene);
        hudNode = uiNode(hud);
        link(startNode(), "Load", fieldNode);
        link(fieldNode, "UI", hudNode);
    }

    // Builds the field for the scene, shows it and runs its first frame.
    KZPScreenScene* startField() {
        if (!hudNode) linkFlow();
        navigator()->setCurrentScene(scene->getKey());
        showCurrentScene();
        return field();
    }
    // The factory's object for the placed model on the field's game layer,
    // with its body; null when the factory makes none.
    static KZPObjectAsset* placeOnField(KZPScreenScene* on, KZModelObject* model) {
        auto* made = dynamic_cast<KZPObjectAsset*>(KZPObjectFactory::createObject(model));
        if (!made) return nullptr;
        on->getGameLayer()->addChild(made, 0);
        made->setGameLayer(on->getGameLayer());
        made->createBody(on->getWorld(), true);
        return made;
    }
    static KZPScreenScene* field() { return dynamic_cast<KZPScreenScene*>(navigator()->getGameScreen()); }
    static KZPWorldSettings* settings() { return KZPWorldSettings::sharedWorldSettings(); }

    KZModelScreenScene* scene = nullptr;
    KZModelScreen* hud = nullptr;
    KZNodeScene* fieldNode = nullptr;
    KZNodeUI* hudNode = nullptr;
};

// A field on which the tests place the selected character: the settings
// controller that selects it starts afresh and goes with the test.
class CharacterFieldFixture : public FieldFixture {
protected:
    void SetUp() override {
        FieldFixture::SetUp();
        KZPSettingsController::purgeSharedSettingsController();
    }
    void TearDown() override {
        FieldFixture::TearDown();
        KZPSettingsController::purgeSharedSettingsController();
    }
    // The character of the first character asset, placed at the position.
    KZPObjectAssetCharacter* placeCharacter(KZPScreenScene* on, const engine::Point& position) {
        auto* model = create<KZModelObjectAssetCharacter>("KZModelObjectAssetCharacter");
        model->setPosition(position);
        return dynamic_cast<KZPObjectAssetCharacter*>(placeOnField(on, model));
    }
};
