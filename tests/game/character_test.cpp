#include <gtest/gtest.h>

#include "game/KZPObjectAssetCharacter.h"
#include "game/KZPObjectFactory.h"
#include "model/classes/KZModelAssetCharacter.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "progress/SettingsController.h"
#include "tests/game/GameFixture.h"

namespace {

class CharacterObjectTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        KZPSettingsController::purgeSharedSettingsController();
    }
    void TearDown() override {
        KZPSettingsController::purgeSharedSettingsController();
        GameFixture::TearDown();
    }
    // A character asset whose outline is a box of that size (none for an
    // empty size).
    KZModelAssetCharacter* characterAsset(const engine::Size& size = engine::Size(20, 40)) {
        auto* asset = create<KZModelAssetCharacter>("KZModelAssetCharacter");
        if (size.width > 0) asset->getCollisionShape()->setBox(size, engine::Point());
        return asset;
    }
    KZModelObjectAssetCharacter* placedCharacter(const engine::Point& position) {
        auto* model = create<KZModelObjectAssetCharacter>("KZModelObjectAssetCharacter");
        model->setPosition(position);
        return model;
    }
};

TEST_F(CharacterObjectTest, TheFactoryMakesACharacterFromAPlacedCharacter) {
    KZModelAssetCharacter* asset = characterAsset();
    KZPObject* made = KZPObjectFactory::createObject(placedCharacter({30, 40}));
    auto* character = dynamic_cast<KZPObjectAssetCharacter*>(made);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->getAssetModel()->getAsset(), asset);
    EXPECT_EQ(character->getPosition(), engine::Point(30, 40));
    EXPECT_TRUE(character->hasType(kObjectTypeCharacter));
    EXPECT_EQ(character->getCollisionMode(), 1);
    EXPECT_EQ(character->getDestroyMode(), 2);
}

TEST_F(CharacterObjectTest, TheFactoryMakesNoCharacterWhoseOutlineGivesNoBody) {
    characterAsset(engine::Size(0, 0));
    EXPECT_EQ(KZPObjectFactory::createObject(placedCharacter({0, 0})), nullptr);
}

}  // namespace
