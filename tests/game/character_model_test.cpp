/*
 * Checks which model KZPObjectFactory::characterModelFor() returns for a placed character: a new
 * one built on the selected character asset, the placed model itself, or null. The selection is an
 * index into the character assets, so the order in which the fixture creates its two decides what
 * an index means. The placed model carries a plain asset of its own, whose outline matters when
 * the index lies beyond those two.
 */
#include <gtest/gtest.h>

#include "game/KZPObjectFactory.h"
#include "model/classes/KZModelAssetCharacter.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "progress/SettingsController.h"
#include "tests/game/GameFixture.h"

namespace {

// Two character assets, the first with an outline, the second without.
class CharacterModelTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        KZPSettingsController::purgeSharedSettingsController();
        // Creation order gives the indexes: this asset is 0 and the one without an outline is 1,
        // so 2 is the first index beyond them.
        withOutline = create<KZModelAssetCharacter>("KZModelAssetCharacter");
        withOutline->getCollisionShape()->setBox(engine::Size(20, 40), engine::Point());
        create<KZModelAssetCharacter>("KZModelAssetCharacter");
    }
    void TearDown() override {
        KZPSettingsController::purgeSharedSettingsController();
        GameFixture::TearDown();
    }
    static void select(int index) { KZPSettingsController::sharedSettingsController()->setSelectedCharacter(index); }
    // A placed character whose own asset has an outline or not.
    KZModelObjectAssetCharacter* placedCharacter(bool outline) {
        // A plain asset, not a character asset, so making more of them in a loop leaves the number
        // of selectable characters at two.
        auto* own = create<KZModelAsset>("TestAsset");
        if (outline) own->getCollisionShape()->setBox(engine::Size(10, 10), engine::Point());
        auto* model = create<KZModelObjectAssetCharacter>("KZModelObjectAssetCharacter");
        model->setAsset(own);
        return model;
    }

    KZModelAssetCharacter* withOutline = nullptr;
};

TEST_F(CharacterModelTest, TheSelectedCharacterGetsAModelOfItsOwnAtThePlacement) {
    KZModelObjectAssetCharacter* placedModel = placedCharacter(false);
    // The values differ from one another and from the usual defaults, so a property left out or
    // swapped would show.
    placedModel->setPosition({30, 40});
    placedModel->setRotation(15);
    placedModel->setScale({2, 3});
    placedModel->setZDepth(4);
    placedModel->setOpacity(0.5f);
    select(0);
    KZModelObjectAsset* made = KZPObjectFactory::characterModelFor(placedModel);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, placedModel);
    EXPECT_EQ(made->getClassName(), "KZModelObjectAssetCharacter");
    EXPECT_EQ(made->getAsset(), withOutline);
    EXPECT_EQ(made->getPosition(0, 0), engine::Point(30, 40));
    EXPECT_FLOAT_EQ(made->getRotation(0, 0), 15);
    EXPECT_EQ(made->getScale(0, 0), engine::Point(2, 3));
    EXPECT_EQ(made->getZDepth(), 4);
    EXPECT_FLOAT_EQ(made->getOpacity(0, 0), 0.5f);
    // Owned by what keeps it: not in the registry, autoreleased.
    EXPECT_EQ(controller->getModelById(made->getId()), nullptr);
    EXPECT_TRUE(engine::AutoreleasePool::sharedPool().contains(made));
}

TEST_F(CharacterModelTest, WhichModelByTheSelectedIndex) {
    struct Case {
        const char* what;
        int selected;
        bool ownOutline;
        const char* result;  // "new", "placed" or "none"
    } cases[] = {
        {"a character asset without outline", 1, true, "none"},
        {"beyond the character assets", 2, true, "placed"},
        {"beyond them, without an outline of its own", 5, false, "none"},
        {"a negative index", -1, true, "none"},
    };
    // The placed model's own outline helps just beyond the list: index 1 gives none despite it,
    // because the selected asset has no outline, index 2 returns the placed model, and -1 gives
    // none instead of falling back.
    for (const Case& c : cases) {
        KZModelObjectAssetCharacter* placedModel = placedCharacter(c.ownOutline);
        select(c.selected);
        KZModelObjectAsset* made = KZPObjectFactory::characterModelFor(placedModel);
        const std::string result = !made ? "none" : made == placedModel ? "placed" : "new";
        EXPECT_EQ(result, c.result) << c.what;
    }
}

}  // namespace
