/*
 * Runs a field built from hand-made level sections and checks what ends up on its game layer, in
 * its Box2D world and in the score and checkpoint records. A test first builds models with the
 * fixture's helpers, then calls startField(), which places sections up to the spawn edge, and then
 * steps frames or calls the scene directly. Swapped-in object makers turn the placed models into
 * SectionObject instances, which are found again through the id of their model. Makers, user
 * defaults, records and settings are shared state outside the scene, so the fixture puts the
 * makers back after each test and a test sets what it needs before the field starts.
 */
#include <gtest/gtest.h>

#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_revolute_joint.h>

#include <string>
#include <vector>

#include "game/KZPObjectAsset.h"
#include "game/KZPObjectFactory.h"
#include "model/KZModelLinker.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/classes/KZModelAsset.h"
#include "model/classes/KZModelLevelSection.h"
#include "model/classes/KZModelObjectAsset.h"
#include "model/media/KZModelPolygon.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/base/UserDefaults.h"
#include "progress/ScoreRecords.h"
#include "tests/game/FieldFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// What the field makes of a placed asset here: an object that collides, so
// that it has a body, and of the given type.
class SectionObject : public KZPObjectAsset {
public:
    SectionObject(KZModelObjectAsset* model, int type) : KZPObjectAsset(model) {
        collisionMode = 1;
        setType(type);
    }
};

// Holds the one asset that all placed models share, the temporary directory that stands in for the
// user's data, and the object makers that were registered before the test.
class FieldSectionsTest : public FieldFixture {
protected:
    void SetUp() override {
        // The base comes first because the lines below already use create(), and section() later
        // needs the scene.
        FieldFixture::SetUp();
        engine::UserDefaults::sharedUserDefaults().setDataDirectory(store.path());
        // setMaker() hands back the maker it replaces. The old one must be taken here, since
        // placedObjectsAre() drops what setMaker() returns, and calling it first would leave
        // TearDown() with nothing original to restore.
        savedPlaced = KZPObjectFactory::setMaker("KZModelObject", {});
        placedObjectsAre(kObjectTypeUnit);
        savedCharacter = KZPObjectFactory::setMaker("KZModelObjectAssetCharacter", [](KZModel* model) -> KZPObject* {
            return new SectionObject(static_cast<KZModelObjectAsset*>(model), kObjectTypeCharacter);
        });
        asset = create<KZModelAsset>("KZModelAssetObstacle");
        asset->getCollisionShape()->setBox(engine::Size(20, 20), engine::Point());
        // With a fixed seed, whatever is drawn from the engine's generator comes out the same on
        // each run.
        engine::randomSeed(3);
    }
    void TearDown() override {
        // The field goes down while the test's makers are still registered. They are registered
        // for the whole process, so without the two calls below later tests would go on getting
        // SectionObject instances.
        FieldFixture::TearDown();
        KZPObjectFactory::setMaker("KZModelObject", std::move(savedPlaced));
        KZPObjectFactory::setMaker("KZModelObjectAssetCharacter", std::move(savedCharacter));
        engine::UserDefaults::sharedUserDefaults().setDataDirectory("");
    }

    // A section may be placed from distance start up to end; an end of -1 leaves the range open.
    // Width is what placing it adds to the placed distance, so 0 adds nothing. The parent screen
    // id ties the section to the fixture's scene, and initial marks the one that opens the run.
    KZModelLevelSection* section(float start, float end, float width, bool initial = false) {
        auto* made = create<KZModelLevelSection>("KZModelLevelSection");
        made->setParentScreenId(static_cast<int>(scene->getId()));
        made->setStartDistance(start);
        made->setEndDistance(end);
        made->setWidth(width);
        made->setInitSection(initial);
        return made;
    }
    // The position counts from the section's own beginning: {10, 20} in a section placed at 1000
    // gives an object at (1010, 20). The class name picks the maker, which is how a test asks for
    // a character instead of a plain object.
    KZModelObjectAsset* placedIn(KZModelLevelSection* holder, const engine::Point& position,
                                 const char* className = "KZModelObjectAsset") {
        auto* model = create<KZModelObjectAsset>(className);
        model->setAsset(asset);
        model->setPosition(position);
        holder->appendChild(model);
        return model;
    }
    // Placed assets make objects of that type from here on.
    static void placedObjectsAre(int type) {
        // The type is captured by value because the maker outlives this call. It is read when an
        // object is made, not when its model is, so models placed earlier are affected too as long
        // as this runs before startField(). The cast relies on placed models coming from
        // placedIn().
        KZPObjectFactory::setMaker("KZModelObject", [type](KZModel* model) -> KZPObject* {
            return new SectionObject(static_cast<KZModelObjectAsset*>(model), type);
        });
    }
    // The linker hangs on the section, next to the two models it names, so the joint is made when
    // that section's objects are.
    KZModelLinker* link(KZModelLevelSection* holder, KZModel* a, KZModel* b) {
        auto* linker = create<KZModelLinker>("KZModelLinker");
        linker->setObjectA(a);
        linker->setObjectB(b);
        holder->appendChildLinker(linker);
        return linker;
    }
    // The field's objects of the model.
    std::vector<KZPObject*> objectsOf(const KZModel* model) const {
        std::vector<KZPObject*> found;
        for (engine::Node* child : field()->getGameLayer()->getChildren())
            if (child->getTag() == static_cast<int>(model->getId()))
                if (auto* object = dynamic_cast<KZPObject*>(child)) found.push_back(object);
        return found;
    }
    // Counts every child of the game layer, not only objects of placed models, so tests with
    // sections compare it with a count taken earlier.
    static unsigned objectCount() { return field()->getGameLayer()->getChildrenCount(); }

    testsupport::TempDir store;
    KZModelAsset* asset = nullptr;
    KZPObjectFactory::Maker savedPlaced;
    KZPObjectFactory::Maker savedCharacter;
};

TEST_F(FieldSectionsTest, ASceneWithoutSectionsCreatesNothingAndNeverPlacesOne) {
    // Capturing begins before startField(), so a section placed during the start itself would show
    // up as well.
    engine::ScopedLogCapture log;
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    runFrames(30);
    EXPECT_EQ(objectCount(), 0u);
    EXPECT_FLOAT_EQ(made->getPlacedDistance(), 0);
    EXPECT_TRUE(made->getCreationQueue().empty());
    EXPECT_FALSE(log.contains("add level section"));
}

TEST_F(FieldSectionsTest, TheFirstSectionStartsTheRunAndTheSpawnEdgePlacesTheNext) {
    // The first section covers 0 to 1000, short of the spawn edge at 1400, so the next one goes in
    // at 1000 and brings the placed distance to 1000 + 600 = 1600. That is past the edge, and
    // placing stops.
    KZModelLevelSection* start = section(0, -1, 1000, true);
    KZModelObjectAsset* first = placedIn(start, {100, 50});
    KZModelLevelSection* next = section(0, -1, 600);
    KZModelObjectAsset* second = placedIn(next, {10, 20});
    engine::ScopedLogCapture log;
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(navigator()->getSectionId(), static_cast<int>(start->getId()));
    // The spawn edge (1400) lies beyond the first section's end at once.
    EXPECT_FLOAT_EQ(made->getPlacedDistance(), 1600);
    EXPECT_TRUE(log.contains("add level section: " + std::to_string(start->getId())));
    EXPECT_TRUE(log.contains("add level section: " + std::to_string(next->getId())));
    runFrames(2);
    ASSERT_EQ(objectsOf(first).size(), 1u);
    EXPECT_EQ(objectsOf(first)[0]->getPosition(), engine::Point(100, 50));
    ASSERT_EQ(objectsOf(second).size(), 1u);
    EXPECT_EQ(objectsOf(second)[0]->getPosition(), engine::Point(1010, 20)) << "shifted by its placed distance";
    EXPECT_FLOAT_EQ(next->placedDistance, 1000);
}

TEST_F(FieldSectionsTest, ASectionOfWidthZeroLeavesThePlacedDistanceSoTheNextStepPlacesAnother) {
    section(0, -1, 100, true);
    // The placed distance stays at 100, below the spawn edge, however often this section is
    // placed. Each step places one section at most, which is what keeps a width of zero from
    // looping forever inside a single step.
    KZModelLevelSection* flat = section(0, -1, 0);
    for (int i = 0; i < 30; ++i) placedIn(flat, {float(i), 0});
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    // Capturing starts only after startField(), so the count below covers just the three frames:
    // one placement each.
    engine::ScopedLogCapture log;
    runFrames(3);
    int placements = 0;
    for (const std::string& line : log.lines()) placements += line == "add level section: " + std::to_string(flat->getId());
    EXPECT_EQ(placements, 3);
    EXPECT_FLOAT_EQ(made->getPlacedDistance(), 100);
}

TEST_F(FieldSectionsTest, TwentyObjectsAFrameWithTheQueuedSectionsServedInTurn) {
    // At 5000 wide this section reaches far past the spawn edge, so the field places nothing more
    // by itself and the queue holds only what the test adds. Many tests below use the same width
    // for that reason.
    section(0, -1, 5000, true);
    KZModelLevelSection* big = section(0, -1, 100);
    for (int i = 0; i < 45; ++i) placedIn(big, {float(i), 0});
    KZModelLevelSection* small = section(0, -1, 100);
    for (int i = 0; i < 3; ++i) placedIn(small, {float(i), 100});
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    const unsigned before = objectCount();
    made->addLevelSection(big, 0);
    made->addLevelSection(small, 0);
    // A call serves one queued section, makes at most 20 of its objects and returns whether that
    // section is finished, not whether the queue is empty. An unfinished section goes behind the
    // others: 20 of big, then all 3 of small (23), 20 more of big (43), then its last 5 (48).
    EXPECT_FALSE(made->processCreationQueue());
    EXPECT_EQ(objectCount(), before + 20);
    EXPECT_TRUE(made->processCreationQueue());
    EXPECT_EQ(objectCount(), before + 23);
    EXPECT_FALSE(made->processCreationQueue());
    EXPECT_EQ(objectCount(), before + 43);
    EXPECT_TRUE(made->processCreationQueue());
    EXPECT_EQ(objectCount(), before + 45 + 3);
    EXPECT_TRUE(made->getCreationQueue().empty());
}

TEST_F(FieldSectionsTest, CharactersOfAnotherSectionAreDroppedWhenTheSectionCounts) {
    KZModelLevelSection* start = section(0, -1, 5000, true);
    KZModelLevelSection* later = section(0, -1, 100);
    KZModelObjectAsset* character = placedIn(later, {0, 0}, "KZModelObjectAssetCharacter");
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    // With the last argument true, the section id passed in decides, not the section that holds
    // the model: the id of later gives null, while the id of the starting section makes the same
    // character. With false the id does not matter.
    EXPECT_EQ(made->createObjectAt(character, static_cast<int>(later->getId()), {}, true), nullptr);
    KZPObject* placed = made->createObjectAt(character, static_cast<int>(start->getId()), {5, 0}, true);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getPosition(), engine::Point(5, 0));
    EXPECT_NE(made->createObjectAt(character, static_cast<int>(later->getId()), {}, false), nullptr);
}

TEST_F(FieldSectionsTest, LinkedObjectsOfASectionAreJoined) {
    KZModelLevelSection* start = section(0, -1, 5000, true);
    KZModelObjectAsset* a = placedIn(start, {100, 100});
    KZModelObjectAsset* b = placedIn(start, {140, 100});
    KZModelLinker* linker = link(start, a, b);
    // The linker's speed arrives at the joint with its sign turned, so 2 becomes a motor speed of
    // -2 below.
    static_cast<KZPAttributeFloat*>(linker->getAttributeByName("Speed"))->setValue(2);
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    b2World* world = made->getWorld()->getWorld();
    ASSERT_EQ(world->GetJointCount(), 1);
    // Box2D lists joints by their base type. The cast holds only because the linker makes a
    // revolute joint, and the count asserted above makes sure the list is not empty.
    auto* joint = static_cast<b2RevoluteJoint*>(world->GetJointList());
    EXPECT_EQ(joint->GetBodyA(), objectsOf(a)[0]->getBody());
    EXPECT_FLOAT_EQ(joint->GetMotorSpeed(), -2);
    EXPECT_TRUE(made->getInputController()->getMotors().empty()) << "its own speed turns it";
    // A reset takes the objects and their joint away and makes them anew.
    made->resetField();
    // The world pointer was taken before the reset, so this also relies on the b2World itself
    // living on. A count of 2 would mean that the old joint had stayed.
    EXPECT_EQ(world->GetJointCount(), 1);
}

TEST_F(FieldSectionsTest, APlayerDrivenMotorGoesToTheControllerAndLeavesWithItsObjects) {
    KZModelLevelSection* start = section(0, -1, 5000, true);
    KZModelObjectAsset* b = placedIn(start, {140, 100});
    KZModelLinker* linker = link(start, placedIn(start, {100, 100}), b);
    static_cast<KZPAttributeBoolean*>(linker->getAttributeByName("Button Activated"))->setValue(true);
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->getInputController()->getMotors().size(), 1u);
    EXPECT_EQ(made->getInputController()->getMotors()[0].linker.get(), linker);
    // Removing one end is enough. The state only marks the object; the next frame takes it away,
    // and Box2D destroys a joint together with either of its bodies. The controller's entry has to
    // go in the same frame, or it would refer to a motor that no longer exists.
    objectsOf(b).at(0)->setState(kObjectStateRemoved);
    runFrames(1);
    EXPECT_TRUE(made->getInputController()->getMotors().empty());
    EXPECT_EQ(made->getWorld()->getWorld()->GetJointCount(), 0);
}

}  // namespace

namespace {

TEST_F(FieldSectionsTest, ObjectsBehindTheBackEdgeLeaveUnlessTheEdgeIsOff) {
    KZModelLevelSection* start = section(0, -1, 5000, true);
    KZModelObjectAsset* behind = placedIn(start, {-2000, 300});
    KZModelObjectAsset* below = placedIn(start, {300, -3000});
    KZModelObjectAsset* inside = placedIn(start, {300, 300});
    // A threshold of -1 switches its edge off. The object at x = -2000 is far beyond a back
    // threshold of 300 and the one at y = -3000 far beyond a side threshold of 550, so each case
    // shows which edge took which object.
    struct Case {
        const char* what;
        float back, sides;
        bool behindStays, belowStays;
    };
    const Case cases[] = {
        {"both edges on", 300, 550, false, false},
        {"back edge off", -1, 550, true, false},
        {"side edges off", 300, -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        static_cast<KZPAttributeFloat*>(scene->getAttributeByName("Back Deletion Threshold"))->setValue(c.back);
        static_cast<KZPAttributeFloat*>(scene->getAttributeByName("Sides Deletion Threshold"))->setValue(c.sides);
        // The shared world settings are dropped so that the next field picks up the thresholds
        // just written to the scene's attributes and not those of the case before.
        KZPWorldSettings::purgeSharedWorldSettings();
        KZPScreenScene* made = startField();
        ASSERT_NE(made, nullptr);
        runFrames(2);
        EXPECT_EQ(objectsOf(behind).size(), c.behindStays ? 1u : 0u);
        EXPECT_EQ(objectsOf(below).size(), c.belowStays ? 1u : 0u);
        EXPECT_EQ(objectsOf(inside).size(), 1u);
    }
}

TEST_F(FieldSectionsTest, AResetClearsTheRunAndEndsWithOneFullUpdate) {
    KZModelLevelSection* start = section(0, -1, 5000, true);
    KZModelObjectAsset* model = placedIn(start, {300, 300});
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    runFrames(5);
    KZPObject* old = objectsOf(model).at(0);
    // The reset takes the object off the layer, which could free it. This reference keeps it alive
    // for the checks of its state and parent, and the release() after them balances it.
    old->retain();
    KZPScoreRecord& world = currentWorldScoreRecord();
    world.coins.current = 9;
    world.points.current = 15;
    // The snapshot now holds 9 coins and 15 points. The reset treats them differently: points fall
    // from 40 back to 15, while coins go to 0 in the snapshot as well.
    world.saveCheckpoint();
    world.points.current = 40;
    made->setMagnet(true);
    settings()->setGameSpeed(settings()->getGameSpeedMax());
    made->getGameLayer()->setPosition(engine::Point(-500, 0));
    // Paused on purpose: the reset has to lift the pause, and its closing update must still step
    // the world, as the probe's movement shows.
    made->setPaused(true);
    // A body of the world's own, outside the field's objects, counts the
    // world steps.
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    // Moving only along x keeps gravity out of the measurement. No step would leave the probe at
    // 0, and two steps would carry it twice the expected distance.
    definition.linearVelocity.Set(60, 0);
    b2Body* probe = made->getWorld()->createBody(definition);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    probe->CreateFixture(&box, 1.0f);

    made->resetField();
    EXPECT_EQ(old->getState(), kObjectStateRemoved);
    EXPECT_EQ(old->getParent(), nullptr);
    old->release();
    ASSERT_EQ(objectsOf(model).size(), 1u) << "made anew";
    EXPECT_EQ(world.coins.current, 0);
    EXPECT_EQ(world.coins.snapshot->current, 0);
    EXPECT_EQ(world.points.current, 15) << "back to the snapshot";
    EXPECT_FALSE(made->isMagnet());
    EXPECT_FALSE(made->isPaused());
    EXPECT_FLOAT_EQ(settings()->getGameSpeed(), settings()->getGameSpeedMin());
    EXPECT_FLOAT_EQ(made->getGameLayer()->getFollowFactor(), 0.2f);
    EXPECT_FLOAT_EQ(made->getPlacedDistance(), 5000);
    // One world step at the time scale: 60 m/s for 1/60 s.
    EXPECT_NEAR(probe->GetPosition().x, 1.0f * settings()->getSimulationTimeScale(), 1e-4);
}

TEST_F(FieldSectionsTest, RepeatedResetsRegisterNothing) {
    KZModelLevelSection* start = section(0, -1, 5000, true);
    for (int i = 0; i < 5; ++i) placedIn(start, {float(i * 30), 300});
    placedIn(start, {0, 0}, "KZModelObjectAssetCharacter");
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    // Model ids are handed out one after another, so this throwaway section reads the counter. If
    // the five resets register no model, the next one created gets exactly this id plus 1.
    const unsigned before = create<KZModelLevelSection>("KZModelLevelSection")->getId();
    for (int i = 0; i < 5; ++i) {
        made->resetField();
        runFrames(1);
    }
    EXPECT_EQ(create<KZModelLevelSection>("KZModelLevelSection")->getId(), before + 1);
}

}  // namespace

namespace {

TEST_F(FieldSectionsTest, ACheckpointRebuildsTheSectionsAroundItAndMovesTheCameraThere) {
    section(0, -1, 1000, true);
    // It is laid backwards from the checkpoint's section: that begins at 3000, so a width of 800
    // puts this one at 3000 - 800 = 2200.
    KZModelLevelSection* middle = section(0, 3000, 800);  // nothing valid after the checkpoint
    KZModelLevelSection* marked = section(0, -1, 500);
    marked->setMuted(true);  // placed only by its checkpoint
    KZModelObjectAsset* marker = placedIn(marked, {50, 60});
    KZPCheckpointRecord& record = checkpointRecordForWorld("Field");
    // The record has to be complete before startField(), which reads it. The marker's place agrees
    // with it: section distance 3000 plus 50 within the section gives 3050, and the section's
    // width of 500 takes the placed distance to 3500. The camera position is that of the game
    // layer, which moves left as the run goes right, hence -3000.
    record.position = engine::Point(3050, 60);
    record.cameraPosition = engine::Point(-3000, 0);
    record.sectionDistance = 3000;
    record.levelSectionId = static_cast<int>(marked->getId());
    engine::ScopedLogCapture log;
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(log.contains("Restore Camera Positon: -3000.000000 0.000000"));
    EXPECT_TRUE(log.contains("add level section: " + std::to_string(middle->getId())));
    EXPECT_FLOAT_EQ(middle->placedDistance, 2200) << "ends where the checkpoint's section begins";
    EXPECT_FLOAT_EQ(marked->placedDistance, 3000);
    ASSERT_EQ(objectsOf(marker).size(), 1u);
    EXPECT_EQ(objectsOf(marker)[0]->getPosition(), engine::Point(3050, 60));
    EXPECT_FLOAT_EQ(made->getPlacedDistance(), 3500);
}

TEST_F(FieldSectionsTest, ARecordAtTheOriginIsNoCheckpoint) {
    section(0, -1, 1000, true);
    KZPCheckpointRecord& record = checkpointRecordForWorld("Field");
    // Camera and section distance are filled in while the position stays at the origin, so the
    // test shows that the position alone decides whether there is a checkpoint to restore.
    record.cameraPosition = engine::Point(-3000, 0);
    record.sectionDistance = 3000;
    engine::ScopedLogCapture log;
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(log.contains("Restore Camera Positon"));
    EXPECT_GT(made->getGameLayer()->getPositionX(), -100);
}

TEST_F(FieldSectionsTest, SetCheckpointWritesTheWorldsRecordSnapshotsTheScoresAndSaves) {
    section(0, -1, 1000, true);
    KZModelLevelSection* later = section(0, -1, 500);
    KZPSettingsController::sharedSettingsController()->load();  // as the player does before any field
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    // Set by hand so that the 1800 in the record can only have come from the section's own
    // placedDistance and not from the checkpoint's position of 1900.
    later->placedDistance = 1800;
    currentWorldScoreRecord().points.current = 12;
    scoreRecords[""].points.current = 30;
    made->setCheckpoint(engine::Point(1900, 40), static_cast<int>(later->getId()));
    const KZPCheckpointRecord& record = checkpointRecordForWorld("Field");
    EXPECT_EQ(record.position, engine::Point(1900, 40));
    EXPECT_EQ(record.levelSectionId, static_cast<int>(later->getId()));
    EXPECT_FLOAT_EQ(record.sectionDistance, 1800);
    EXPECT_FLOAT_EQ(record.cameraPosition.x, -1900) << "no characters: they start at the origin";
    EXPECT_EQ(currentWorldScoreRecord().points.snapshot->current, 12);
    EXPECT_EQ(scoreRecords[""].points.snapshot->current, 30);
    // Read again from the store, the record is there.
    checkpointRecords.clear();
    // The loaded controller is dropped along with the records in memory, so what the last check
    // finds must have come from the store. The reference taken above is not used after the clear;
    // the record is looked up again.
    KZPSettingsController::purgeSharedSettingsController();
    KZPSettingsController::sharedSettingsController()->load();
    EXPECT_EQ(checkpointRecordForWorld("Field").position, engine::Point(1900, 40));
}

TEST_F(FieldSectionsTest, RestartsClearTheCheckpointAndTreatTheWholeRunByWhereTheyCameFrom) {
    section(0, -1, 1000, true);
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    struct Case {
        const char* what;
        bool fromUi;
        int runPoints;
    };
    // The run had 30 points at its checkpoint, the world 12 of them.
    const Case cases[] = {{"a UI screen's restart", true, 18}, {"the field's restart button", false, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KZPScoreRecord& world = currentWorldScoreRecord();
        KZPScoreRecord& run = scoreRecords[""];
        // One field serves both cases, so scores, snapshots and checkpoint are set again each
        // time. The snapshots must be taken between the two pairs of values, or there would be no
        // difference between checkpoint and current points to see.
        world.points.current = 12;
        run.points.current = 30;
        world.saveCheckpoint();
        run.saveCheckpoint();
        world.points.current = 20;
        run.points.current = 38;
        checkpointRecordForWorld("Field").position = engine::Point(10, 10);
        if (c.fromUi)
            made->restart(false);
        else
            made->restartFromButton(nullptr);
        EXPECT_EQ(checkpointRecordForWorld("Field").position, engine::Point());
        EXPECT_EQ(checkpointRecordForWorld("Field").levelSectionId, -1);
        EXPECT_EQ(world.points.current, 0);
        EXPECT_EQ(run.points.current, c.runPoints);
    }
}

TEST_F(FieldSectionsTest, TheCheckpointSearchGivesUpWithoutACheckpointAhead) {
    KZModelLevelSection* start = section(0, -1, 1000, true);
    // A section of width zero adds no distance, so the search cannot count on the placed distance
    // growing until it ends. It has to stop by itself and log the warning.
    KZModelLevelSection* plain = section(0, -1, 0);
    placedIn(plain, {0, 0});
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    engine::ScopedLogCapture log;
    made->activateCheckpointPowerup();
    EXPECT_TRUE(log.contains("Warning: checkpoint powerup NOT found"));
    (void)start;
}

}  // namespace

namespace {

TEST_F(FieldSectionsTest, AResetDropsWhatTheQueueStillHadToMake) {
    section(0, -1, 5000, true);
    KZModelLevelSection* big = section(0, -1, 100);
    for (int i = 0; i < 45; ++i) placedIn(big, {float(i), 0});
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    made->addLevelSection(big, 0);
    // One call makes 20 of the 45 objects and leaves 25 waiting. The reset has to remove the first
    // and forget the rest; the frames after it give a leftover queue entry the chance to show
    // itself.
    made->processCreationQueue();
    made->resetField();
    runFrames(5);
    unsigned left = 0;
    for (KZModelObject* model : big->getChildren()) left += static_cast<unsigned>(objectsOf(model).size());
    EXPECT_EQ(left, 0u);
}

TEST_F(FieldSectionsTest, MirrorsAreListedFromTheirCreationToTheirRemoval) {
    KZModelLevelSection* start = section(0, -1, 5000, true);
    KZModelObjectAsset* model = placedIn(start, {300, 300});
    // The model already exists, but its object is made only in startField(), so it still becomes a
    // mirror.
    placedObjectsAre(kObjectTypeMirror);
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->getMirrors().size(), 1u);
    KZPObject* mirror = made->getMirrors()[0];
    EXPECT_EQ(objectsOf(model).at(0), mirror);
    // The entry in the list goes when the next frame removes the object, so the mirror pointer is
    // not used after that frame.
    mirror->setState(kObjectStateRemoved);
    runFrames(1);
    EXPECT_TRUE(made->getMirrors().empty());
}

TEST_F(FieldSectionsTest, ATeleportedObjectArrivesAtTheNextFrame) {
    KZModelLevelSection* start = section(0, -1, 5000, true);
    KZModelObjectAsset* model = placedIn(start, {300, 300});
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    auto* leaving = dynamic_cast<KZPObjectAsset*>(objectsOf(model).at(0));
    ASSERT_NE(leaving, nullptr);
    engine::Node* exit = engine::Node::create();
    exit->setPosition(engine::Point(700, 320));
    made->getGameLayer()->addChild(exit);
    made->queueTeleport(leaving, exit);
    // With the old object off the layer, one found there later with the same model must be the new
    // arrival. The leaving pointer is not used again, since the layer may have held its last
    // reference.
    leaving->removeFromParentAndCleanup(true);
    runFrames(1);
    EXPECT_TRUE(made->getTeleportQueue().empty());
    ASSERT_EQ(objectsOf(model).size(), 0u) << "made from the model, untagged";
    KZPObjectAsset* arrived = nullptr;
    for (engine::Node* child : made->getGameLayer()->getChildren()) {
        auto* object = dynamic_cast<KZPObjectAsset*>(child);
        if (object && object->getAssetModel() == model) arrived = object;
    }
    ASSERT_NE(arrived, nullptr);
    EXPECT_NEAR(arrived->getPositionX(), 700, 1e-3);
    EXPECT_NEAR(arrived->getPositionY(), 320, 1e-3);
}

}  // namespace

namespace {

TEST_F(FieldSectionsTest, BackgroundLayersStayWithTheViewAsTheCameraScrolls) {
    section(0, -1, 5000, true);
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    engine::Node* layer = engine::Node::create();
    made->getGameLayer()->addChild(layer, -10);
    made->getBackgroundLayers()->addObject(layer);
    settings()->setGameSpeed(4);
    settings()->setGameSpeedMin(4);
    // The layer is a child of the game layer, so where it shows on screen is the sum of both
    // positions. When the camera scroll moves the parent by -10, the layer has to move by +10 for
    // the sum to stay the same.
    const engine::Point start = made->getGameLayer()->getPosition() + layer->getPosition();
    runFrames(5);
    const engine::Point after = made->getGameLayer()->getPosition() + layer->getPosition();
    EXPECT_LT(made->getGameLayer()->getPositionX(), -1) << "the camera scrolled";
    EXPECT_NEAR(after.x, start.x, 1e-3);
    EXPECT_NEAR(after.y, start.y, 1e-3);
}

TEST_F(FieldSectionsTest, TeleportsAreFoundByTheirGroup) {
    KZModelLevelSection* start = section(0, -1, 5000, true);
    KZModelObjectAsset* first = placedIn(start, {300, 300});
    KZModelObjectAsset* second = placedIn(start, {400, 300});
    KZModelObjectAsset* other = placedIn(start, {500, 300});
    // Only the first entry names std::pair: it gives the list its element type, which the bare
    // braces after it could not.
    for (auto [model, group] : {std::pair{first, 2.0f}, {second, 2.0f}, {other, 3.0f}})
        model->addAttribute<KZPAttributeFloat>("Group ID")->setValue(group);
    placedObjectsAre(kObjectTypeTeleport);
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    // The matches come in the order in which the models were placed. A group without members gives
    // an empty list.
    const std::vector<KZPObject*> found = made->getTeleportsWithGroup(2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], objectsOf(first).at(0));
    EXPECT_EQ(found[1], objectsOf(second).at(0));
    EXPECT_TRUE(made->getTeleportsWithGroup(5).empty());
}

TEST_F(FieldSectionsTest, TheMagnetPullsPowerupsOnlyWhileItIsOn) {
    KZModelLevelSection* start = section(0, -1, 5000, true);
    KZModelObjectAsset* model = placedIn(start, {200, 0});
    placedObjectsAre(kObjectTypePowerup);
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    KZPObject* powerup = objectsOf(model).at(0);
    runFrames(2);
    // One world metre is 20 field units, so x = 200 is 10 m. Two frames without the magnet must
    // leave the powerup there, which makes this the starting point for the pull measured below.
    EXPECT_NEAR(powerup->getBody()->GetPosition().x, 200 * 0.05f, 1e-4);
    made->setMagnet(true);
    runFrames(1);
    // The characters' centre is the origin while there are none.
    EXPECT_NEAR(powerup->getBody()->GetPosition().x, 200 * (1 - 0.125f) * 0.05f, 1e-3);
}

}  // namespace
