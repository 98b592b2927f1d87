/*
 * Checks how KZModelScreenScene keeps its world settings, object frame, key, components and
 * sections through loading, saving and cloning. Five older values, two deletion thresholds and
 * three speeds, can live in the scene's own attributes or in a linked component, and the getters
 * prefer the component. Loading takes two steps: initWithDictionary reads the scene's values, then
 * initConnectionsWithDictionary links children and components and makes a component for older
 * values that need one. The data version in the general settings picks the speed defaults, so
 * tests that depend on it create the settings before the scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/KZModelGeneralSettings.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeGroup.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelLevelSection.h"
#include "model/classes/KZModelObject.h"
#include "model/classes/KZModelScreenScene.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/attributes/AttributeTestSupport.h"
#include "tests/model/classes/ClassTestSupport.h"

using attributetests::describe;
using engine::Point;
using engine::Rect;
using namespace classtests;

namespace {

class ScreenSceneTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        useRealClasses();
    }

    // An empty key skips setKey, so the scene keeps the key its creation left it with.
    KZModelScreenScene* scene(const std::string& key = "") {
        auto* made = create<KZModelScreenScene>("KZModelScreenScene");
        if (!key.empty()) made->setKey(key);
        return made;
    }
    // A section belongs to a screen through the stored parent id, not through the screen's
    // children, so nothing is appended to the owner here.
    KZModelLevelSection* sectionOf(const KZModel* owner) {
        auto* made = create<KZModelLevelSection>("KZModelLevelSection");
        made->setParentScreenId(static_cast<int>(owner->getId()));
        return made;
    }
    // The class name decides what is made while the pointer type stays KZModelObject, which lets
    // the same helper supply KZModelObjectImage.
    KZModelObject* object(const char* className = "KZModelObject") { return create<KZModelObject>(className); }

    // Call this before scene(): the speed defaults are checked on a scene that has loaded nothing,
    // so the version has to be in place when the scene is made. The settings' own id is repeated
    // in the text so that loading keeps it.
    void useDataVersion(const std::string& version) {
        auto* settings = create<KZModelGeneralSettings>("KZModelGeneralSettings");
        settings->initWithDictionary(parse(key("id", std::to_string(settings->getId())) + key("_vzVersion", version)));
    }

    static float valueOf(const KZModel* model, const char* name) {
        return static_cast<KZPAttributeFloat*>(model->getAttributeByName(name))->getValue();
    }
    // Writes the scene's own attribute, whether or not a component currently overrides it. The
    // name must belong to an existing float attribute, because neither the lookup nor the cast is
    // checked.
    static void setValue(KZModel* model, const char* name, float value) {
        static_cast<KZPAttributeFloat*>(model->getAttributeByName(name))->setValue(value);
    }
    // Joins back threshold, sides threshold, minimum speed, maximum speed and speed increase, in
    // that order. They are read through the getters, so a linked component's values appear here
    // instead of the scene's own.
    static std::string thresholdsAndSpeeds(const KZModelScreenScene* made) {
        return number(made->getBackDeletionThreshold()) + " " + number(made->getSidesDeletionThreshold()) + " " +
               number(made->getGameSpeedMin()) + " " + number(made->getGameSpeedMax()) + " " +
               number(made->getSpeedIncrease());
    }
};

TEST_F(ScreenSceneTest, AFreshSceneHasTheWorldGroupAndTheFrameDefaults) {
    KZModelScreenScene* made = scene();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getClassName(), "KZModelScreenScene");
    EXPECT_EQ(made->getName(), "Untitled");
    EXPECT_EQ(describeAttributes(made),
              "Ad Interstitial=kNoAds disabled; Ad Banner=kNoAds disabled; Ad Interstitials Freq.=1 disabled; "
              "Ad Banner Freq.=1 disabled; Music=no sound disabled; Loop Music=yes disabled; "
              "Background Scene=kNoBackground hidden; World=group; Gravity=(0,-50); Time Warp=1; "
              "Game Speed Min=0 hidden; Game Speed Max=0 hidden; Speed Increase=0 hidden; Friction=0; "
              "Velocity Drag=1; Bounce=0; Score Multiplier=1; Game Direction=0; Camera Smooth=0.2; "
              "Back Deletion Threshold=300 hidden; Sides Deletion Threshold=550 hidden");
    auto* world = dynamic_cast<KZPAttributeGroup*>(made->getAttributeByName("World"));
    ASSERT_NE(world, nullptr);
    // Matches the thirteen entries that follow World in the text above, from Gravity to Sides
    // Deletion Threshold.
    EXPECT_EQ(world->getChildren()->count(), 13u);
    EXPECT_EQ(made->getObjectFrameRect(), Rect(0, 0, 1, 1));
    for (int edge = 0; edge < 4; ++edge) EXPECT_EQ(made->getObjectFrameEdgeState(edge), 0);
    EXPECT_EQ(made->getDeletionThresholdComponent(), nullptr);
    EXPECT_EQ(made->getForcedMovementComponent(), nullptr);
    EXPECT_EQ(made->getGravity(), Point(0, -50));
    EXPECT_EQ(made->getTimeWarp(), 1);
    EXPECT_EQ(made->getVelocityDrag(), 1);
    EXPECT_EQ(made->getScoreMultiplier(), 1);
    EXPECT_EQ(thresholdsAndSpeeds(made), "300 550 0 0 0");
}

TEST_F(ScreenSceneTest, DataOfMajorVersionOneDefaultsTheLegacySpeeds) {
    // Only the major number counts, so a two-part 1.7 behaves like 1.0.0. An empty version is
    // treated like 2.0.0 and gets zeros.
    const struct {
        const char* version;
        const char* speeds;
    } cases[] = {{"1.0.0", "Game Speed Min=3; Game Speed Max=10; Speed Increase=0.1"},
                 {"1.7", "Game Speed Min=3; Game Speed Max=10; Speed Increase=0.1"},
                 {"2.0.0", "Game Speed Min=0; Game Speed Max=0; Speed Increase=0"},
                 {"", "Game Speed Min=0; Game Speed Max=0; Speed Increase=0"}};
    for (const auto& c : cases) {
        // Clears the models of the previous case, so that its settings and their version do not
        // reach this one.
        controller->clean();
        useDataVersion(c.version);
        KZModelScreenScene* made = scene();
        std::string speeds;
        for (const char* name : {"Game Speed Min", "Game Speed Max", "Speed Increase"}) {
            auto* attribute = made->getAttributeByName(name);
            // These attributes are hidden by default, and the description would end in "hidden".
            // Showing them leaves just name and value to compare.
            attribute->show();
            if (!speeds.empty()) speeds += "; ";
            speeds += describeAttribute(attribute);
        }
        EXPECT_EQ(speeds, c.speeds) << c.version;
    }
}

TEST_F(ScreenSceneTest, TheFrameIsReadFromPresentEntriesOnly) {
    // Each entry is read on its own: the second case sets edges 0 and 3 and leaves 1 and 2 at 0.
    // An entry that is present but empty counts as absent, so the rectangle stays at 0, 0, 1, 1
    // instead of collapsing to zeros.
    const struct {
        std::string body;
        Rect rect;
        int edges[4];
    } cases[] = {
        {"", {0, 0, 1, 1}, {0, 0, 0, 0}},
        {key("objectFrameRect", "{{0.1,0.2},{0.5,0.6}}") + key("objectFrameEdgeState_0", "2") +
             key("objectFrameEdgeState_3", "-1"),
         {0.1f, 0.2f, 0.5f, 0.6f},
         {2, 0, 0, -1}},
        {key("objectFrameRect", "") + key("objectFrameEdgeState_1", ""), {0, 0, 1, 1}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        KZModelScreenScene* made = scene();
        made->initWithDictionary(parse(key("id", std::to_string(made->getId())) + c.body));
        EXPECT_EQ(made->getObjectFrameRect(), c.rect) << c.body;
        for (int edge = 0; edge < 4; ++edge) EXPECT_EQ(made->getObjectFrameEdgeState(edge), c.edges[edge]) << c.body;
    }
    KZModelScreenScene* made = scene();
    made->setObjectFrameEdgeState(2, 5);
    // Valid edges are 0 to 3. Outside that range the setter does nothing and the getter returns 0,
    // with 4 and -1 as the nearest misses. The 5 stored at edge 2 must survive these calls.
    for (int edge : {4, 7, -1}) {
        made->setObjectFrameEdgeState(edge, 9);
        EXPECT_EQ(made->getObjectFrameEdgeState(edge), 0) << edge;
    }
    EXPECT_EQ(made->getObjectFrameEdgeState(2), 5);
}

TEST_F(ScreenSceneTest, EveryKeyRoundTrips) {
    KZModelScreenScene* made = scene();
    // Every attribute gets a value other than its default, since defaults could be left out of the
    // saved dictionary. The rectangle is spelled with four decimals because the saved form is
    // compared as text.
    const std::string file = (
        key("id", std::to_string(made->getId())) + key("className", "KZModelScreenScene") + changedAttributes(made) +
        key("key", "World 1") + key("openFrames", "10") + key("idleFrames", "20") + key("closeFrames", "30") +
        key("loopIdleAnimation", "1") + key("objectFrameEdgeState_0", "1") + key("objectFrameEdgeState_1", "2") +
        key("objectFrameEdgeState_2", "3") + key("objectFrameEdgeState_3", "4") +
        key("objectFrameRect", "{{0.1000,0.2500},{0.5000,0.7500}}"));
    made->initWithDictionary(parse(file));
    EXPECT_EQ(describe(made->getDictionary()), describe(dictionaryOf(file)));
    // The changed values are the defaults plus an offset: gravity (0, -50) becomes (1.5, -52), and
    // the plain floats gain 2.5, as in 1 + 2.5 = 3.5 for the time warp and 0.2 + 2.5 = 2.7 for the
    // camera.
    EXPECT_EQ(made->getGravity(), Point(1.5f, -52));
    EXPECT_EQ(made->getTimeWarp(), 3.5f);
    EXPECT_EQ(made->getFriction(), 2.5f);
    EXPECT_EQ(made->getBounce(), 2.5f);
    EXPECT_EQ(made->getGameDirection(), 2.5f);
    EXPECT_EQ(made->getCameraSmooth(), 2.7f);

    // The connections of a scene with the default thresholds and speeds:
    // children and components by id, and nothing made.
    KZModelScreenScene* linked = scene();
    KZModelObject* child = object();
    auto* component = create<KZModelComponentDamage>("KZModelComponentDamage");
    const std::string links = key("id", std::to_string(linked->getId())) +
                              idList("components", {component->getId()}) + idList("children", {child->getId()});
    // The lists hold ids only, so the child and the component have to exist before this call for
    // the ids to resolve.
    linked->initConnectionsWithDictionary(parse(links));
    EXPECT_EQ(linked->getChildren(), std::vector<KZModelObject*>{child});
    EXPECT_EQ(linked->getComponents(), std::vector<KZModelComponent*>{component});
    EXPECT_EQ(describe(linked->getConnectionsDictionary()), describe(dictionaryOf(links)));
}

TEST_F(ScreenSceneTest, OlderScenesGetTheirThresholdsAndSpeedsAsComponents) {
    // A threshold other than 300 or 550 calls for a deletion threshold component, and a speed
    // other than 0 for a forced movement one. One differing value is enough, and a negative one
    // such as -4 counts. In version 1 data the defaults 3, 10 and 0.1 are themselves not 0, so
    // only explicit zeros avoid the component.
    const struct {
        const char* version;
        std::string body;
        bool threshold, forced;
        const char* values;
    } cases[] = {
        {"2.0.0", "", false, false, "300 550 0 0 0"},
        {"2.0.0", entry("Back Deletion Threshold", key("value", "250")), true, false, "250 550 0 0 0"},
        {"2.0.0", entry("Sides Deletion Threshold", key("value", "550.25")), true, false, "300 550.25 0 0 0"},
        {"2.0.0", entry("Speed Increase", key("value", "0.5")), false, true, "300 550 0 0 0.5"},
        {"2.0.0", entry("Game Speed Max", key("value", "-4")), false, true, "300 550 0 -4 0"},
        // The older defaults are stored nowhere and still make a component.
        {"1.2.0", "", false, true, "300 550 3 10 0.1"},
        {"1.2.0",
         entry("Game Speed Min", key("value", "0")) + entry("Game Speed Max", key("value", "0")) +
             entry("Speed Increase", key("value", "0")),
         false, false, "300 550 0 0 0"},
    };
    for (const auto& c : cases) {
        controller->clean();
        useDataVersion(c.version);
        KZModelScreenScene* made = scene();
        made->initWithDictionary(parse(key("id", std::to_string(made->getId())) + c.body));
        // The components are made in this second step, not while the values are read, because only
        // the connections tell whether the file already lists one of that kind. The empty children
        // list stands for a scene without links.
        made->initConnectionsWithDictionary(parse(key("id", std::to_string(made->getId())) + idList("children", {})));
        KZModelComponentDeletionThreshold* threshold = made->getDeletionThresholdComponent();
        KZModelComponentForcedMovement* forced = made->getForcedMovementComponent();
        EXPECT_EQ(threshold != nullptr, c.threshold) << c.version << " " << c.body;
        EXPECT_EQ(forced != nullptr, c.forced) << c.version << " " << c.body;
        // The totals hold with and without a component, so the move must carry over all values of
        // a group: 250 for the back threshold arrives together with the untouched 550.
        EXPECT_EQ(thresholdsAndSpeeds(made), c.values) << c.version << " " << c.body;
        EXPECT_EQ(made->getComponents().size(), (c.threshold ? 1u : 0u) + (c.forced ? 1u : 0u));
        // Registered, so that the scene saved again keeps them.
        for (KZModelComponent* component : made->getComponents()) {
            EXPECT_EQ(controller->getModelById(component->getId()), component);
            EXPECT_EQ(component->getOwner(), made);
        }
        // A scene without components may have no array at all, which counts as zero entries.
        const engine::Array* saved = made->getConnectionsDictionary()->arrayForKey("components");
        EXPECT_EQ(saved ? saved->count() : 0u, made->getComponents().size());
        // Whatever the file said, the legacy values stay hidden.
        for (const char* legacy : {"Game Speed Min", "Game Speed Max", "Speed Increase", "Back Deletion Threshold",
                                   "Sides Deletion Threshold"})
            EXPECT_FALSE(made->getAttributeByName(legacy)->isVisible()) << legacy;
    }
}

TEST_F(ScreenSceneTest, TheComponentsValuesWinOverTheScenesOwn) {
    KZModelScreenScene* made = scene();
    made->initWithDictionary(parse(key("id", std::to_string(made->getId())) +
                                   entry("Back Deletion Threshold", key("value", "250"))));
    made->initConnectionsWithDictionary(parse(idList("children", {})));
    ASSERT_NE(made->getDeletionThresholdComponent(), nullptr);
    // The component took over 250 when it was made. Writing 100 to the scene's attribute
    // afterwards must not show through the getter.
    setValue(made, "Back Deletion Threshold", 100);
    EXPECT_EQ(made->getBackDeletionThreshold(), 250);

    auto* forced = create<KZModelComponentForcedMovement>("KZModelComponentForcedMovement");
    // Only the minimum is set. The maximum of 10 and the increase of 0.1 read below are the
    // component's own defaults, while the scene's own values for them are 0, so a link replaces
    // all three speeds at once.
    forced->setForceMin(7);
    setValue(made, "Game Speed Min", 1);
    made->addComponent(forced);
    EXPECT_EQ(made->getForcedMovementComponent(), forced);
    EXPECT_EQ(made->getGameSpeedMin(), 7);
    EXPECT_EQ(made->getGameSpeedMax(), 10);
    EXPECT_FLOAT_EQ(made->getSpeedIncrease(), 0.1f);

    // Removing the component falls back to the scene's value.
    made->removeComponent(forced);
    EXPECT_EQ(made->getForcedMovementComponent(), nullptr);
    // The 1 written while the component was not yet linked was kept, not overwritten by the
    // component's 7.
    EXPECT_EQ(made->getGameSpeedMin(), 1);
    // A component moved to another compound leaves the link too.
    KZModelComponentDeletionThreshold* threshold = made->getDeletionThresholdComponent();
    create<TestCompound>("TestCompound")->addComponent(threshold);
    EXPECT_EQ(made->getDeletionThresholdComponent(), nullptr);
    // The 100 written earlier stayed in the scene's attribute behind the component's 250 and shows
    // again once the link is gone.
    EXPECT_EQ(made->getBackDeletionThreshold(), 100);
}

TEST_F(ScreenSceneTest, AComponentListedInTheFileIsLinkedAndNoneIsMade) {
    KZModelScreenScene* made = scene();
    auto* stored = create<KZModelComponentDeletionThreshold>("KZModelComponentDeletionThreshold");
    stored->setBackDeletionThreshold(400);
    auto* second = create<KZModelComponentDeletionThreshold>("KZModelComponentDeletionThreshold");
    // The 250 alone would call for a new component. The listed ones prevent that, and the linked
    // component's 400 wins over it.
    made->initWithDictionary(parse(key("id", std::to_string(made->getId())) +
                                   entry("Back Deletion Threshold", key("value", "250"))));
    made->initConnectionsWithDictionary(
        parse(idList("components", {stored->getId(), second->getId()}) + idList("children", {})));
    // The first of the kind is the link.
    EXPECT_EQ(made->getDeletionThresholdComponent(), stored);
    EXPECT_EQ(made->getComponents().size(), 2u);
    EXPECT_EQ(made->getBackDeletionThreshold(), 400);
    // The count is taken over the whole controller, so a third component made for the 250 would be
    // noticed even if it were not attached to the scene.
    EXPECT_EQ(controller->getModelsOfClass("KZModelComponentDeletionThreshold").size(), 2u);
}

TEST_F(ScreenSceneTest, UniqueKeysAndGetOrCreateLookAtScenesOnly) {
    KZModelScreenScene* first = scene("KZPScreenScene 1");
    scene("KZPScreenScene 3");
    // A plain screen holds number 2 while scenes hold 1 and 3. Only scene keys count, so the first
    // free number is 2: the gap is filled rather than continuing at 4.
    create<KZModelScreen>("KZModelScreen")->setKey("KZPScreenScene 2");
    EXPECT_EQ(KZModelScreenScene::makeUniqueKey(), "KZPScreenScene 2");
    EXPECT_EQ(KZModelScreenScene::getOrCreateWithKey("KZPScreenScene 1"), first);

    // The screen with this key must not be returned, so a new scene is made under the same key and
    // registered last in its class.
    KZModelScreenScene* made = KZModelScreenScene::getOrCreateWithKey("KZPScreenScene 2");
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(made->getKey(), "KZPScreenScene 2");
    EXPECT_EQ(made->getClassName(), "KZModelScreenScene");
    EXPECT_EQ(controller->getModelsOfClass("KZModelScreenScene").back(), made);
    // An empty key asks for a new scene with a generated key. Scenes now hold 1, 2 and 3, which
    // leaves 4.
    EXPECT_EQ(KZModelScreenScene::getOrCreateWithKey("")->getKey(), "KZPScreenScene 4");
}

TEST_F(ScreenSceneTest, ACopyHasANewKeyTheFrameAndItsOwnSections) {
    KZModelScreenScene* made = scene("World");
    // The key is repeated in the loaded text next to the frame entries, so the scene is still
    // called World when it is cloned.
    made->initWithDictionary(parse(key("id", std::to_string(made->getId())) + key("key", "World") +
                                   key("objectFrameRect", "{{0.2,0.3},{0.4,0.5}}") +
                                   key("objectFrameEdgeState_1", "2")));
    setValue(made, "Time Warp", 0.5f);
    auto* forced = create<KZModelComponentForcedMovement>("KZModelComponentForcedMovement");
    made->addComponent(forced);
    KZModelLevelSection* section = sectionOf(made);
    section->appendChild(object());
    KZModelLevelSection* disabled = sectionOf(made);
    disabled->setDisabled(true);

    auto* copy = dynamic_cast<KZModelScreenScene*>(made->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(controller->getModelById(copy->getId()), copy);
    // The copy does not inherit World but takes a generated key. No scene has a numbered key yet,
    // so it gets 1.
    EXPECT_EQ(copy->getKey(), "KZPScreenScene 1");
    EXPECT_EQ(copy->getObjectFrameRect(), Rect(0.2f, 0.3f, 0.4f, 0.5f));
    EXPECT_EQ(copy->getObjectFrameEdgeState(1), 2);
    EXPECT_EQ(copy->getTimeWarp(), 0.5f);
    ASSERT_NE(copy->getForcedMovementComponent(), nullptr);
    // The copy links a component of its own, so a later change to one scene's speeds does not
    // reach the other.
    EXPECT_NE(copy->getForcedMovementComponent(), forced);
    EXPECT_EQ(made->getForcedMovementComponent(), forced);

    // Copied sections are found through the parent id, so they must carry the id of the copy and
    // not that of the source scene.
    const std::vector<KZModelLevelSection*> copied =
        KZModelLevelSection::getSectionsOfScreen(static_cast<int>(copy->getId()));
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_NE(copied[0], section);
    EXPECT_EQ(copied[0]->getChildren().size(), 1u);
    // The copying goes down to the children of a section, which are new objects as well.
    EXPECT_NE(copied[0]->getChildren()[0], section->getChildren()[0]);
    // The source scene keeps its enabled section. The disabled one is missing although it has the
    // same parent id, so this lookup leaves disabled sections out.
    EXPECT_EQ(KZModelLevelSection::getSectionsOfScreen(static_cast<int>(made->getId())),
              std::vector<KZModelLevelSection*>{section});
}

TEST_F(ScreenSceneTest, ChildrenOfClassListTheEnabledSectionsFirst) {
    KZModelScreenScene* made = scene();
    KZModelObject* own = object();
    made->appendChild(own);
    made->appendChild(object("KZModelObjectImage"));
    KZModelLevelSection* first = sectionOf(made);
    KZModelLevelSection* off = sectionOf(made);
    KZModelLevelSection* second = sectionOf(made);
    KZModelLevelSection* otherScene = create<KZModelLevelSection>("KZModelLevelSection");
    // An id that differs from the scene's keeps this section out of the result, although its child
    // has the class asked for.
    otherScene->setParentScreenId(static_cast<int>(made->getId()) + 1000);
    KZModelObject* a = object();
    KZModelObject* b = object();
    KZModelObject* hidden = object();
    first->appendChild(a);
    first->appendChild(object("KZModelObjectImage"));
    off->appendChild(hidden);
    second->appendChild(b);
    otherScene->appendChild(object());
    off->setDisabled(true);
    // Children of the enabled sections come first, in the order the sections were made, and the
    // scene's own child last, although it was appended before them. The image objects are absent
    // because the class name has to match exactly.
    EXPECT_EQ(made->getChildrenOfClass("KZModelObject"), (std::vector<KZModel*>{a, b, own}));
    // One image comes from the first section and one from the scene itself.
    EXPECT_EQ(made->getChildrenOfClass("KZModelObjectImage").size(), 2u);
}

}  // namespace
