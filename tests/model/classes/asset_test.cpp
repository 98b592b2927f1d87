/*
 * Tests an asset that owns a collision outline and the objects that link to it and answer shape,
 * sprite and component questions from it. A test makes its models through the fixture's
 * controller, gives the asset an outline from a record or with setBox, and links objects directly
 * or through a connections dictionary. The expectations then compare the object's answers with
 * those of the asset. Later tests send both through writing, reading and cloning, where values and
 * links travel in separate dictionaries.
 */
#include <gtest/gtest.h>

#include "model/attributes/KZPAttributeAsset.h"
#include "model/attributes/KZPAttributeShape.h"
#include "model/classes/KZModelObjectAsset.h"
#include "model/classes/KZModelObjectAssetPowerup.h"
#include "model/media/KZModelCircle.h"
#include "model/media/KZModelPolygon.h"
#include "tests/model/classes/AssetFixture.h"

using engine::Point;

namespace {

class AssetTest : public AssetFixture {
protected:
    // The name must match the factory that AssetFixture::SetUp registers. Each call makes another
    // asset, so tests can compare two of them.
    KZModelAsset* asset() { return create<KZModelAsset>("TestAsset"); }
    // What a "KZModelObjectAsset" record becomes.
    KZModelObjectAsset* placed() { return create<KZModelObjectAsset>("KZModelObjectAsset"); }
    // Links with setAsset, without a connections pass. The object is new on each call, so several
    // can share one asset.
    KZModelObjectAsset* placedWith(KZModelAsset* linked) {
        KZModelObjectAsset* made = placed();
        made->setAsset(linked);
        return made;
    }

    // An outline read from a file: a polygon or circle with those points.
    static std::string outline(int shapeType, const std::vector<std::string>& points) {
        // For example, type 2 with {0,0} and {30,0} gives a "Collision Shape" dictionary holding
        // shapeType "2" and an array of two strings. The record's id is not part of it; read()
        // puts that in front.
        std::string list;
        for (const std::string& point : points) list += "<string>" + point + "</string>";
        return entry("Collision Shape",
                     key("shapeType", std::to_string(shapeType)) + "<key>points</key><array>" + list + "</array>");
    }
};

TEST_F(AssetTest, AFreshAssetHasAnEmptyPolygonThatMakesNoValidShape) {
    KZModelAsset* made = asset();
    EXPECT_EQ(attributeNames(made), (AttributeNames{"Name", "Collision Shape"}));
    KZModelPolygon* shape = made->getCollisionShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getClassName(), "KZModelPolygon");
    EXPECT_TRUE(shape->isEmpty());
    // The outline is the asset's own, not a registered model.
    EXPECT_EQ(controller->getModelById(shape->getId()), nullptr);
    // A fresh asset already reports type 1, the same number the polygon records below use, so the
    // type alone does not tell whether there is a usable outline.
    EXPECT_EQ(made->getCollisionShapeType(), 1);
    EXPECT_FALSE(made->hasValidCollisionShape(1, 1));
    EXPECT_EQ(made->getSpriteContainer(), nullptr);

    KZModelObjectAsset* linking = placedWith(made);
    EXPECT_EQ(linking->getCollisionShapeType(), 1);
    // Pointer equality: the object hands out the asset's outline itself, not a copy.
    EXPECT_EQ(linking->getCollisionShape(), shape);
    EXPECT_FALSE(linking->hasValidCollisionShape());
}

TEST_F(AssetTest, TheOutlineReadFromTheFileReachesEveryObjectThatLinksTheAsset) {
    const struct {
        std::string record;
        int type;
        bool valid;
    } cases[] = {
        {outline(2, {"{0,0}", "{30,0}"}), 2, true},
        {outline(1, {"{-20,-20}", "{20,-20}", "{20,20}", "{-20,20}"}), 1, true},
        // Fewer than three points make no polygon.
        {outline(1, {"{-20,-20}", "{20,-20}"}), 1, false},
        {outline(1, {}), 1, false},
    };
    for (const auto& c : cases) {
        // A new asset for each row keeps the outline of one case from deciding the result of the
        // next.
        KZModelAsset* made = asset();
        read(made, c.record);
        EXPECT_EQ(made->getCollisionShapeType(), c.type) << c.record;
        EXPECT_EQ(made->hasValidCollisionShape(1, 1), c.valid) << c.record;
        // Two objects on one asset show that linking a second one does not take the outline away
        // from the first.
        for (KZModelObjectAsset* linking : {placedWith(made), placedWith(made)}) {
            EXPECT_EQ(linking->getCollisionShapeType(), c.type) << c.record;
            EXPECT_EQ(linking->getCollisionShape(), made->getCollisionShape());
            EXPECT_EQ(linking->hasValidCollisionShape(), c.valid) << c.record;
        }
    }
}

TEST_F(AssetTest, TheShapeTestUsesTheObjectsScaleAtTimeZeroInStateZero) {
    // A box of 0.5 points is too small for a physics shape until scaled up.
    KZModelAsset* made = asset();
    made->getCollisionShape()->setBox({0.5f, 0.5f}, {0, 0});
    // These two asserts fix the bounds for the rest of the test: 0.5 points fail at scale 1, while
    // 0.5 * 20 = 10 points pass. If either failed, the expectations below would prove nothing.
    ASSERT_FALSE(made->hasValidCollisionShape(1, 1));
    ASSERT_TRUE(made->hasValidCollisionShape(20, 20));

    KZModelObjectAsset* scaledUp = placedWith(made);
    scaledUp->setScale({20, 20});
    EXPECT_TRUE(scaledUp->hasValidCollisionShape());

    // The state-0 curve's offset at time 0 counts...
    KZModelObjectAsset* animated = placedWith(made);
    // The arguments are offset, time and state. An offset of 19 on a scale of 1 gives 20, the
    // factor that passed above.
    animated->addScaleAnimationKey({19, 19}, 0, 0);
    EXPECT_TRUE(animated->hasValidCollisionShape());

    // ... later keys and other states do not.
    KZModelObjectAsset* later = placedWith(made);
    // The zero key holds the curve at no offset at time 0, so only the key at time 1 could make
    // the shape valid.
    later->addScaleAnimationKey({0, 0}, 0, 0);
    later->addScaleAnimationKey({19, 19}, 1, 0);
    EXPECT_FALSE(later->hasValidCollisionShape());
    KZModelObjectAsset* otherState = placedWith(made);
    otherState->addScaleAnimationKey({19, 19}, 0, 3);
    EXPECT_FALSE(otherState->hasValidCollisionShape());
}

TEST_F(AssetTest, WithoutAnAssetTheObjectGivesTheUnlinkedAnswers) {
    KZModelObjectAsset* made = placed();
    EXPECT_EQ(made->getAsset(), nullptr);
    EXPECT_EQ(made->getSpriteContainer(), nullptr);
    EXPECT_TRUE(made->getAssetComponents().empty());
    EXPECT_EQ(made->getCollisionShape(), nullptr);
    // Type 0 sets an object without an asset apart from one whose asset has an empty polygon,
    // which reports 1.
    EXPECT_EQ(made->getCollisionShapeType(), 0);
    EXPECT_FALSE(made->hasValidCollisionShape());
    EXPECT_EQ(made->getIdleSound(), nullptr);
    EXPECT_EQ(made->getSize(), engine::Size(100, 100));
}

TEST_F(AssetTest, TheObjectHandsOutACopyOfTheAssetsComponents) {
    KZModelAsset* made = asset();
    auto* first = create<TestComponent>("TestComponent");
    auto* second = create<TestComponent>("TestComponent");
    made->addComponent(first);
    made->addComponent(second);
    KZModelObjectAsset* linking = placedWith(made);
    std::vector<KZModelComponent*> components = linking->getAssetComponents();
    // The list holds the asset's own component pointers in the order they were added; the
    // components themselves are not duplicated.
    EXPECT_EQ(components, (std::vector<KZModelComponent*>{first, second}));
    // The object's own list stays empty: the components are the asset's.
    EXPECT_TRUE(linking->getComponents().empty());
}

TEST_F(AssetTest, TheAssetLinkIsWrittenAndReadInTheConnectionsPass) {
    KZModelAsset* made = asset();
    KZModelObjectAsset* linking = placedWith(made);
    engine::Dictionary* connections = linking->getConnectionsDictionary();
    const engine::Dictionary* entry = connections->dictionaryForKey("Asset");
    ASSERT_NE(entry, nullptr);
    // The link is stored as the asset's id in decimal text, so reading it back depends on the
    // controller finding a model under that id.
    EXPECT_EQ(entry->valueForKey("value"), std::to_string(made->getId()));
    // The attributes pass carries no link.
    EXPECT_EQ(linking->getDictionary()->dictionaryForKey("Asset"), nullptr);

    KZModelObjectAsset* reading = placed();
    reading->initConnectionsWithDictionary(parse(link("Asset", made->getId())));
    EXPECT_EQ(reading->getAsset(), made);
    // No entry keeps the link.
    reading->initConnectionsWithDictionary(parse(""));
    EXPECT_EQ(reading->getAsset(), made);
}

TEST_F(AssetTest, ALinkToAModelThatIsNotAnAssetReadsAsNoAsset) {
    KZModel* notAssets[] = {create<KZModelSound>(KZModelSound::kClassName), create<TestCompound>("TestCompound"),
                            create<KZModelObjectAsset>("KZModelObjectAsset")};
    for (KZModel* other : notAssets) {
        KZModelObjectAsset* reading = placed();
        // The capture has to exist before the read that logs, and a new one per model keeps an
        // earlier message from satisfying this check.
        engine::ScopedLogCapture log;
        reading->initConnectionsWithDictionary(parse(link("Asset", other->getId())));
        EXPECT_EQ(reading->getAsset(), nullptr) << other->getClassName();
        EXPECT_EQ(reading->getAssetAttribute()->getValue(), nullptr) << other->getClassName();
        EXPECT_TRUE(log.contains("[KZModelObjectAsset] - object type id mismatch")) << other->getClassName();
        // The rejected link leaves the attribute empty, so a later save writes no "Asset" entry
        // for it.
        EXPECT_EQ(reading->getConnectionsDictionary()->dictionaryForKey("Asset"), nullptr);
        EXPECT_EQ(reading->getSpriteContainer(), nullptr);
        EXPECT_FALSE(reading->hasValidCollisionShape());
    }
}

TEST_F(AssetTest, AnAssetRecordKeepsItsLinkThroughBothPasses) {
    KZModelAsset* made = asset();
    writeData("KZModelObjectAsset.0.attributes.xml", modelFile({record(7, "KZModelObjectAsset", key("zDepth", "4"))}));
    writeData("KZModelObjectAsset.0.connections.xml", modelFile({key("id", "7") + link("Asset", made->getId())}));
    // Pass 0 reads the attributes and creates model 7; pass 1 then finds that model by its id and
    // sets the link, so the order matters.
    ASSERT_EQ(controller->loadData(data.path() + "/data/KZModelObjectAsset.0.attributes.xml", 0), 0);
    ASSERT_EQ(controller->loadData(data.path() + "/data/KZModelObjectAsset.0.connections.xml", 1), 0);
    auto* loaded = dynamic_cast<KZModelObjectAsset*>(controller->getModelById(7));
    ASSERT_NE(loaded, nullptr);
    // The reported class name is "KZModelObject" although the record names KZModelObjectAsset,
    // which is why the cast above, not the name, proves the type.
    EXPECT_EQ(loaded->getClassName(), "KZModelObject");
    EXPECT_EQ(loaded->getZDepth(), 4);
    EXPECT_EQ(loaded->getAsset(), made);
}

TEST_F(AssetTest, EveryKeyOfTheBasesReadsBackAsWritten) {
    KZModelAsset* made = asset();
    // setEveryValue has no branch for shape attributes and only flips their visibility, so the
    // outline must be read in first for the round trip to cover real points.
    read(made, outline(2, {"{1,2}", "{31,2}"}));
    engine::Dictionary* written = expectRoundTrip(made, asset());
    EXPECT_NE(written->dictionaryForKey("Collision Shape"), nullptr);

    KZModelObjectAsset* linking = placedWith(asset());
    linking->setZDepth(3);
    expectRoundTrip(linking, placed());
}

TEST_F(AssetTest, ClonesKeepTheirKindAndTheLink) {
    KZModelAsset* made = asset();
    made->getCollisionShape()->setBox({40, 40}, {0, 0});
    auto* assetCopy = dynamic_cast<KZModelAsset*>(made->clone());
    ASSERT_NE(assetCopy, nullptr);
    EXPECT_EQ(assetCopy->getClassName(), "TestAsset");
    // The 40 by 40 box is valid at scale 1, so this shows that the outline's content was cloned,
    // and the next line that the copy has an outline of its own.
    EXPECT_TRUE(assetCopy->hasValidCollisionShape(1, 1));
    EXPECT_NE(assetCopy->getCollisionShape(), made->getCollisionShape());

    KZModelObjectAsset* sources[] = {placedWith(made), create<KZModelObjectAsset>("KZModelObjectAssetPowerup")};
    // placedWith makes only plain objects, so the powerup gets its link here.
    sources[1]->setAsset(made);
    for (KZModelObjectAsset* source : sources) {
        auto* copy = dynamic_cast<KZModelObjectAsset*>(source->clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(controller->getModelById(copy->getId()), copy);
        EXPECT_EQ(copy->getClassName(), source->getClassName());
        // Names alone would not be enough, since a plain placed object reports "KZModelObject";
        // typeid compares the actual classes.
        EXPECT_EQ(typeid(*copy), typeid(*source));
        // Cloning an object keeps the link to the same asset instead of cloning the asset along
        // with it.
        EXPECT_EQ(copy->getAsset(), made);
    }
}

TEST_F(AssetTest, APowerupWithoutAPowerupAssetHasNoAppearanceChance) {
    auto* made = create<KZModelObjectAssetPowerup>("KZModelObjectAssetPowerup");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getClassName(), "KZModelObjectAssetPowerup");
    EXPECT_EQ(made->getAppearanceChance(), 0);
    // A linked asset of another kind must give the same 0 as no link at all.
    made->setAsset(asset());
    EXPECT_EQ(made->getAppearanceChance(), 0);
}

}  // namespace
