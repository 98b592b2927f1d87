/*
 * Exercises the model registry: factories create models by class name, and each registered model
 * can be reached by id and through an ordered list for its class. The tests follow a model through
 * creation, a change of id, removal and cleaning, and check who owns its reference at each point.
 * The registry owns it while the model is registered; after a refusal or a removal the caller must
 * release it. Further tests cover the rebuild callbacks tied to class names, emitters that are
 * registered along with a particle system, and the parsing of the data version.
 */
#include <gtest/gtest.h>

#include "platform/base/PropertyList.h"
#include "tests/model/ModelFixture.h"

namespace {

using RegistryTest = ModelFixture;

// Counts releases of the registry's reference.
class CountedModel : public KZModel {
public:
    explicit CountedModel(int* releases) : KZModel("CountedModel", ""), counter(releases) {}
    // Runs when the last reference goes, so the count rises once per destroyed model.
    ~CountedModel() override { ++*counter; }
    // Not owned. The int must outlive the model, which is why the test that uses it cleans the
    // registry while its local counter still exists.
    int* counter;
};

// Without a registered factory the result is null, and that includes the base class KZModel. A
// created model is registered at once, so lookups by id, by first of class and by class list agree
// on the same pointer.
TEST_F(RegistryTest, CreateModelNeedsAFactory) {
    EXPECT_EQ(controller->createModel("NoSuchClass"), nullptr);
    EXPECT_EQ(controller->createModel("KZModel"), nullptr);
    KZModel* model = controller->createModel("TestModel");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(controller->getModelById(model->getId()), model);
    EXPECT_EQ(controller->getFirstModelOfClass("TestModel"), model);
    EXPECT_EQ(controller->getModelsOfClass(engine::String::create("TestModel")), std::vector<KZModel*>{model});
    EXPECT_TRUE(controller->getModelsOfClass("Unknown").empty());
    EXPECT_EQ(controller->getFirstModelOfClass("Unknown"), nullptr);
}

// The list grows from {first} to {front, first} with index 0, then index 17 lies past the end and
// appends, as does leaving the index out. The added models are not released here, since a
// successful addModel hands their reference to the registry.
TEST_F(RegistryTest, AddModelInsertsAtAnIndexOrAppends) {
    KZModel* first = create<TestModel>("TestModel");
    KZModel* front = new TestModel();
    EXPECT_TRUE(controller->addModel(front, 0));
    KZModel* beyond = new TestModel();
    EXPECT_TRUE(controller->addModel(beyond, 17));
    KZModel* last = new TestModel();
    EXPECT_TRUE(controller->addModel(last));
    EXPECT_EQ(controller->getModelsOfClass("TestModel"), (std::vector<KZModel*>{front, first, beyond, last}));
    EXPECT_EQ(controller->indexOfModel(first), 1);
    EXPECT_EQ(controller->indexOfModel(nullptr), -1);
    EXPECT_FALSE(controller->addModel(nullptr));
}

// The twin reads the holder's id before it is added. The refusal leaves the class list untouched,
// and the reference stays with the caller, who has to release it.
TEST_F(RegistryTest, AnIdInUseIsRefused) {
    KZModel* holder = create<TestModel>("TestModel");
    auto* twin = new TestModel();
    twin->initWithDictionary(testsupport::viewOfText(
        "<plist><dict><key>id</key><string>" + std::to_string(holder->getId()) + "</string></dict></plist>"));
    EXPECT_FALSE(controller->addModel(twin));
    EXPECT_EQ(controller->getModelsOfClass("TestModel").size(), 1u);
    twin->release();
}

// Two models can carry the same id while only one owns the entry. If removal erased by id alone,
// removing a would make b unreachable by id although it is still in the class list.
TEST_F(RegistryTest, RemoveErasesTheIdEntryOnlyWhenItIsThatModel) {
    KZModel* a = create<TestModel>("TestModel");
    KZModel* b = create<TestModel>("TestModel");
    const unsigned idOfB = b->getId();
    // a takes b's id: b keeps the entry, a is no longer reachable by id.
    a->initWithDictionary(testsupport::viewOfText(
        "<plist><dict><key>id</key><string>" + std::to_string(idOfB) + "</string></dict></plist>"));
    EXPECT_EQ(controller->getModelById(idOfB), b);
    a->remove();
    EXPECT_EQ(controller->getModelById(idOfB), b);
    EXPECT_EQ(controller->getModelsOfClass("TestModel"), std::vector<KZModel*>{b});
    a->release();  // unregistered: the registry's reference is ours now

    // Removing a model that is not registered changes nothing.
    auto* stranger = new TestModel();
    controller->removeModel(stranger);
    controller->removeModel(nullptr);
    EXPECT_EQ(controller->getModelsOfClass("TestModel"), std::vector<KZModel*>{b});
    stranger->release();
}

// The answer follows registration, not the reference count: after remove the model is still alive
// but no longer held, so the test releases it.
TEST_F(RegistryTest, TheRegistryKnowsWhichModelsItHolds) {
    KZModel* listed = create<TestModel>("TestModel");
    auto* stranger = new TestModel();
    EXPECT_TRUE(KZModelController::isHeldByRegistry(listed));
    EXPECT_FALSE(KZModelController::isHeldByRegistry(stranger));
    EXPECT_FALSE(KZModelController::isHeldByRegistry(nullptr));
    listed->remove();
    EXPECT_FALSE(KZModelController::isHeldByRegistry(listed));
    listed->release();
    stranger->release();
}

#ifndef NDEBUG
TEST_F(RegistryTest, ReleasingAModelTheRegistryStillHoldsIsCaughtInDebugBuilds) {
    // The threadsafe style runs the death test in a freshly executed child process. The model is
    // created and released only there, so the registry of this process is not affected.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(controller->createModel("TestModel")->release(), "isHeldByRegistry");
}
#endif

TEST_F(RegistryTest, ChangeModelIdRekeysOnlyItsOwnEntry) {
    KZModel* model = create<TestModel>("TestModel");
    const unsigned old = model->getId();
    // Reading a new id while registered moves the entry: 4000 now leads to the model, the old id
    // leads nowhere, and the registry counts as modified.
    model->initWithDictionary(testsupport::viewOfText(
        "<plist><dict><key>id</key><string>4000</string></dict></plist>"));
    EXPECT_EQ(controller->getModelById(4000), model);
    EXPECT_EQ(controller->getModelById(old), nullptr);
    EXPECT_TRUE(controller->isModified());
    controller->changeModelId(model, 12345);  // not its old entry: nothing
    EXPECT_EQ(controller->getModelById(4000), model);
}

TEST_F(RegistryTest, CleanReleasesEveryModelOnceAndResetsTheCounter) {
    int releases = 0;
    controller->registerFactory("CountedModel", [&releases] { return new CountedModel(&releases); });
    for (int i = 0; i < 3; ++i) controller->createModel("CountedModel");
    // One that lost its id entry to another model is still released.
    KZModel* lost = controller->createModel("CountedModel");
    // The model gets a new id after registration, so the expected count of 4, three from the loop
    // plus this one, does not depend on the id each was created under.
    lost->initWithDictionary(testsupport::viewOfText(
        "<plist><dict><key>id</key><string>1</string></dict></plist>"));
    controller->clean();
    EXPECT_EQ(releases, 4);
    EXPECT_EQ(controller->getIdCounter(), 0u);
    EXPECT_FALSE(controller->isModified());
    EXPECT_TRUE(controller->getModelsOfClass("CountedModel").empty());
}

// The template argument is checked against the object's real type, and asking for a base class
// succeeds. An unknown id gives null silently, while a type mismatch gives null and logs a line
// headed by the name passed in.
TEST_F(RegistryTest, TypedLookupRefusesAModelOfAnotherClass) {
    KZModel* model = create<TestModel>("TestModel");
    KZModel* component = create<TestComponent>("TestComponent");
    engine::ScopedLogCapture log;
    EXPECT_EQ(controller->getModelById<TestModel>(model->getId()), model);
    EXPECT_EQ(controller->getModelById<KZModel>(component->getId()), component);
    EXPECT_EQ(controller->getModelById<TestModel>(999999), nullptr);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(controller->getModelById<KZModelComponent>(model->getId(), "KZPAttributeSprite"), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[KZPAttributeSprite] - object type id mismatch"});
}

TEST_F(RegistryTest, CacheRebuildsFollowTheClassesAndTheFlag) {
    std::vector<std::string> calls;
    const struct {
        KZModelCache cache;
        const char* name;
    } slots[] = {
        {KZModelCache::UiNodes, "ui"},
        {KZModelCache::LabelWorldLists, "labels"},
        {KZModelCache::UnlockerButtonLists, "unlockerButtons"},
        {KZModelCache::UnlockerCharacterLists, "unlockerCharacters"},
        {KZModelCache::PowerupButtonSelections, "powerupButtons"},
        {KZModelCache::PurchaseButtonSelections, "purchaseButtons"},
        {KZModelCache::CharacterUnlockLists, "characterUnlock"},
    };
    for (const auto& slot : slots) {
        const std::string name = slot.name;
        controller->setCacheRebuild(slot.cache, [&calls, name] { calls.push_back(name); });
    }
    // All four names produce plain TestModel objects, so the rebuilds must be chosen by class name
    // and not by C++ type.
    for (const char* name : {"KZNodeScene", "KZModelAssetCharacter", "KZModelAssetPowerup", "KZModelObjectLockButton"}) {
        const std::string className = name;
        controller->registerFactory(name, [className] { return new TestModel(className); });
    }

    KZModel* character = controller->createModel("KZModelAssetCharacter");
    EXPECT_EQ(calls, (std::vector<std::string>{"unlockerCharacters", "characterUnlock"}));
    calls.clear();
    character->remove();
    EXPECT_EQ(calls, (std::vector<std::string>{"unlockerCharacters", "characterUnlock"}));
    character->release();
    calls.clear();
    controller->createModel("KZModelAssetPowerup");
    controller->createModel("KZNodeScene");
    controller->createModel("KZModelObjectLockButton");
    controller->createModel("TestModel");
    // The power-up causes two rebuilds, the scene and the lock button one each, and TestModel
    // none. The order is that of the four calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"powerupButtons", "purchaseButtons", "labels", "unlockerButtons"}));

    // Off: nothing rebuilds; on with rebuild: all seven in order, once.
    calls.clear();
    controller->setCachesEnabled(false, true);
    EXPECT_FALSE(modelCachesEnabled);
    controller->createModel("KZNodeScene");
    EXPECT_TRUE(calls.empty());
    // Only the change from off to on rebuilds, which is why the same call made again a few lines
    // further on records nothing.
    controller->setCachesEnabled(true, true);
    EXPECT_TRUE(modelCachesEnabled);
    EXPECT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls.front(), "ui");
    EXPECT_EQ(calls.back(), "characterUnlock");
    calls.clear();
    controller->setCachesEnabled(true, true);
    EXPECT_TRUE(calls.empty());
    controller->setCachesEnabled(false, false);
    controller->clean();  // turns the caches back on without rebuilding
    EXPECT_TRUE(controller->areCachesEnabled());
    EXPECT_TRUE(calls.empty());

}

// The lister returns one unregistered emitter and one already in the registry. Creating the
// particle system registers the first and does not list the second twice, so the class holds two
// models.
TEST_F(RegistryTest, AParticleSystemBringsItsEmitters) {
    auto* emitter = new TestModel();
    KZModel* alreadyThere = create<TestModel>("TestModel");
    controller->setParticleEmittersLister([&](KZModel*) { return std::vector<KZModel*>{emitter, alreadyThere}; });
    controller->registerFactory("KZModelObjectAssetParticles",
                                [] { return new TestModel("KZModelObjectAssetParticles"); });
    controller->createModel("KZModelObjectAssetParticles");
    EXPECT_EQ(controller->getModelById(emitter->getId()), emitter);
    EXPECT_EQ(controller->getModelsOfClass("TestModel").size(), 2u);
}

TEST_F(RegistryTest, DataVersionReadsThreeNumbers) {
    // The -1 values show that all three outputs are written even when no version text is
    // available.
    int major = -1, minor = -1, patch = -1;
    getDataVersion(major, minor, patch);
    EXPECT_EQ(std::make_tuple(major, minor, patch), std::make_tuple(2, 0, 0));

    const struct {
        const char* text;
        int major, minor, patch;
    } cases[] = {
        {"1.2.3", 1, 2, 3}, {"1.5", 1, 5, 0},    {"", 2, 0, 0},      {"3", 3, 0, 0},
        {"1-7_9", 1, 7, 9}, {"x.1.1", 2, 0, 0},  {"4..2", 4, 0, 0},  {"99999999999.1", 2147483647, 1, 0},
    };
    // Any of '.', '-' and '_' separates the numbers, and missing ones become 0. Text that does not
    // start with a number gives the default 2.0.0. In "4..2" the gap ends the reading, so the 2 is
    // not used. A number too large for int stops at 2147483647, and reading goes on with the next
    // one.
    for (const auto& c : cases) {
        const std::string text = c.text;
        // The lambda keeps its own copy of the text because the source stays installed after this
        // iteration ends.
        setDataVersionSource([text] { return std::optional<std::string>(text); });
        getDataVersion(major, minor, patch);
        EXPECT_EQ(std::make_tuple(major, minor, patch), std::make_tuple(c.major, c.minor, c.patch)) << c.text;
    }
    setDataVersionSource([] { return std::optional<std::string>(); });
    getDataVersion(major, minor, patch);
    EXPECT_EQ(std::make_tuple(major, minor, patch), std::make_tuple(2, 0, 0));
}

}  // namespace
