#include <gtest/gtest.h>

#include "model/classes/KZModelAssetObstacle.h"
#include "model/media/KZModelPolygon.h"
#include "model/media/KZModelSprite.h"
#include "model/media/KZModelSpriteContainer.h"
#include "tests/model/classes/AssetFixture.h"

using engine::Point;
using Points = std::vector<Point>;

namespace {

class UnitTest : public AssetFixture {
protected:
    KZModelAssetObstacle* obstacle() { return create<KZModelAssetObstacle>("KZModelAssetObstacle"); }

    static Points outlinePoints(const KZModelAsset* asset) {
        Points points;
        const KZModelPolygon* shape = asset->getCollisionShape();
        for (int i = 0; shape && i < shape->getPointCount(); ++i) points.push_back(shape->getPoint(i));
        return points;
    }

    // An image of one sprite of that size.
    KZModelSpriteContainer* image(const engine::Size& size) {
        auto* sprite = create<KZModelSprite>(KZModelSprite::kClassName);
        sprite->setSize(size);
        auto* container = create<KZModelSpriteContainer>(KZModelSpriteContainer::kClassName);
        container->addSprite(sprite);
        return container;
    }
};

TEST_F(UnitTest, AFreshObstacleHasItsAnimationsAndSounds) {
    KZModelAssetObstacle* made = obstacle();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getClassName(), "KZModelAssetObstacle");
    EXPECT_EQ(made->getName(), "Obstacle");
    EXPECT_EQ(attributeNames(made),
              (AttributeNames{"Name", "Collision Shape", "Animation", "Idle Animation", "Defeated Animation", "Sound",
                              "Idle Sound", "Death Sound", "WakeUp Sound"}));
    EXPECT_TRUE(dynamic_cast<KZPAttributeAnimation*>(made->getAttributeByName("Idle Animation"))->isLooped());
    EXPECT_EQ(made->getIdleAnimation(), nullptr);
    EXPECT_EQ(made->getSpriteContainer(), nullptr);
    EXPECT_TRUE(outlinePoints(made).empty());
}

TEST_F(UnitTest, EveryObstacleKeyReadsBackAsWritten) {
    KZModelAssetObstacle* made = obstacle();
    expectRoundTrip(made, obstacle());
    EXPECT_NE(made->getWakeUpSound(), nullptr);
    EXPECT_NE(made->getConnectionsDictionary()->dictionaryForKey("WakeUp Sound"), nullptr);
}

TEST_F(UnitTest, AnIdleImageGivesTheObstacleItsAnimationAndABoxOfItsSize) {
    KZModelAssetObstacle* made = obstacle();
    KZModelSpriteContainer* container = image({40, 20});
    made->setIdleAnimationSprite(container);
    EXPECT_EQ(made->getSpriteContainer(), container);
    ASSERT_NE(made->getIdleAnimation(), nullptr);
    EXPECT_EQ(outlinePoints(made), (Points{{-20, -10}, {20, -10}, {20, 10}, {-20, 10}}));
    EXPECT_TRUE(made->hasValidCollisionShape(1, 1));

    // Without an image: a 10 x 10 box around the centre.
    KZModelAssetObstacle* plain = obstacle();
    plain->setIdleAnimationSprite(nullptr);
    EXPECT_EQ(outlinePoints(plain), (Points{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}));
    EXPECT_EQ(plain->getSpriteContainer(), nullptr);
}

}  // namespace
