/*
 * Exercises the models of four event-driven components through their public calls: what a new
 * model answers, what reading a dictionary sets, what survives a write or a clone, and how links,
 * enum lists and attribute visibility react. Bodies are put together as text with helpers such as
 * key, entry and link, turned into dictionaries and read into models made by the fixture, then
 * checked through getters or describeAttributes. The lists of event sources and obstacles depend
 * on the models the controller holds at that moment, so those tests add controls or obstacles
 * before asking for a list or a refresh.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/attributes/KZPAttributeShape.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelComponentsInput.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelPolygon.h"
#include "model/media/KZModelSound.h"
#include "model/media/KZModelSprite.h"
#include "model/media/KZModelSpriteContainer.h"
#include "tests/model/attributes/AttributeTestSupport.h"
#include "tests/model/classes/AssetFixture.h"
#include "tests/support/KZStandInControls.h"

using attributetests::describe;
using classtests::changedAttributes;
using classtests::describeAttributes;
using engine::Point;
using testsupport::addStandInControl;

namespace {

// Tests loop over these names and hold the result as a KZModelComponent, so a name added here must
// belong to a class derived from it.
const char* const inputKinds[] = {"KZModelComponentMove", "KZModelComponentIsoJump", "KZModelComponentSlide",
                                  "KZModelComponentMotor"};

const char* const buttonClass = testsupport::StandInButtonControl::kClassName;
const char* const switchClass = testsupport::StandInButtonSwitch::kClassName;
const char* const swipeClass = testsupport::StandInSwipeControl::kClassName;

// Adds short makers for the component kinds and helpers that work on enum attributes by name. The
// slide has no maker because tests reach it only through its class name in a table.
class InputComponentTest : public AssetFixture {
protected:
    KZModelComponentMove* move() { return create<KZModelComponentMove>("KZModelComponentMove"); }
    KZModelComponentMotor* motor() { return create<KZModelComponentMotor>("KZModelComponentMotor"); }
    KZModelComponentIsoJump* isoJump() { return create<KZModelComponentIsoJump>("KZModelComponentIsoJump"); }

    // The name goes into the name attribute because the obstacle list shows it as the label beside
    // the id.
    KZModelAssetObstacle* obstacle(const std::string& name) {
        auto* made = create<KZModelAssetObstacle>("KZModelAssetObstacle");
        made->getNameAttribute()->setValue(name);
        return made;
    }

    // The static cast checks nothing, so the name must be that of an attribute which exists on
    // this model and is an enum.
    static KZPAttributeEnum* choice(KZModel* model, const char* name) {
        return static_cast<KZPAttributeEnum*>(model->getAttributeByName(name));
    }
    // Selects the key as the authoring tool does: the value, then the
    // model's reaction to the change.
    static void choose(KZModel* model, const char* name, const std::string& key) {
        KZPAttributeEnum* attribute = choice(model, name);
        attribute->setValue(key);
        // Telling the model comes second, so its reaction meets the new key. The visibility tests
        // rest on this call.
        model->attributeChanged(attribute);
    }

    // Flattens a list into one text, so that a single comparison covers keys, labels, order and
    // duplicates. The separator is added only once there is text before it: two items give "k1 A;
    // k2 B", one gives "k1 A" and an empty list gives "".
    static std::string items(const std::vector<KZEnumItem>& list) {
        std::string text;
        for (const KZEnumItem& item : list) text += (text.empty() ? "" : "; ") + item.key + " " + item.label;
        return text;
    }
};

TEST_F(InputComponentTest, GettersAnswerTheNewModels) {
    KZModelComponentMove* m = move();
    EXPECT_FALSE(m->hasLinearVelocityX());
    EXPECT_FALSE(m->hasLinearVelocityY());
    EXPECT_FALSE(m->hasAngularVelocity());
    EXPECT_EQ(m->getAffectedAsset(), "-1");
    EXPECT_EQ(m->getMathematicalOperation(), "kReplace");
    EXPECT_EQ(m->getCollisionShapeType(), KZPAttributeShape::kShapePolygon);
    // Asserted rather than expected, because the next line dereferences the shape.
    ASSERT_NE(m->getCollisionShape(), nullptr);
    EXPECT_TRUE(m->getCollisionShape()->isEmpty());

    KZModelComponentIsoJump* jump = isoJump();
    EXPECT_EQ(jump->getJumpVelocity(), Point(0, 50));
    EXPECT_EQ(jump->getJumpGravity(), Point(0, 100));
    EXPECT_FLOAT_EQ(jump->getJumpDuration(), 0.75f);
    EXPECT_FLOAT_EQ(jump->getJumpTimeout(), 0.25f);
    EXPECT_EQ(jump->getJumpCount(), 1);

    KZModelComponentMotor* drive = motor();
    EXPECT_EQ(drive->getLinearMultiplier(), Point(1, 1));
    EXPECT_EQ(drive->getAngularMultiplier(), 1);
    // The untouched asset differs by kind: the motor starts on the key "None", the move on "-1".
    EXPECT_EQ(drive->getAffectedAsset(), "None");
}

// A velocity in the file counts as given unless a mark beside it says otherwise, even though the
// value itself is still there. With {1,-2} and isXEmpty set to 1, x answers false and y true, so
// the two axes are marked separately. An entry that is plain text instead of a dictionary leaves
// the model as if the entry were absent.
TEST_F(InputComponentTest, AMoveFileMarksEmptyOnlyWhatItLeavesOut) {
    const struct {
        const char* what;
        std::string body;
        bool x, y, angular;
    } cases[] = {
        {"no velocities", "", false, false, false},
        {"both given", entry("Linear Velocity", key("value", "{1,-2}")) + entry("Angular Velocity", key("value", "3")),
         true, true, true},
        {"x marked empty", entry("Linear Velocity", key("value", "{1,-2}") + key("isXEmpty", "1")), false, true,
         false},
        {"y marked empty", entry("Linear Velocity", key("value", "{1,-2}") + key("isYEmpty", "1")), true, false,
         false},
        {"angular marked empty", entry("Angular Velocity", key("value", "3") + key("isEmpty", "1")), false, false,
         false},
        {"an entry that is no dictionary", key("Linear Velocity", "{1,2}"), false, false, false},
    };
    for (const auto& c : cases) {
        // Each row reads into a new model, so no mark set by an earlier row can decide the result.
        KZModelComponentMove* m = move();
        read(m, c.body);
        EXPECT_EQ(m->hasLinearVelocityX(), c.x) << c.what;
        EXPECT_EQ(m->hasLinearVelocityY(), c.y) << c.what;
        EXPECT_EQ(m->hasAngularVelocity(), c.angular) << c.what;
    }
}

// The older form is a dictionary under "Activate On Start" whose value is read as a number. Any
// non-zero number asks for the start event, so 1 and 7 both give kEventStart, while 0, "yes", a
// nested dictionary and a missing value give kEventNone. An Event entry that names a real event
// wins over the flag: value 1 together with kEventCollision stays kEventCollision.
TEST_F(InputComponentTest, AnOlderMoveFileStartsOnStartOnlyWithoutAnotherEvent) {
    const struct {
        const char* activateOnStart;  // the sub-dictionary's body; null: no key
        const char* event;            // null: no Event entry
        const char* expected;
    } cases[] = {
        {"<key>value</key><string>1</string>", nullptr, "kEventStart"},
        {"<key>value</key><string>1</string>", "kEventNone", "kEventStart"},
        {"<key>value</key><string>7</string>", nullptr, "kEventStart"},
        {"<key>value</key><string>1</string>", "kEventCollision", "kEventCollision"},
        {"<key>value</key><string>1</string>", "kButton-Jump-0", "kButton-Jump-0"},
        {"<key>value</key><string>0</string>", nullptr, "kEventNone"},
        {"<key>value</key><string>yes</string>", nullptr, "kEventNone"},
        {"<key>value</key><dict/>", nullptr, "kEventNone"},
        {"", nullptr, "kEventNone"},
        {nullptr, nullptr, "kEventNone"},
    };
    for (const auto& c : cases) {
        KZModelComponentMove* m = move();
        std::string body;
        // Null and empty text are different cases: null leaves the key out of the file, empty text
        // writes the key with an empty dictionary. Both must end at kEventNone.
        if (c.activateOnStart)
            body += "<key>Activate On Start</key><dict>" + std::string(c.activateOnStart) + "</dict>";
        // Here too null means no entry at all, while "kEventNone" writes an entry holding that
        // key. The first two rows expect the start flag to win over both.
        if (c.event) body += entry("Event", key("selectedStringValue", c.event));
        read(m, body);
        EXPECT_EQ(m->getEvent(), c.expected) << (c.activateOnStart ? c.activateOnStart : "no key") << " "
                                             << (c.event ? c.event : "no event");
    }
    // A plain text under the older key is not the older form.
    KZModelComponentMove* m = move();
    // The text stands directly under the key here, where the rows above nest it in a dictionary.
    read(m, key("Activate On Start", "1"));
    EXPECT_EQ(m->getEvent(), "kEventNone");
}

// Covers all four kinds with one loop, so a kind whose reading and writing drift apart is named in
// the failure.
TEST_F(InputComponentTest, WrittenModelsReadBackTheSame) {
    for (const char* className : inputKinds) {
        auto* made = create<KZModelComponent>(className);
        // The cast gives null for a kind without this attribute, and such a kind is tested without
        // a shape. Where there is one, three points are added, since a new shape is empty and
        // would not show whether points survive the file.
        if (auto* shape = dynamic_cast<KZPAttributeShape*>(made->getAttributeByName("Collision Shape"))) {
            shape->getValue()->addPoint({-4, -2});
            shape->getValue()->addPoint({4, -2});
            shape->getValue()->addPoint({0, 3});
        }
        engine::Dictionary* written = expectRoundTrip(made, create<KZModelComponent>(className));
        // Checked separately, because an Event that was never written could go unnoticed: both
        // models would still hold the same default and compare equal.
        EXPECT_NE(written->dictionaryForKey("Event"), nullptr) << className;
    }
}

// The empty marks have to be written along with the velocities. A file that holds a value without
// its mark reads as a given velocity, so dropping the marks would turn these three answers to
// true.
TEST_F(InputComponentTest, AFreshMoveModelKeepsItsEmptyMarksThroughAFile) {
    KZModelComponentMove* m = move();
    KZModelComponentMove* again = move();
    again->initWithDictionary(testsupport::viewOf(m->getDictionary()));
    EXPECT_FALSE(again->hasLinearVelocityX());
    EXPECT_FALSE(again->hasLinearVelocityY());
    EXPECT_FALSE(again->hasAngularVelocity());
    EXPECT_EQ(describeAttributes(again), describeAttributes(m));
}

// A getter of a link as a call on any model of the kind.
using LinkGetter = std::function<KZModel*(KZModel*)>;
// Turns getters of different classes and return types into one callable type, so that a single
// table can hold them. The cast down to Kind is unchecked: a row's class name must match the class
// whose getter it carries.
template <class Kind, class Linked>
LinkGetter linkOf(Linked* (Kind::*getter)() const) {
    return [getter](KZModel* model) -> KZModel* { return (static_cast<Kind*>(model)->*getter)(); };
}

// Each row is tried twice: a link to a model of the right kind must come back from the getter, and
// a link to the wrong kind must leave the getter at null.
TEST_F(InputComponentTest, LinksReachTheirGetters) {
    const struct {
        const char* className;
        const char* attribute;
        LinkGetter getter;
    } cases[] = {
        {"KZModelComponentMove", "Animation", linkOf(&KZModelComponentMove::getAnimation)},
        {"KZModelComponentMove", "Sound", linkOf(&KZModelComponentMove::getSound)},
        {"KZModelComponentIsoJump", "Animation", linkOf(&KZModelComponentIsoJump::getAnimation)},
        {"KZModelComponentIsoJump", "Ground", linkOf(&KZModelComponentIsoJump::getGround)},
        {"KZModelComponentIsoJump", "Jump Sound", linkOf(&KZModelComponentIsoJump::getJumpSound)},
        {"KZModelComponentIsoJump", "Double Jump Sound", linkOf(&KZModelComponentIsoJump::getDoubleJumpSound)},
        {"KZModelComponentSlide", "Animation", linkOf(&KZModelComponentSlide::getAnimation)},
        {"KZModelComponentSlide", "Slide Sound", linkOf(&KZModelComponentSlide::getSlideSound)},
    };
    // A link carries only an id, so both targets are made before the loop. One animation and one
    // sound serve every row, each being the right target for some rows and the wrong one for the
    // others.
    KZModel* animation = create<KZModelAnimation>(KZModelAnimation::kClassName);
    KZModel* sound = create<KZModelSound>(KZModelSound::kClassName);
    for (const auto& c : cases) {
        // The attribute's name decides which target is right. "Double Jump Sound" contains "Sound"
        // and gets the sound, while "Ground" does not and gets the animation. A new row must
        // follow this naming or choose its target in another way.
        const bool isSound = std::string(c.attribute).find("Sound") != std::string::npos;
        KZModel* target = isSound ? sound : animation;
        KZModel* wrongClass = isSound ? animation : sound;
        auto* made = create<KZModel>(c.className);
        made->initConnectionsWithDictionary(parse(link(c.attribute, target->getId())));
        EXPECT_EQ(c.getter(made), target) << c.className << " " << c.attribute;
        // A second model is used because the first already holds a valid link, which could hide
        // what happens to the rejected one.
        auto* other = create<KZModel>(c.className);
        other->initConnectionsWithDictionary(parse(link(c.attribute, wrongClass->getId())));
        EXPECT_EQ(c.getter(other), nullptr) << c.className << " " << c.attribute;
    }
}

TEST_F(InputComponentTest, TheAnimationSpriteIsTheImageOfAnAnimationWithFrames) {
    auto* container = create<KZModelSpriteContainer>(KZModelSpriteContainer::kClassName);
    // Gives the container a frame to show. An animation without frames is the case further down
    // that must answer null.
    container->addSprite(create<KZModelSprite>(KZModelSprite::kClassName));
    for (const char* className : inputKinds) {
        auto* made = create<KZModelComponent>(className);
        auto* attribute = dynamic_cast<KZPAttributeAnimation*>(made->getAttributeByName("Animation"));
        // A kind without an animation attribute must still answer the call, with null, and has
        // nothing further to test.
        if (!attribute) {
            EXPECT_EQ(made->getAnimationSprite(), nullptr) << className;
            continue;
        }
        attribute->setSpriteContainer(container);
        EXPECT_EQ(made->getAnimationSprite(), container) << className;
        // A linked animation without frames shows nothing.
        auto* other = create<KZModelComponent>(className);
        // The unchecked cast is enough here, since a model of the same class has just passed the
        // dynamic cast above.
        static_cast<KZPAttributeAnimation*>(other->getAttributeByName("Animation"))
            ->setValue(create<KZModelAnimation>(KZModelAnimation::kClassName));
        EXPECT_EQ(other->getAnimationSprite(), nullptr) << className;
    }
    // The motor has no animation of its own.
    EXPECT_EQ(motor()->getAnimationSprite(), nullptr);
}

// A key is made of the kind, the control's name and an index: a button gives one source, a switch
// two and a swipe area four. Buttons come first, then switches, then swipe areas, each in the
// order they were added, so S, B, Z, A, Y in the mixed row comes out as Z, Y, B, A, S. Controls of
// the same kind and name are listed once, while one name on two kinds keeps both because the
// prefix differs. A button with another action is left out.
TEST_F(InputComponentTest, ControlsGiveTheirEventSourcesByKindThenListOrder) {
    const struct {
        const char* what;
        std::vector<std::vector<std::string>> controls;  // class, name[, action]
        const char* expected;
    } cases[] = {
        {"none", {}, ""},
        {"a control button", {{buttonClass, "Jump"}}, "kButton-Jump-0 Button - Jump"},
        {"a control button of another action", {{buttonClass, "Jump", "kCharacterJumpButton"}}, ""},
        {"a switch", {{switchClass, "Gate"}}, "kSwitch-Gate-0 Switch A - Gate; kSwitch-Gate-1 Switch B - Gate"},
        {"two switches of one name", {{switchClass, "Gate"}, {switchClass, "Gate"}},
         "kSwitch-Gate-0 Switch A - Gate; kSwitch-Gate-1 Switch B - Gate"},
        {"two buttons of one name", {{buttonClass, "Go"}, {buttonClass, "Go"}}, "kButton-Go-0 Button - Go"},
        {"a swipe area", {{swipeClass, "Pad"}},
         "kSwipe-Pad-0 Swipe Left - Pad; kSwipe-Pad-1 Swipe Right - Pad; kSwipe-Pad-2 Swipe Top - Pad; "
         "kSwipe-Pad-3 Swipe Bottom - Pad"},
        {"kinds in their order, each in list order",
         {{swipeClass, "S"}, {switchClass, "B"}, {buttonClass, "Z"}, {switchClass, "A"}, {buttonClass, "Y"}},
         "kButton-Z-0 Button - Z; kButton-Y-0 Button - Y; kSwitch-B-0 Switch A - B; kSwitch-B-1 Switch B - B; "
         "kSwitch-A-0 Switch A - A; kSwitch-A-1 Switch B - A; kSwipe-S-0 Swipe Left - S; kSwipe-S-1 Swipe Right - S; "
         "kSwipe-S-2 Swipe Top - S; kSwipe-S-3 Swipe Bottom - S"},
        {"one name on two kinds", {{buttonClass, "X"}, {switchClass, "X"}},
         "kButton-X-0 Button - X; kSwitch-X-0 Switch A - X; kSwitch-X-1 Switch B - X"},
        {"a name holding a dash", {{buttonClass, "Left-Hand"}}, "kButton-Left-Hand-0 Button - Left-Hand"},
    };
    for (const auto& c : cases) {
        // Empties the controller before each row, otherwise the controls of earlier rows would
        // show up in this row's list.
        controller->clean();
        // A third field is the action. Rows with two fields leave it to the helper's default,
        // which makes a button count as a control button.
        for (const auto& control : c.controls)
            ASSERT_NE(control.size() > 2 ? addStandInControl(control[0], control[1], control[2])
                                         : addStandInControl(control[0], control[1]),
                      nullptr);
        EXPECT_EQ(items(listControlEventSources()), c.expected) << c.what;
    }
}

// The key is the obstacle's id and the label its name, in the order they were made. The plain
// asset created between the two shows that other assets are filtered out. The expected text uses
// the ids handed out at run time: ids 4 and 6 would give "4 Rock; 6 Lift".
TEST_F(InputComponentTest, ObstaclesAreListedByIdWithTheirNames) {
    EXPECT_TRUE(listObstacleAssets().empty());
    KZModelAssetObstacle* rock = obstacle("Rock");
    create<KZModelAsset>("TestAsset");  // not an obstacle
    KZModelAssetObstacle* lift = obstacle("Lift");
    EXPECT_EQ(items(listObstacleAssets()),
              std::to_string(rock->getId()) + " Rock; " + std::to_string(lift->getId()) + " Lift");
}

// A refresh rebuilds the choices but must not change what the file selected, even when that choice
// is not on offer. "kSwitch-Gone-1" names no control made here and still stays, as does an empty
// selection on a move or jump. An empty asset on a motor is the exception and has its own test
// below.
TEST_F(InputComponentTest, RefreshesKeepEverySelection) {
    addStandInControl(buttonClass, "Jump");
    addStandInControl(switchClass, "Gate");
    obstacle("Rock");

    const struct {
        const char* className;
        const char* attribute;
        const char* selected;  // read from a file; empty: a file without the key
    } cases[] = {
        {"KZModelComponentMove", "Event", "kButton-Jump-0"},
        {"KZModelComponentMove", "Event", "kSwitch-Gone-1"},
        {"KZModelComponentMove", "Event", ""},
        {"KZModelComponentMove", "Affected asset", "None"},
        {"KZModelComponentMove", "Affected asset", "12345"},
        {"KZModelComponentMove", "Affected asset", ""},
        {"KZModelComponentIsoJump", "Event", "kSwitch-Gate-1"},
        {"KZModelComponentIsoJump", "Event", "kEventButton"},
        {"KZModelComponentIsoJump", "Event", ""},
        {"KZModelComponentMotor", "Affected asset", "12345"},
        {"KZModelComponentMotor", "Event", "kEventCollision"},
    };
    for (const auto& c : cases) {
        auto* made = create<KZModelComponent>(c.className);
        read(made, entry(c.attribute, key("selectedStringValue", c.selected)));
        // Confirms that reading stored the key, so that a later mismatch can only come from the
        // refresh.
        ASSERT_EQ(choice(made, c.attribute)->getValue(), c.selected);
        const std::string before = describeAttributes(made);
        made->refreshEnumLists();
        EXPECT_EQ(choice(made, c.attribute)->getValue(), c.selected) << c.className << " " << c.attribute;
        // Compares all described attributes as well, to catch a refresh that keeps this selection
        // but alters another attribute.
        EXPECT_EQ(describeAttributes(made), before) << c.className;
    }
}

// With no obstacle the refresh leaves the empty selection alone. Once one exists, the next refresh
// picks the first choice offered, which is "None" and not the obstacle "Ground".
TEST_F(InputComponentTest, AMotorWithoutAnAssetTakesTheFirstOfferedOnlyOnceThereIsAnObstacle) {
    KZModelComponentMotor* drive = motor();
    read(drive, entry("Affected asset", key("selectedStringValue", "")));
    drive->refreshEnumLists();
    EXPECT_EQ(drive->getAffectedAsset(), "");
    obstacle("Ground");
    drive->refreshEnumLists();
    EXPECT_EQ(drive->getAffectedAsset(), "None");
}

TEST_F(InputComponentTest, TheMoveShowsItsAssetOnlyForCollisions) {
    const struct {
        const char* event;
        bool assetShown;
    } cases[] = {{"kEventCollision", true}, {"kEventNone", false}, {"kEventStart", false}, {"kButton-A-0", false}};
    for (const auto& c : cases) {
        KZModelComponentMove* m = move();
        choose(m, "Event", c.event);
        EXPECT_EQ(m->getAttributeByName("Affected asset")->isVisible(), c.assetShown) << c.event;
        // Other changes leave it alone.
        choose(m, "Mathematical Operation", "kAdd");
        EXPECT_EQ(m->getAttributeByName("Affected asset")->isVisible(), c.assetShown) << c.event;
    }
}

TEST_F(InputComponentTest, TheMotorShowsItsMultipliersForAnyEventAndItsAssetForCollisions) {
    const struct {
        const char* event;
        bool multipliersShown, assetShown;
    } cases[] = {{"kEventNone", false, false}, {"kEventButton", true, false}, {"kEventCollision", true, true}};
    for (const auto& c : cases) {
        // Every event is reached once from a state with everything hidden and once from one with
        // everything shown, six runs in all. The result must depend on the last event alone: going
        // from kEventCollision to kEventNone has to hide all three attributes again.
        for (const char* before : {"kEventNone", "kEventCollision"}) {
            KZModelComponentMotor* drive = motor();
            choose(drive, "Event", before);
            choose(drive, "Event", c.event);
            EXPECT_EQ(drive->getAttributeByName("Linear Multiplier")->isVisible(), c.multipliersShown) << c.event;
            EXPECT_EQ(drive->getAttributeByName("Angular Multiplier")->isVisible(), c.multipliersShown) << c.event;
            EXPECT_EQ(drive->getAttributeByName("Affected asset")->isVisible(), c.assetShown) << c.event;
        }
    }
}

// The source is never touched, so its velocities are still marked empty. A copy that took the
// values without the marks would answer true here.
TEST_F(InputComponentTest, AClonedMoveKeepsItsEmptyMarks) {
    auto* copy = static_cast<KZModelComponentMove*>(move()->clone());
    EXPECT_FALSE(copy->hasLinearVelocityX());
    EXPECT_FALSE(copy->hasLinearVelocityY());
    EXPECT_FALSE(copy->hasAngularVelocity());
}

TEST_F(InputComponentTest, StandInControlsAreRegisteredOnlyWhileTheTestHoldsThem) {
    // The count is taken first instead of being written as a number, so the test holds however
    // many real classes are registered.
    const std::size_t classes = controller->getFactoryCount();
    {
        // The lifetime of this object is what is tested: its constructor adds the three control
        // classes and leaving the block removes them. Models of these classes can therefore be
        // created only inside the block.
        testsupport::StandInControlClasses standIns;
        EXPECT_EQ(controller->getFactoryCount(), classes + 3);
        auto* swipe = controller->createModel(swipeClass);
        ASSERT_NE(swipe, nullptr);
        // A switch is also a KZModelObjectButton, and the cast is needed to reach its action.
        auto* toggle = dynamic_cast<KZModelObjectButton*>(controller->createModel(switchClass));
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->getAction(), "kInputControllerActionButton");
        // The sender must lead back to the very model it was made for, whether that is a swipe
        // area or a switch.
        EXPECT_EQ(testsupport::makeControlSender(swipe)->getUserObject(), swipe);
        EXPECT_EQ(testsupport::makeControlSender(toggle)->getUserObject(), toggle);
    }
    EXPECT_EQ(controller->getFactoryCount(), classes);
    EXPECT_FALSE(controller->hasFactory(buttonClass));
    EXPECT_TRUE(controller->hasFactory("KZModelComponentMove"));
}

}  // namespace
