/*
 * Checks the attributes that tie one model to others by id: sprite, asset, sound, animation and
 * particle emitters. The fixture loads models 1 to 6 as targets and model 10 as the holder of the
 * links, and connect() then sends model 10 through a second pass that carries link entries. Tests
 * read the links back through getValue() or getEmitters() and compare the connections dictionary
 * as text. The later cases remove targets and owners from the controller's registry, which
 * separates plain links (sprite, sound, asset) from models that are cloned on copy and go with
 * their owner (animation, emitters).
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/attributes/KZPAttributeAnimation.h"
#include "model/attributes/KZPAttributeAsset.h"
#include "model/attributes/KZPAttributeParticlesEmitters.h"
#include "model/attributes/KZPAttributeSound.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "tests/model/attributes/AttributeTestSupport.h"
#include "tests/model/media/MediaFixture.h"

namespace {

using attributetests::describe;
using attributetests::dictionaryWith;

// A model holding one attribute of each reference type.
class Linking : public KZModel {
public:
    // The order of these calls shows up in the written connections: entries come out as Sprite,
    // Asset, Sound, Animation, Emitters even when they were read in another order. Moving a line
    // changes the texts expected below.
    Linking() : KZModel("Linking", "") {
        sprite = addAttribute<KZPAttributeSprite>("Sprite");
        asset = addAttribute<KZPAttributeAsset>("Asset");
        sound = addAttribute<KZPAttributeSound>("Sound");
        animation = addAttribute<KZPAttributeAnimation>("Animation");
        emitters = addAttribute<KZPAttributeParticlesEmitters>("Emitters");
    }
    // The constructor has already made the five attributes when finishClone() receives the new
    // object.
    KZModel* clone() override { return finishClone(new Linking()); }
    // Keeps the notifications in arrival order and never clears them, so a test can look at back()
    // for the latest one.
    void attributeChanged(KZPAttribute* attribute) override { changed.push_back(attribute); }

    KZPAttributeSprite* sprite;
    KZPAttributeAsset* asset;
    KZPAttributeSound* sound;
    KZPAttributeAnimation* animation;
    KZPAttributeParticlesEmitters* emitters;
    std::vector<KZPAttribute*> changed;
};

// Stands in for the emitter class, so that records 4 and 5 can be built and emitters can be cloned
// under the class name the attribute accepts.
class Emitter : public KZModel {
public:
    Emitter() : KZModel(KZPAttributeParticlesEmitters::kEmitterClassName, "") {}
    KZModel* clone() override { return finishClone(new Emitter()); }
};

class ReferenceAttributesTest : public MediaFixture {
protected:
    // Both factories must be registered before load(), because the records name these two classes.
    // The base SetUp() runs first since the next lines already use the controller.
    void SetUp() override {
        MediaFixture::SetUp();
        controller->registerFactory("Linking", [] { return new Linking(); });
        controller->registerFactory(KZPAttributeParticlesEmitters::kEmitterClassName, [] { return new Emitter(); });
        // Models 1 to 6, one of each linked class; 10 holds the links.
        load({record(1, "KZModelSpriteContainer"), record(2, "KZModelSound"), record(3, "KZModelAnimation"),
              record(4, KZPAttributeParticlesEmitters::kEmitterClassName),
              record(5, KZPAttributeParticlesEmitters::kEmitterClassName), record(6, "TestObject"),
              record(10, "Linking")});
        // Fetched once. connect() passes model 10 in the second list of load() only, so this
        // pointer stays the model under test after each connections pass.
        linking = model<Linking>(10);
    }

    // The connections pass for model 10 with the attribute entries given.
    void connect(const std::string& entries) { load({}, {record(10, "Linking", entries)}); }
    // Builds one attribute entry, a dictionary with the id under "value". Fragments can be joined
    // with + because each one is a complete key and dictionary pair.
    static std::string link(const char* attribute, const char* id) {
        return std::string("<key>") + attribute + "</key><dict>" + entry("value", id) + "</dict>";
    }

    Linking* linking = nullptr;
};

TEST_F(ReferenceAttributesTest, FactoryMakesEveryReferenceType) {
    // The second argument picks the class: 2 sprite, 9 animation, 11 asset, 15 sound, 18 emitters.
    // A null result and an object of the wrong class both fail here, since dynamic_cast gives null
    // for either.
    EXPECT_NE(dynamic_cast<KZPAttributeSprite*>(KZPAttribute::createWithType(linking, 2, 0)), nullptr);
    EXPECT_NE(dynamic_cast<KZPAttributeAnimation*>(KZPAttribute::createWithType(linking, 9, 0)), nullptr);
    EXPECT_NE(dynamic_cast<KZPAttributeAsset*>(KZPAttribute::createWithType(linking, 11, 0)), nullptr);
    EXPECT_NE(dynamic_cast<KZPAttributeSound*>(KZPAttribute::createWithType(linking, 15, 0)), nullptr);
    EXPECT_NE(dynamic_cast<KZPAttributeParticlesEmitters*>(KZPAttribute::createWithType(linking, 18, 0)), nullptr);
}

TEST_F(ReferenceAttributesTest, LinksOfTheRightClassRoundTrip) {
    // The emitters are listed as 5 then 4, against id order, so that a sorted list would be
    // noticed both on reading and on writing.
    connect(link("Sprite", "1") + link("Asset", "6") + link("Sound", "2") + link("Animation", "3") +
            "<key>Emitters</key><dict>" + idList("emitters", {"5", "4"}) + "</dict>");
    EXPECT_EQ(linking->sprite->getValue(), model<KZModelSpriteContainer>(1));
    // Model 6 is a plain TestObject: the asset link takes it without asking for a particular
    // class.
    EXPECT_EQ(linking->asset->getValue(), model<KZModel>(6));
    EXPECT_EQ(linking->sound->getValue(), model<KZModelSound>(2));
    EXPECT_EQ(linking->animation->getValue(), model<KZModelAnimation>(3));
    ASSERT_EQ(linking->emitters->getEmitters().size(), 2u);
    EXPECT_EQ(linking->emitters->getEmitters()[0]->getId(), 5u);

    EXPECT_EQ(describe(linking->getConnectionsDictionary()),
              "id=10;Sprite={value=1};Asset={value=6};Sound={value=2};Animation={value=3};Emitters={emitters=[5,4]}");
}

TEST_F(ReferenceAttributesTest, AnIdOfAnotherClassOrOfNoModelReadsAsNoLink) {
    const struct {
        const char* what;
        std::string entries;
        std::function<bool(Linking*)> unlinked;
        const char* logged;  // null: nothing logged
    } cases[] = {
        {"sprite naming a sound", link("Sprite", "2"), [](Linking* l) { return !l->sprite->getValue(); },
         "[KZPAttributeSprite] - object type id mismatch"},
        {"sprite naming nothing", link("Sprite", "404"), [](Linking* l) { return !l->sprite->getValue(); },
         "[KZPAttributeSprite] - object type id mismatch"},
        {"sound naming a container", link("Sound", "1"), [](Linking* l) { return !l->sound->getValue(); },
         "[KZPAttributeSound] - object type id mismatch"},
        {"animation naming an object", link("Animation", "6"), [](Linking* l) { return !l->animation->getValue(); },
         "[KZPAttributeAnimation] - object type id mismatch"},
        {"asset naming nothing", link("Asset", "404"), [](Linking* l) { return !l->asset->getValue(); }, nullptr},
        {"emitters naming a sound and one twice",
         "<key>Emitters</key><dict>" + idList("emitters", {"2", "4", "4"}) + "</dict>",
         [](Linking* l) { return l->emitters->getEmitters().size() == 1; },
         "[KZPAttributeParticlesEmitters] - object type id mismatch"},
    };
    // The model is shared by the rows, so each round first sets four valid links. A null
    // afterwards therefore means that the bad id cleared the old link, not that nothing was ever
    // set. In the emitters row the list 2, 4, 4 shrinks to one entry: 2 is a sound and is refused,
    // and the second 4 is dropped as a duplicate.
    for (const auto& c : cases) {
        linking->sprite->setValue(model<KZModelSpriteContainer>(1));
        linking->sound->setValue(model<KZModelSound>(2));
        linking->animation->setValue(model<KZModelAnimation>(3));
        linking->asset->setValue(model<KZModel>(6));
        // Opened after the setters, so that only messages from the connections pass are judged.
        engine::ScopedLogCapture log;
        connect(c.entries);
        EXPECT_TRUE(c.unlinked(linking)) << c.what;
        // The asset row has no expected text: an unknown id gives a null asset without a mismatch
        // message, while the sprite attribute logs a mismatch for the unknown id 404 too.
        if (c.logged) EXPECT_TRUE(log.contains(c.logged)) << c.what;
        else EXPECT_FALSE(log.contains("mismatch")) << c.what;
    }
}

TEST_F(ReferenceAttributesTest, LinksReadNullOnceTheirTargetLeavesTheRegistry) {
    const struct {
        const char* what;
        unsigned target;
        // Returns the base type so that links to different classes can be compared with the model
        // from the registry.
        std::function<KZModel*(Linking*)> value;
    } cases[] = {
        {"sprite", 1, [](Linking* l) { return l->sprite->getValue(); }},
        {"sound", 2, [](Linking* l) { return l->sound->getValue(); }},
        {"asset", 6, [](Linking* l) { return l->asset->getValue(); }},
    };
    // One pass leaves the target to removedByTest() after its removal, the other releases it
    // before the link is read, so that the null must come without touching the target.
    for (bool destroyed : {false, true}) {
        // The first pass takes models 1, 2 and 6 out of the registry. They are loaded again so
        // that the ids resolve in the second.
        load({record(1, "KZModelSpriteContainer"), record(2, "KZModelSound"), record(6, "TestObject")});
        connect(link("Sprite", "1") + link("Sound", "2") + link("Asset", "6"));
        for (const auto& c : cases) {
            KZModel* target = controller->getModelById(c.target);
            ASSERT_EQ(c.value(linking), target) << c.what;
            target->remove();
            if (destroyed) target->release();
            else removedByTest(target);
            ASSERT_EQ(c.value(linking), nullptr) << c.what << (destroyed ? " destroyed" : " removed");
        }
        // A link that reads null writes no entry either, which leaves just the id of model 10.
        EXPECT_EQ(describe(linking->getConnectionsDictionary()), "id=10");
    }
}

TEST_F(ReferenceAttributesTest, TheSourceContainerReadsNullOnceItLeavesTheRegistry) {
    auto* container = model<KZModelSpriteContainer>(1);
    auto* frame = create<KZModelSprite>("KZModelSprite");
    container->addSprite(frame);
    // The animation attribute remembers which container its frame came from. That memory is a link
    // as well and has to read null once the container is gone.
    linking->animation->setSpriteContainer(container);
    ASSERT_EQ(linking->animation->getSpriteContainer(), container);
    removedByTest(frame);  // the container takes its sprites along
    container->remove();
    container->release();
    EXPECT_EQ(linking->animation->getSpriteContainer(), nullptr);
}

TEST_F(ReferenceAttributesTest, MissingOrEmptyValuesKeepTheLink) {
    linking->sprite->setValue(model<KZModelSpriteContainer>(1));
    // A blank value and an entry without a value both count as "nothing said". That differs from
    // an id that resolves to no model, such as 404 above, which clears the link.
    connect("<key>Sprite</key><dict>" + entry("value", "") + "</dict><key>Sound</key><dict/>");
    EXPECT_EQ(linking->sprite->getValue(), model<KZModelSpriteContainer>(1));
}

TEST_F(ReferenceAttributesTest, ContainersTakeTheEffectFlagOfTheirLastLink) {
    auto* container = model<KZModelSpriteContainer>(1);
    auto* other = create<Linking>("Linking");
    // The flag sits on the attribute and is handed to the container when the link is made, so it
    // has to be set before setValue().
    other->sprite->setEffect(true);
    other->sprite->setValue(container);
    EXPECT_TRUE(container->isEffect());
    // The sprite attribute of model 10 has its effect flag off. Linking it to the same container
    // overwrites the true left by the other model: the last link wins.
    connect(link("Sprite", "1"));
    EXPECT_FALSE(container->isEffect());
    EXPECT_EQ(other->changed.back(), other->sprite);

    other->sprite->setEffect(false);  // reaches the next link only
    container->setEffect(true);
    // Both attributes have the flag off here, yet the container keeps its true: copying a link
    // does not push the flag the way setValue() and the connections pass do.
    other->sprite->copyFrom(linking->sprite);
    EXPECT_TRUE(container->isEffect());
}

TEST_F(ReferenceAttributesTest, DisabledAttributesWriteNoLinks) {
    connect(link("Asset", "6"));
    // The link itself is valid; being disabled is enough to keep it out of the connections.
    linking->asset->setEnabled(false);
    EXPECT_EQ(describe(linking->getConnectionsDictionary()), "id=10");
}

TEST_F(ReferenceAttributesTest, IdsAboveTwoToTheThirtyOneRoundTrip) {
    auto* big = new KZModelSound();
    // 3000000000 does not fit a signed 32-bit integer, whose limit is 2147483647. The id is read
    // before addModel() so that the registry knows the model by it.
    engine::Dictionary* attributes = dictionaryWith({{"id", "3000000000"}});
    big->initWithDictionary(testsupport::viewOf(attributes));
    controller->addModel(big);
    // Both texts name one id, as 3000000000 - 4294967296 = -1294967296. Reading has to accept
    // either form.
    connect(link("Sound", "3000000000") + link("Asset", "-1294967296"));  // "%d" of the same id
    EXPECT_EQ(linking->sound->getValue(), big);
    EXPECT_EQ(linking->asset->getValue(), big);
    // The two classes write differently: the asset uses the signed form and the sound the unsigned
    // one. A reader that took one form only would lose links from the other.
    EXPECT_EQ(describe(linking->getConnectionsDictionary()), "id=10;Asset={value=-1294967296};Sound={value=3000000000}");
}

TEST_F(ReferenceAttributesTest, OneImageAnimation) {
    auto* container = model<KZModelSpriteContainer>(1);
    for (int i = 0; i < 12; ++i) container->addSprite(create<KZModelSprite>("KZModelSprite"));
    // Set while the attribute has no animation yet. The animation made by the next call takes the
    // flag over, as isLooped() shows below.
    linking->animation->setLooped(false);
    linking->animation->setSpriteContainer(container);
    KZModelAnimation* animation = linking->animation->getValue();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(controller->getModelById(animation->getId()), animation);
    EXPECT_FALSE(animation->isLooped());
    // Twelve sprites still make one frame: an image object whose "Image" attribute points at the
    // whole container. The duration of 0.4 equals 12 sprites times 1/30.
    ASSERT_EQ(animation->getFrameCount(), 1);
    KZModelObject* image = animation->getFrame(0);
    EXPECT_EQ(image->getClassName(), "KZModelObjectImage");
    EXPECT_EQ(dynamic_cast<KZPAttributeSprite*>(image->getAttributeByName("Image"))->getValue(), container);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    EXPECT_EQ(linking->animation->getSpriteContainer(), container);

    removedByTest(image);
    // A null container takes the frame out of the animation and out of the registry. The animation
    // object and its duration of 0.4 remain.
    linking->animation->setSpriteContainer(nullptr);
    EXPECT_EQ(animation->getFrameCount(), 0);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    EXPECT_EQ(linking->animation->getSpriteContainer(), nullptr);
    EXPECT_EQ(controller->getModelById(image->getId()), nullptr);
}

TEST_F(ReferenceAttributesTest, AfterLoadingTheSourceContainerIsUnknown) {
    // The animation does have a frame, but the source container is not worked out from it. Only
    // setSpriteContainer() makes it known.
    model<KZModelAnimation>(3)->addFrame(model<KZModelObject>(6));
    connect(link("Animation", "3"));
    EXPECT_EQ(linking->animation->getSpriteContainer(), nullptr);
}

TEST_F(ReferenceAttributesTest, CopiesCloneOwnedModelsAndRemovingTheOwnerRemovesThem) {
    connect(link("Sprite", "1") + link("Sound", "2") + link("Animation", "3") + "<key>Emitters</key><dict>" +
            idList("emitters", {"4"}) + "</dict>");
    model<KZModelAnimation>(3)->setLooped(false);
    auto* target = create<Linking>("Linking");
    KZModel* oldEmitter = model<KZModel>(5);
    // Gives the target an emitter of its own, to show that copying replaces the list and removes
    // model 5 instead of adding to it.
    target->emitters->addEmitter(oldEmitter);
    target->copyFrom(linking);
    removedByTest(oldEmitter);

    EXPECT_EQ(target->sprite->getValue(), linking->sprite->getValue());
    EXPECT_EQ(target->sound->getValue(), linking->sound->getValue());
    KZModelAnimation* animation = target->animation->getValue();
    ASSERT_NE(animation, nullptr);
    // Sprite and sound of the copy point at the same models as the source, while the animation and
    // the emitter are new models with ids of their own. The looped flag set on model 3 arrives
    // through the clone.
    EXPECT_NE(animation, linking->animation->getValue());
    EXPECT_FALSE(target->animation->isLooped());
    ASSERT_EQ(target->emitters->getEmitters().size(), 1u);
    KZModel* emitter = target->emitters->getEmitters()[0];
    EXPECT_NE(emitter->getId(), 4u);
    EXPECT_EQ(controller->getModelById(5), nullptr);  // the old emitter went first

    // These pointers are still used after the removal below. The casts give the braced list a
    // single element type, which the loop needs.
    for (KZModel* gone : {static_cast<KZModel*>(target), static_cast<KZModel*>(animation), emitter})
        removedByTest(gone);
    // Removing the owner also removes the cloned animation and emitter and empties the emitter
    // list.
    target->remove();
    EXPECT_EQ(controller->getModelById(animation->getId()), nullptr);
    EXPECT_EQ(controller->getModelById(emitter->getId()), nullptr);
    EXPECT_TRUE(target->emitters->getEmitters().empty());
    EXPECT_NE(controller->getModelById(1), nullptr);  // links are not owned
}

}  // namespace
