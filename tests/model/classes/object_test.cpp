/*
 * Checks KZModelObject as the fixture's controller makes, loads, saves and clones it. The tests
 * follow a stored value from its setter or a parsed dictionary through the getters, which add the
 * animation curve of a state. The anchoring tests then map that sum from design space to the
 * visible area of a GLView held by the shared director. Model classes are registered before a test
 * makes a model, and the director's view is cleared after each test.
 */
#include <gtest/gtest.h>

#include "model/KZHelpers.h"
#include "model/KZModelGeneralSettings.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/classes/KZModelObject.h"
#include "platform/base/PropertyList.h"
#include "platform/graphics/Director.h"
#include "platform/window/GLView.h"
#include "tests/model/ModelFixture.h"

using engine::Point;

namespace {

class ObjectTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        controller->registerModelClasses();
    }
    void TearDown() override {
        // The anchoring tests give the director a view on their own stack, which is gone when
        // TearDown runs. Clearing the pointer keeps the shared director from carrying it into the
        // next test.
        engine::Director::sharedDirector()->setOpenGLView(nullptr);
        ModelFixture::TearDown();
    }

    KZModelObject* object() { return create<KZModelObject>("KZModelObject"); }

    static testsupport::PlistView parse(const std::string& body) {
        return testsupport::viewOfText(body);
    }

    // The orientation is loaded from text, as a data file would give it, and the landscape name
    // has to map to 0. An ASSERT in a helper leaves only the helper, so the calling test goes on
    // after a failure here.
    void makeLandscapeSettings() {
        auto* settings = create<KZModelGeneralSettings>("KZModelGeneralSettings");
        settings->initWithDictionary(
            parse("<key>orientation</key><string>KZPScreenOrientationLandscape</string>"));
        ASSERT_EQ(settings->getOrientation(), 0);
    }
};

TEST_F(ObjectTest, AFreshObjectHasTheTransformDefaults) {
    KZModelObject* made = object();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getClassName(), "KZModelObject");
    EXPECT_EQ(made->getName(), "Untitled");
    std::vector<std::string> names;
    for (int i = 0; i < made->getAttributesCount(); ++i) names.push_back(made->getAttributeAtIndex(i)->getName());
    // The comparison includes the order, so an attribute that is added, moved or renamed fails
    // here.
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Transform", "Position", "Rotation", "Scale", "Hidden",
                                                "Locked", "Opacity"}));
    EXPECT_FALSE(made->getAttributeByName("Hidden")->isVisible());
    EXPECT_FALSE(made->getAttributeByName("Locked")->isVisible());
    EXPECT_EQ(made->getPosition(0, 0), Point(0, 0));
    EXPECT_EQ(made->getRotation(0, 0), 0);
    EXPECT_EQ(made->getScale(0, 0), Point(1, 1));
    EXPECT_EQ(made->getOpacity(0, 0), 1);
    EXPECT_FALSE(made->isHidden());
    EXPECT_FALSE(made->isLocked());
    EXPECT_EQ(made->getZDepth(), 0);
    EXPECT_EQ(made->getSize(), engine::Size(100, 100));
    EXPECT_EQ(made->getSpriteContainer(), nullptr);
    EXPECT_FALSE(made->hasSpawner());
    engine::Dictionary* written = made->getDictionary();
    EXPECT_EQ(written->valueForKey("zDepth"), "0");
    // An attribute still at its default gets no entry of its own, while zDepth is written even
    // when it is 0.
    EXPECT_EQ(written->dictionaryForKey("Opacity"), nullptr);
}

TEST_F(ObjectTest, DepthIsReadAndWrittenAsAPlainKey) {
    const struct {
        const char* stored;
        int depth;
        const char* written;
    } cases[] = {{nullptr, 0, "0"}, {"-3", -3, "-3"}, {"12", 12, "12"}, {"", 0, "0"}};
    for (const auto& c : cases) {
        KZModelObject* made = object();
        // Starting from 99 shows that an absent or empty key resets the depth to 0 instead of
        // leaving the old value.
        made->setZDepth(99);
        std::string body = "<key>id</key><string>40</string><key>className</key><string>KZModelObject</string>";
        if (c.stored) body += std::string("<key>zDepth</key><string>") + c.stored + "</string>";
        made->initWithDictionary(parse(body));
        EXPECT_EQ(made->getZDepth(), c.depth) << (c.stored ? c.stored : "absent");
        EXPECT_EQ(made->getDictionary()->valueForKey("zDepth"), c.written);
        // Every case loads id 40, so this object is removed and released before the next one takes
        // the id.
        made->remove();
        made->release();
    }
}

TEST_F(ObjectTest, GettersAddTheStatesCurveToTheStoredValue) {
    KZModelObject* made = object();
    made->setPosition({10, 20});
    made->setRotation(30);
    made->setScale({2, 3});
    made->setOpacity(0.5f);
    // No curve for the state: the stored values.
    EXPECT_EQ(made->getPosition(0.5f, 1), Point(10, 20));
    EXPECT_EQ(made->getAnimatedPosition(0.5f, 1), Point(0, 0));
    EXPECT_EQ(made->getAnimatedRotation(0.5f, 1), 0);

    // The last argument is the state. A single key at time 0 also holds at 0.5, so state 1 gives
    // 10 + 5 = 15 and 20 - 5 = 15.
    made->addPositionAnimationKey({5, -5}, 0, 1);
    made->addRotationAnimationKey(15, 0, 1);
    made->addScaleAnimationKey({1, 1}, 0, 1);
    EXPECT_EQ(made->getPosition(0.5f, 1), Point(15, 15));
    EXPECT_EQ(made->getAnimatedPosition(0.5f, 1), Point(5, -5));
    EXPECT_EQ(made->getRotation(0.5f, 1), 45);
    // Scale is summed like the others, not multiplied: 2 + 1 = 3 and 3 + 1 = 4.
    EXPECT_EQ(made->getScale(0.5f, 1), Point(3, 4));
    EXPECT_EQ(made->getAnimatedScale(0.5f, 1), Point(1, 1));
    // Other states keep the stored values.
    EXPECT_EQ(made->getPosition(0.5f, 2), Point(10, 20));

    // Opacity's own animated getter reads state 0 only.
    made->getOpacityAttribute()->addAnimationKey(0.25f, 0, 2);
    // The state 2 key gives 0.5 + 0.25 = 0.75 here, yet getAnimatedOpacity stays 0 until state 0
    // has a key of its own.
    EXPECT_EQ(made->getOpacity(0, 2), 0.75f);
    EXPECT_EQ(made->getAnimatedOpacity(0), 0);
    made->getOpacityAttribute()->addAnimationKey(0.125f, 0, 0);
    EXPECT_EQ(made->getAnimatedOpacity(0), 0.125f);
}

TEST_F(ObjectTest, ScreenAnchoringKeepsDistancesToTheVisibleEdges) {
    makeLandscapeSettings();
    // A square frame crops the landscape design: the visible area starts
    // right of the design's left edge.
    engine::GLView view;
    view.setFrameSize(1000, 1000);
    // Covering the square frame takes the larger ratio, 1000 / 640 = 1.5625, so the height fits
    // and the width overflows. About 1000 / 1.5625 = 640 of the 1136 units stay visible.
    view.setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::noBorder);
    engine::Director::sharedDirector()->setOpenGLView(&view);
    const engine::Size visible = view.getVisibleSize();
    const Point origin = view.getVisibleOrigin();
    // With an origin of 0 the left band would not move, and its cases could not tell anchoring
    // from no anchoring.
    ASSERT_GT(origin.x, 0);

    // The horizontal thresholds are 70 and 30 percent of the design width: 0.7 * 1136 = 795.2 and
    // 0.3 * 1136 = 340.8. The pairs 795 and 796, 340 and 341 sit on either side of them.
    const struct {
        Point position;
        Point expected;
    } cases[] = {
        // Right band: same distance to the visible right edge.
        {{800, 320}, {visible.width + origin.x - (1136 - 800), 320}},
        // Left band: shifted by the visible origin.
        {{300, 320}, {300 + origin.x, 320}},
        // Middle band up to the thresholds (795.2 and 340.8): unchanged.
        {{568, 320}, {568, 320}},
        {{795, 320}, {795, 320}},
        {{341, 320}, {341, 320}},
        {{796, 320}, {visible.width + origin.x - (1136 - 796), 320}},
        {{340, 320}, {340 + origin.x, 320}},
        // Top and bottom bands.
        {{568, 600}, {568, visible.height + origin.y - (640 - 600)}},
        {{568, 10}, {568, 10 + origin.y}},
    };
    KZModelObject* made = object();
    for (const auto& c : cases) {
        made->setPosition(c.position);
        const Point anchored = made->getScreenAnchoredPosition(0, 0);
        EXPECT_FLOAT_EQ(anchored.x, c.expected.x) << c.position.x << "," << c.position.y;
        EXPECT_FLOAT_EQ(anchored.y, c.expected.y) << c.position.x << "," << c.position.y;
    }
    // The animated offset counts before anchoring.
    made->setPosition({500, 320});
    // The offset carries x from 500 in the middle band to 800 in the right band. Anchoring the
    // stored 500 first would leave it unmoved and end at 800.
    made->addPositionAnimationKey({300, 0}, 0, 1);
    EXPECT_FLOAT_EQ(made->getScreenAnchoredPosition(0, 1).x, visible.width + origin.x - (1136 - 800));
}

TEST_F(ObjectTest, WithoutGeneralSettingsAnchoringUsesThePortraitDesign) {
    engine::GLView view;
    view.setFrameSize(640, 1136);
    view.setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::showAll);
    engine::Director::sharedDirector()->setOpenGLView(&view);
    ASSERT_EQ(KZModelGeneralSettings::sharedGeneralSettings(), nullptr);
    KZModelObject* made = object();
    // 500 is in the right band of 640 but in the middle band of 1136.
    made->setPosition({500, 500});
    EXPECT_EQ(made->getScreenAnchoredPosition(0, 0), Point(500, 500));
    // The view matches the portrait design, so anchoring changes nothing: 1136 - (1136 - 900) =
    // 900. A design height of 640 would give 1136 - (640 - 900) = 1396 instead.
    made->setPosition({500, 900});
    EXPECT_EQ(made->getScreenAnchoredPosition(0, 0), Point(500, 900));
}

TEST_F(ObjectTest, AnAssetRecordLoadsAsAPlainObject) {
    writeData("KZModelObjectAsset.0.attributes.xml",
              modelFile({record(7, "KZModelObjectAsset", "<key>zDepth</key><string>4</string>")}));
    ASSERT_EQ(controller->loadData(data.path() + "/data/KZModelObjectAsset.0.attributes.xml", 0), 0);
    auto* loaded = dynamic_cast<KZModelObject*>(controller->getModelById(7));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getClassName(), "KZModelObject");
    EXPECT_EQ(loaded->getZDepth(), 4);
    // The controller lists the model under the class name it ended up with, not the one in the
    // record.
    EXPECT_EQ(controller->getModelsOfClass("KZModelObject"), std::vector<KZModel*>{loaded});
    EXPECT_TRUE(controller->getModelsOfClass("KZModelObjectAsset").empty());
}

TEST_F(ObjectTest, ACloneIsARegisteredObjectWithTheSameNameAndDepth) {
    KZModelObject* made = object();
    made->getNameAttribute()->setValue("Rock");
    made->setZDepth(-2);
    made->setPosition({3, 4});
    auto* copy = dynamic_cast<KZModelObject*>(made->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getId(), made->getId());
    // The clone is already registered under its new id, so the caller has no separate step to add
    // it.
    EXPECT_EQ(controller->getModelById(copy->getId()), copy);
    EXPECT_EQ(copy->getClassName(), "KZModelObject");
    EXPECT_EQ(copy->getName(), "Rock");
    EXPECT_EQ(copy->getZDepth(), -2);
    EXPECT_EQ(copy->getPosition(0, 0), Point(3, 4));
}

TEST_F(ObjectTest, DepthOrderComparesSignedDepths) {
    KZModelObject* a = object();
    KZModelObject* b = object();
    a->setZDepth(-1);
    b->setZDepth(0);
    // The comparison is a strict less-than, as a sort predicate must be: equal depths give false.
    // Taken as unsigned, -1 would land after 0.
    EXPECT_TRUE(compareZDepth(a, b));
    EXPECT_FALSE(compareZDepth(b, a));
    a->setZDepth(0);
    EXPECT_FALSE(compareZDepth(a, b));
}

}  // namespace
