#include <gtest/gtest.h>

#include "game/KZPAnimationObject.h"
#include "game/KZPObjectAssetUnit.h"
#include "game/KZPObjectFactory.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelObjectAssetUnit.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelPolygon.h"
#include "tests/game/FieldFixture.h"

namespace {

// Units on a game field built as the player builds it.
class UnitFieldTest : public FieldFixture {
protected:
    KZModelAssetObstacle* obstacle(KZModelAnimation* idle) {
        auto* asset = create<KZModelAssetObstacle>("KZModelAssetObstacle");
        asset->setIdleAnimation(idle ? idle : create<KZModelAnimation>(KZModelAnimation::kClassName));
        asset->getCollisionShape()->setBox(engine::Size(20, 20), engine::Point());
        return asset;
    }
    KZModelObjectAssetUnit* unitModel(KZModelAnimation* idle = nullptr) {
        auto* model = create<KZModelObjectAssetUnit>("KZModelObjectAssetUnit");
        model->setAsset(obstacle(idle));
        return model;
    }
    // A unit whose idle animation holds another unit.
    KZPObjectAssetUnit* nested() {
        auto* idle = create<KZModelAnimation>(KZModelAnimation::kClassName);
        idle->addFrame(unitModel());
        return dynamic_cast<KZPObjectAssetUnit*>(KZPObjectFactory::createObject(unitModel(idle)));
    }
    static KZPObjectAssetUnit* innerOf(KZPObjectAssetUnit* outer) {
        return dynamic_cast<KZPObjectAssetUnit*>(outer->getIdleAnimation()->getChildNode(0));
    }
};

TEST_F(UnitFieldTest, UnitsInsideAnimationsTakeTheFieldsLayerAndABodyOnlyOnAField) {
    KZPObjectAssetUnit* offField = nested();
    ASSERT_NE(innerOf(offField), nullptr);
    EXPECT_EQ(innerOf(offField)->getGameLayer(), nullptr);
    EXPECT_EQ(innerOf(offField)->getBody(), nullptr);

    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    KZPObjectAssetUnit* onField = nested();
    KZPObjectAssetUnit* inner = innerOf(onField);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getGameLayer(), made->getGameLayer());
    ASSERT_NE(inner->getBody(), nullptr);
    EXPECT_EQ(inner->getPhysicsWorld(), made->getWorld());
}

}  // namespace
