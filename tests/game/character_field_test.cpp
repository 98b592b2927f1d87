#include <gtest/gtest.h>

#include "game/KZPObjectAssetCharacter.h"
#include "game/KZPObjectFactory.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/classes/KZModelAssetCharacter.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "model/media/KZModelPolygon.h"
#include "progress/SettingsController.h"
#include "tests/game/FieldFixture.h"

namespace {

// The selected character on a running field.
class CharacterFieldTest : public FieldFixture {
protected:
    void SetUp() override {
        FieldFixture::SetUp();
        KZPSettingsController::purgeSharedSettingsController();
        asset = create<KZModelAssetCharacter>("KZModelAssetCharacter");
        asset->getCollisionShape()->setBox(engine::Size(20, 40), engine::Point());
    }
    void TearDown() override {
        FieldFixture::TearDown();
        KZPSettingsController::purgeSharedSettingsController();
    }
    void setFloat(const char* name, float value) {
        dynamic_cast<KZPAttributeFloat*>(asset->getAttributeByName(name))->setValue(value);
    }
    KZPObjectAssetCharacter* character(KZPScreenScene* on, const engine::Point& position) {
        auto* model = create<KZModelObjectAssetCharacter>("KZModelObjectAssetCharacter");
        model->setPosition(position);
        auto* made = dynamic_cast<KZPObjectAssetCharacter*>(KZPObjectFactory::createObject(model));
        if (!made) return nullptr;
        on->getGameLayer()->addChild(made, 0);
        made->setGameLayer(on->getGameLayer());
        made->createBody(on->getWorld(), true);
        return made;
    }

    KZModelAssetCharacter* asset = nullptr;
};

TEST_F(CharacterFieldTest, DyingFlashesAndShakesTheField) {
    setFloat("Camera Flash", 0.5f);
    setFloat("Camera Shake", 0.25f);
    KZPScreenScene* on = startField();
    ASSERT_NE(on, nullptr);
    KZPObjectAssetCharacter* c = character(on, {300, 300});
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(on->getFlashLeft(), 0);
    c->setState(kObjectStateDying);
    EXPECT_FLOAT_EQ(on->getFlashLeft(), 0.5f);
    EXPECT_FLOAT_EQ(on->getShake(), 0.25f);
}

}  // namespace
