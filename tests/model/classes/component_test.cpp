/*
 * Tests the components that can be attached to a compound model: their starting attributes,
 * reading and writing, cloning and ownership. Components are created by class name and described
 * as text or compared through getters, so one table or loop can cover many kinds. Gameplay
 * settings depend on shared state: they take their movement defaults from the data version held by
 * the general settings, which must be in place before the component is created. Attributes and
 * links to other models are read by separate calls. Owner and component refer to each other, and
 * setOwner has to keep both sides in step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/KZModelGeneralSettings.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelComponentsInput.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelSound.h"
#include "tests/model/attributes/AttributeTestSupport.h"
#include "tests/model/classes/ClassTestSupport.h"

using attributetests::describe;
using engine::Point;
using namespace classtests;

namespace {

class ComponentTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        useRealClasses();
    }

    // The general settings of a game whose data has that version.
    void useDataVersion(const std::string& version) {
        // The version is read into this model from its data. Call this before creating gameplay
        // settings, which pick their movement defaults at creation.
        auto* settings = create<KZModelGeneralSettings>("KZModelGeneralSettings");
        settings->initWithDictionary(parse(key("id", std::to_string(settings->getId())) + key("_vzVersion", version)));
    }
};

const char* const componentKinds[] = {
    "KZModelComponentCharacterGameplaySettings", "KZModelComponentCharacterIcon",
    "KZModelComponentDamage",                    "KZModelComponentHealth",
    "KZModelComponentRotationMapper",            "KZModelComponentSpawner",
    "KZModelComponentWakeup",                    "KZModelComponentForcedMovement",
    "KZModelComponentDeletionThreshold",
};
// Kinds whose collision outline is always written: their files are compared
// after a read, a write and a read (input_component_test.cpp).
const char* const inputKinds[] = {"KZModelComponentMove", "KZModelComponentIsoJump", "KZModelComponentSlide",
                                  "KZModelComponentMotor"};

TEST_F(ComponentTest, EachKindDeclaresItsAttributesInOrderWithTheirDefaults) {
    // Each text lists name and value in declaration order, joined by semicolons. A default is
    // added where it differs from the value, as in Air Drag=(1,1) default (0,0), so an entry
    // without one starts at its default.
    const struct {
        const char* className;
        const char* attributes;
    } cases[] = {
        {"KZModelComponentHealth",
         "Taking Damage Anim.=no animation; Taking Damage Sound=no sound; Death Delay=0; Health=1; Lives=1"},
        {"KZModelComponentDamage", "Damage=1; Damage delay=0"},
        {"KZModelComponentCharacterIcon",
         "Regular Icon=no animation; Locked Icon=no animation; Selected Icon=no animation"},
        {"KZModelComponentRotationMapper", "Animation=no animation"},
        {"KZModelComponentSpawner", "Spawn Rate=1; Spawn Action=kPermanentSpawning"},
        {"KZModelComponentWakeup",
         "Wake Up=kNoWakeup; Wakeup Distance=0; Sleep=kNoWakeup; Sleep Distance=0"},
        {"KZModelComponentForcedMovement", "Froce Min=3; Force Max=10; Force Increase=0.1"},
        {"KZModelComponentDeletionThreshold", "Back Deletion Threshold=300; Sides Deletion Threshold=550"},
        {"KZModelComponentCharacterGameplaySettings",
         "Max Speed=(27,0); Bounce Force=(0,50); Jump Force=(0,0); Jump Timeout=0.25; Jump Counter=0; "
         "Ground Threshold=0.01; Jump From Ground=no; Left Lean Force=0; Right Lean Force=0; "
         "Platform Friction=0; Rotation Drag=1; Air Drag=(1,1) default (0,0); Direct Movement=no; "
         "Forced Movement=yes; Fixed Rotation=no; Image Direction=no"},
        {"KZModelComponentMove",
         "Collision Shape=polygon of 0 points; Animation=no animation; Sound=no sound; Activate On Release=no; "
         "Forced Switch Button=no; Linear Velocity=(0,0) x empty y empty; Angular Velocity=0 empty; "
         "Mathematical Operation=kReplace; Event=kEventNone; Affected asset=-1; Timeout=0"},
        {"KZModelComponentIsoJump",
         "Jump Velocity=(0,50); Jump Gravity=(0,100); Jump Speed=1; Jump Duration=0.75; Jump Timeout=0.25; "
         "Jump Count=1; Continuous Jump=no; Activate On Release=no; Event=kEventNone; Syncronize Animation=no; "
         "Collision Shape=polygon of 0 points; Animation=no animation; Ground=no animation; Jump Sound=no sound; "
         "Double Jump Sound=no sound"},
        {"KZModelComponentSlide",
         "Collision Shape=polygon of 0 points; Animation=no animation; Event=kEventNone; Slide Sound=no sound"},
        {"KZModelComponentMotor",
         "Linear Velocity=(0,0); Angular Velocity=0; Event=kEventNone; Linear Multiplier=(1,1); "
         "Angular Multiplier=1; Affected asset=None"},
    };
    for (const auto& c : cases) {
        auto* made = create<KZModelComponent>(c.className);
        ASSERT_NE(made, nullptr) << c.className;
        EXPECT_EQ(made->getClassName(), c.className);
        EXPECT_EQ(made->getName(), "");
        EXPECT_EQ(made->getOwner(), nullptr);
        EXPECT_EQ(made->getAnimationSprite(), nullptr);
        EXPECT_EQ(describeAttributes(made), c.attributes) << c.className;
    }
}

TEST_F(ComponentTest, GameplaySettingsOfMajorVersionOneStartFromOtherMovementDefaults) {
    const char* const current =
        "Max Speed=(27,0); Bounce Force=(0,50); Jump Force=(0,0); Air Drag=(1,1) default (0,0)";
    // Air Drag carries no default here, since (0.2,0) is then both value and default. In the
    // current set the value (1,1) stands apart from the default (0,0).
    const char* const older = "Max Speed=(0,0); Bounce Force=(0,0); Jump Force=(0,5); Air Drag=(0.2,0)";
    // The older defaults belong to major version 1 exactly: 1.0.0 and 1.9 get them, while 0.9.0,
    // 2.0.0, 3.1.0 and an empty version get the current ones. A test for anything below 2 would
    // put 0.9.0 on the wrong side.
    const struct {
        const char* version;
        const char* movement;
    } cases[] = {{"1.0.0", older}, {"1.9", older}, {"2.0.0", current}, {"", current}, {"0.9.0", current},
                 {"3.1.0", current}};
    for (const auto& c : cases) {
        // Clears the settings of the previous row first, so the version that counts is the one
        // created next and not one left over.
        controller->clean();
        useDataVersion(c.version);
        auto* made = create<KZModelComponentCharacterGameplaySettings>("KZModelComponentCharacterGameplaySettings");
        std::string movement;
        for (const char* name : {"Max Speed", "Bounce Force", "Jump Force", "Air Drag"}) {
            auto* p = static_cast<KZPAttributePoint*>(made->getAttributeByName(name));
            if (!movement.empty()) movement += "; ";
            movement += std::string(name) + "=" + point(p->getValue());
            if (p->getValue() != p->getDefaultValue()) movement += " default " + point(p->getDefaultValue());
        }
        EXPECT_EQ(movement, c.movement) << c.version;
    }
}

TEST_F(ComponentTest, AFileOmittingTheMovementKeepsTheVersionDefaults) {
    const struct {
        const char* version;
        Point maxSpeed, airDrag;
    } cases[] = {{"1.2.3", {0, 0}, {0.2f, 0}}, {"2.0.0", {27, 0}, {1, 1}}};
    for (const auto& c : cases) {
        controller->clean();
        useDataVersion(c.version);
        auto* made = create<KZModelComponentCharacterGameplaySettings>("KZModelComponentCharacterGameplaySettings");
        // Jump Force is the one movement value in the text. Reading must replace it with (0,7) in
        // both versions and leave Max Speed and Air Drag at what creation chose, (0,0) and (0.2,0)
        // for 1.2.3, instead of resetting them to a common default.
        made->initWithDictionary(parse(key("id", "900") + key("className", made->getClassName()) +
                                       entry("Jump Force", key("value", "{0,7}"))));
        EXPECT_EQ(made->getMaxSpeed(), c.maxSpeed) << c.version;
        EXPECT_EQ(made->getAirDrag(), c.airDrag) << c.version;
        EXPECT_EQ(made->getJumpForce(), Point(0, 7)) << c.version;
    }
}

TEST_F(ComponentTest, EveryKeyRoundTrips) {
    for (const char* className : componentKinds) {
        auto* made = create<KZModelComponent>(className);
        // The text is built from the component's own attributes, so the loop needs no list of keys
        // for each kind. It is kept in a variable because the written dictionary is compared with
        // the dictionary of that same text.
        const std::string body = key("id", "700") + key("className", className) + changedAttributes(made);
        made->initWithDictionary(parse(body));
        EXPECT_EQ(describe(made->getDictionary()), describe(dictionaryOf(body))) << className;
        // The kinds are all read under id 700, so each component is taken out before the next one
        // claims that id. release comes last, as the pointer must not be used after it.
        made->remove();
        made->release();
    }
}

TEST_F(ComponentTest, IconAndSoundLinksRoundTripAndRefuseOtherClasses) {
    auto* animation = create<KZModelAnimation>(KZModelAnimation::kClassName);
    auto* sound = create<KZModelSound>(KZModelSound::kClassName);
    auto* icon = create<KZModelComponentCharacterIcon>("KZModelComponentCharacterIcon");
    auto* health = create<KZModelComponentHealth>("KZModelComponentHealth");
    const std::string animationId = std::to_string(animation->getId());
    const std::string soundId = std::to_string(sound->getId());

    // Just one of the three icons is linked. Comparing the written connections with this same text
    // shows that the two unset icons are not written as empty entries.
    const std::string links = key("id", std::to_string(icon->getId())) + entry("Locked Icon", key("value", animationId));
    icon->initConnectionsWithDictionary(parse(links));
    EXPECT_EQ(icon->getLockedIcon(), animation);
    EXPECT_EQ(icon->getRegularIcon(), nullptr);
    EXPECT_EQ(describe(icon->getConnectionsDictionary()), describe(dictionaryOf(links)));

    health->initConnectionsWithDictionary(parse(entry("Taking Damage Sound", key("value", soundId))));
    EXPECT_EQ(health->getTakingDamageSound(), sound);

    // A link naming a model of the wrong class reads as none.
    auto* other = create<KZModelComponentHealth>("KZModelComponentHealth");
    // Opened before the read so that the message is caught. The ids below are swapped: the sound
    // attribute gets the animation and the animation attribute the sound, so both models exist and
    // the refusal is about their class.
    engine::ScopedLogCapture log;
    other->initConnectionsWithDictionary(parse(entry("Taking Damage Sound", key("value", animationId)) +
                                               entry("Taking Damage Anim.", key("value", soundId))));
    EXPECT_EQ(other->getTakingDamageSound(), nullptr);
    EXPECT_EQ(other->getTakingDamageAnimation(), nullptr);
    EXPECT_TRUE(log.contains("object type id mismatch"));
}

TEST_F(ComponentTest, HealthTakesItsLivesLeftFromEachRead) {
    // Lives are cut towards zero, not rounded or floored: 3.9 gives 3, 0.5 gives 0 and -2.7 gives
    // -2. The null row leaves the key out, and the default of 1 applies.
    const struct {
        const char* lives;
        int livesLeft;
    } cases[] = {{"3.9", 3}, {"1", 1}, {"0.5", 0}, {"-2.7", -2}, {nullptr, 1}};
    for (const auto& c : cases) {
        auto* health = create<KZModelComponentHealth>("KZModelComponentHealth");
        // 42 matches none of the expected results, so the read itself must set the lives left,
        // even when the text has no Lives.
        health->setLivesLeft(42);
        std::string body = key("id", std::to_string(health->getId()));
        if (c.lives) body += entry("Lives", key("value", c.lives));
        health->initWithDictionary(parse(body));
        EXPECT_EQ(health->getLivesLeft(), c.livesLeft) << (c.lives ? c.lives : "none");
        EXPECT_EQ(health->getLives(), c.livesLeft);
        // Lives left and Lives are separate values: using up the first leaves the second alone,
        // and the reset copies it back. In the row with 0.5 both are 0, so there this step shows
        // nothing.
        health->setLivesLeft(0);
        health->resetLivesLeft();
        EXPECT_EQ(health->getLivesLeft(), c.livesLeft);
    }
    EXPECT_EQ(create<KZModelComponentHealth>("KZModelComponentHealth")->getLivesLeft(), 1);
}

TEST_F(ComponentTest, DamageReadsItsDefaultsAndSettersKeepTheValue) {
    auto* damage = create<KZModelComponentDamage>("KZModelComponentDamage");
    damage->initWithDictionary(parse(key("id", std::to_string(damage->getId())) +
                                     entry("Damage delay", key("value", "0.750000"))));
    EXPECT_EQ(damage->getDamage(), 1);
    EXPECT_FLOAT_EQ(damage->getDamageDelay(), 0.75f);
    damage->setDamage(4);
    damage->setDamageDelay(1.5f);
    EXPECT_EQ(damage->getDamage(), 4);
    EXPECT_FLOAT_EQ(damage->getDamageDelay(), 1.5f);
    // The setter's value reaches the written dictionary as text with six decimals, so 4 becomes
    // 4.000000.
    EXPECT_EQ(damage->getDictionary()->dictionaryForKey("Damage")->valueForKey("value"), "4.000000");
}

TEST_F(ComponentTest, WakeupShowsTheDistancesItsModesUse) {
    // After reading: shown when the mode uses the distance, never hidden.
    const struct {
        const char* wakeUp;
        const char* sleep;
        bool wakeupShown, sleepShown;
    } reads[] = {
        {"kTimeBasedWakeup", "kDistanceBasedSleep", true, true},
        {"kCollisionBasedWakeup", "kNoWakeup", false, false},
        {"kNoWakeup", "kDistanceBasedSleep", false, true},
    };
    for (const auto& c : reads) {
        auto* wakeup = create<KZModelComponentWakeup>("KZModelComponentWakeup");
        // Both distances arrive marked as hidden. A mode that uses its distance overrides that
        // flag, while one that does not leaves it as read: with kNoWakeup and kDistanceBasedSleep
        // the sleep distance alone shows.
        wakeup->initWithDictionary(parse(key("id", std::to_string(wakeup->getId())) +
                                         entry("Wake Up", key("selectedStringValue", c.wakeUp)) +
                                         entry("Wakeup Distance", key("visible", "0")) +
                                         entry("Sleep", key("selectedStringValue", c.sleep)) +
                                         entry("Sleep Distance", key("visible", "0"))));
        EXPECT_EQ(wakeup->getWakeUp(), c.wakeUp);
        EXPECT_EQ(wakeup->getSleep(), c.sleep);
        EXPECT_EQ(wakeup->getAttributeByName("Wakeup Distance")->isVisible(), c.wakeupShown) << c.wakeUp;
        EXPECT_EQ(wakeup->getAttributeByName("Sleep Distance")->isVisible(), c.sleepShown) << c.sleep;
    }

    // A changed mode shows or hides its own distance only.
    auto* wakeup = create<KZModelComponentWakeup>("KZModelComponentWakeup");
    auto* wakeUp = static_cast<KZPAttributeEnum*>(wakeup->getAttributeByName("Wake Up"));
    auto* sleep = static_cast<KZPAttributeEnum*>(wakeup->getAttributeByName("Sleep"));
    KZPAttribute* wakeupDistance = wakeup->getAttributeByName("Wakeup Distance");
    KZPAttribute* sleepDistance = wakeup->getAttributeByName("Sleep Distance");
    // A fresh component shows both distances although its modes are kNoWakeup; hiding begins with
    // a reported change. The wake mode given here uses no distance, so its own one hides and the
    // sleep distance stays.
    wakeUp->setValue("kCollisionBasedWakeup");
    wakeup->attributeChanged(wakeUp);
    EXPECT_FALSE(wakeupDistance->isVisible());
    EXPECT_TRUE(sleepDistance->isVisible());
    EXPECT_EQ(describe(wakeup->getDictionary()->dictionaryForKey("Wakeup Distance")), "visible=0");
    sleep->setValue("kNoWakeup");
    wakeup->attributeChanged(sleep);
    EXPECT_FALSE(sleepDistance->isVisible());
    wakeUp->setValue("kTimeBasedWakeup");
    wakeup->attributeChanged(wakeUp);
    EXPECT_TRUE(wakeupDistance->isVisible());
    EXPECT_FALSE(sleepDistance->isVisible());
}

TEST_F(ComponentTest, SettersOfTheSceneAndUnitConversions) {
    auto* threshold = create<KZModelComponentDeletionThreshold>("KZModelComponentDeletionThreshold");
    threshold->setBackDeletionThreshold(250);
    threshold->setSidesDeletionThreshold(-1);
    EXPECT_EQ(threshold->getBackDeletionThreshold(), 250);
    EXPECT_EQ(threshold->getSidesDeletionThreshold(), -1);

    auto* forced = create<KZModelComponentForcedMovement>("KZModelComponentForcedMovement");
    forced->setForceMin(1);
    forced->setForceMax(2);
    forced->setForceIncrease(0.5f);
    // The setters change the value and leave the default alone, which is why both appear in the
    // text.
    EXPECT_EQ(describeAttributes(forced), "Froce Min=1 default 3; Force Max=2 default 10; Force Increase=0.5 default 0.1");

    auto* spawner = create<KZModelComponentSpawner>("KZModelComponentSpawner");
    spawner->setSpawnAction("kJumpingSpawning");
    EXPECT_EQ(spawner->getSpawnAction(), "kJumpingSpawning");
    EXPECT_EQ(spawner->getSpawnRate(), 1);

    auto* icon = create<KZModelComponentCharacterIcon>("KZModelComponentCharacterIcon");
    auto* regular = create<KZModelAnimation>(KZModelAnimation::kClassName);
    auto* locked = create<KZModelAnimation>(KZModelAnimation::kClassName);
    icon->setRegularIcon(regular);
    icon->setLockedIcon(locked);
    // Null does not clear the link: the setter leaves the earlier animation in place, and the
    // check below relies on that. This call therefore cannot be used to take an icon away.
    icon->setLockedIcon(nullptr);
    EXPECT_EQ(icon->getRegularIcon(), regular);
    EXPECT_EQ(icon->getLockedIcon(), locked);
    EXPECT_EQ(icon->getSelectedIcon(), nullptr);
}

TEST_F(ComponentTest, ACloneIsARegisteredCopyWithoutTheOwner) {
    // The four input kinds join in here, since clones are compared through their attributes and
    // not through the written form that keeps these kinds out of the round trip.
    std::vector<const char*> kinds(std::begin(componentKinds), std::end(componentKinds));
    kinds.insert(kinds.end(), std::begin(inputKinds), std::end(inputKinds));
    for (const char* className : kinds) {
        auto* owner = create<TestCompound>("TestCompound");
        auto* made = create<KZModelComponent>(className);
        // The original is given an owner so that a copy which took it over, or added itself to the
        // owner's list, would be noticed.
        owner->addComponent(made);
        made->initWithDictionary(parse(key("id", std::to_string(made->getId())) + changedAttributes(made)));
        auto* copy = dynamic_cast<KZModelComponent*>(made->clone());
        ASSERT_NE(copy, nullptr) << className;
        EXPECT_EQ(copy->getClassName(), className);
        EXPECT_NE(copy->getId(), made->getId());
        EXPECT_EQ(controller->getModelById(copy->getId()), copy);
        EXPECT_EQ(copy->getOwner(), nullptr);
        EXPECT_EQ(describeAttributes(copy), describeAttributes(made)) << className;
        EXPECT_EQ(owner->getComponents(), std::vector<KZModelComponent*>{made});
    }
}

TEST_F(ComponentTest, SetOwnerMovesTheComponentBetweenLists) {
    auto* first = create<TestCompound>("TestCompound");
    auto* second = create<TestCompound>("TestCompound");
    auto* damage = create<KZModelComponentDamage>("KZModelComponentDamage");
    auto* health = create<KZModelComponentHealth>("KZModelComponentHealth");
    using List = std::vector<KZModelComponent*>;

    // setOwner works on both sides: it stores the owner and puts the component in that owner's
    // list.
    damage->setOwner(first);
    EXPECT_EQ(first->getComponents(), List{damage});
    // Components stay in the order they were attached, damage before health. Adding through the
    // owner sets the component's owner as well, so the call after it must not list health twice.
    first->addComponent(health);
    health->setOwner(first);  // the current owner: nothing changes
    EXPECT_EQ(first->getComponents(), (List{damage, health}));

    // No separate removal is needed: setOwner itself takes the component out of the old list, so
    // it ends up in the new one and not in both.
    damage->setOwner(second);
    EXPECT_EQ(damage->getOwner(), second);
    EXPECT_EQ(first->getComponents(), List{health});
    EXPECT_EQ(second->getComponents(), List{damage});

    // Null detaches the component from its owner's list without ending its life; it is asked for
    // its owner right after.
    damage->setOwner(nullptr);
    EXPECT_EQ(damage->getOwner(), nullptr);
    EXPECT_TRUE(second->getComponents().empty());
}

}  // namespace
