/*
 * Checks the float, point and boolean attributes, whose values live in the attribute itself and
 * not in a link. Most tests are tables: each row gets a new attribute, changes it through setters
 * or a dictionary, and compares its getters or its written dictionary as text. Common rules run
 * through them: absent or blank values keep what was there, curves are kept per state and replaced
 * when a list is present, and copies own clones of the curves. The random tests reseed the
 * engine's shared generator to predict its draws.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "tests/model/attributes/AttributeTestSupport.h"

using attributetests::describe;
using attributetests::dictionaryWith;
using attributetests::oneCurveList;
using engine::Point;

namespace {

using ValueAttributeTest = attributetests::AttributeFixture;

// The text for a single key of value 5 at time 0 in state 2. The list from oneCurveList() is
// written back as this same text, so the keyed and the read cases can share it.
const char* kCurveText = "animations=[{state=2;animation={points=[{0.000,5.000},{5.000,5.000}];preset=4}}]";

TEST_F(ValueAttributeTest, FactoryMakesTheValueTypes) {
    EXPECT_NE(dynamic_cast<KZPAttributeFloat*>(KZPAttribute::createWithType(owner, 0, 0)), nullptr);
    EXPECT_NE(dynamic_cast<KZPAttributePoint*>(KZPAttribute::createWithType(owner, 1, 0)), nullptr);
    // Non-zero flags are passed here to show that the third argument reaches the attribute, next
    // to its type and its owner.
    KZPAttribute* flag = KZPAttribute::createWithType(owner, 14, 2);
    ASSERT_NE(dynamic_cast<KZPAttributeBoolean*>(flag), nullptr);
    EXPECT_EQ(flag->getType(), 14);
    EXPECT_EQ(flag->getFlags(), 2);
    EXPECT_EQ(flag->getModel(), owner);
}

// --- float ---

TEST_F(ValueAttributeTest, FloatWritesOnlyWhatDepartsFromItsDefaults) {
    const struct {
        const char* name;
        std::function<void(KZPAttributeFloat*)> change;
        const char* written;
    } cases[] = {
        {"untouched", [](KZPAttributeFloat*) {}, ""},
        {"value set", [](KZPAttributeFloat* f) { f->setValue(2.5f); }, "value=2.500000"},
        {"value set back", [](KZPAttributeFloat* f) { f->setValue(2.5f); f->setValue(1); }, ""},
        {"variable read", [](KZPAttributeFloat* f) { f->initWithDictionary(testsupport::viewOf(dictionaryWith({{"variableValue", "0.75"}}))); },
         "variableValue=0.750000"},
        {"useDefault off", [](KZPAttributeFloat* f) { f->setUseDefault(false); }, "useDefault=0"},
        {"empty read", [](KZPAttributeFloat* f) { f->initWithDictionary(testsupport::viewOf(dictionaryWith({{"isEmpty", "1"}}))); },
         "isEmpty=1"},
        {"variable flag read",
         [](KZPAttributeFloat* f) { f->initWithDictionary(testsupport::viewOf(dictionaryWith({{"useDefaultVarible", "0"}}))); },
         "useDefaultVarible=0"},
        {"hidden", [](KZPAttributeFloat* f) { f->hide(); }, "visible=0"},
        {"hidden and disabled, value still saved",
         [](KZPAttributeFloat* f) { f->hide(); f->setEnabled(false); f->setValue(-3); }, "value=-3.000000"},
        {"keyed", [](KZPAttributeFloat* f) { f->addAnimationKey(5, 0, 2); }, kCurveText},
    };
    // The defaults are set before the change because they decide what is written: 2.5 differs from
    // 1 and appears, while going back to 1 leaves the entry empty. Hiding alone writes visible=0,
    // but once the attribute is disabled as well that key is gone and the value -3 is still saved.
    for (const auto& c : cases) {
        KZPAttributeFloat* attribute = make<KZPAttributeFloat>();
        attribute->setDefaultValue(1);
        attribute->setDefaultVariableValue(0.5f);
        c.change(attribute);
        EXPECT_EQ(describe(attribute->getDictionary()), c.written) << c.name;
        // A value attribute has no links, so either a null or an empty dictionary will do.
        const engine::Dictionary* links = attribute->getConnectionsDictionary();
        EXPECT_TRUE(!links || links->count() == 0) << c.name;
    }
}

TEST_F(ValueAttributeTest, FloatReadsPresentNonEmptyKeys) {
    const struct {
        const char* name;
        attributetests::Entries entries;
        float value, variable;
        bool empty, useDefault, useDefaultVariable;
    } cases[] = {
        // Before each read: value 0.5, variable 0.25, empty, both flags off.
        {"nothing", {}, 0.5f, 0.25f, false, false, false},
        {"blank texts keep", {{"value", ""}, {"variableValue", ""}, {"useDefault", ""}, {"isEmpty", ""}}, 0.5f, 0.25f,
         false, false, false},
        {"all present", {{"value", "3"}, {"variableValue", "-2.5"}, {"useDefault", "1"}, {"isEmpty", "true"},
          {"useDefaultVarible", "yes"}}, 3, -2.5f, true, true, true},
        {"not a number", {{"value", "abc"}}, 0, 0.25f, false, false, false},
        {"false texts", {{"useDefault", "false"}, {"isEmpty", "0"}, {"useDefaultVarible", "false"}}, 0.5f, 0.25f, false,
         false, false},
    };
    // Two reads are made. The first moves the fields away from their usual state, the second is
    // the one under test, so a field that was kept can be told from one that was reset. The row
    // with no entries shows the difference: value and both useDefault flags survive, while isEmpty
    // falls back to false when its key is absent.
    for (const auto& c : cases) {
        KZPAttributeFloat* attribute = make<KZPAttributeFloat>();
        // The bounds matter in the row that reads 3: a value from a dictionary is taken as it is,
        // although setValue() would have held it at 1.
        attribute->setMinValue(-1);
        attribute->setMaxValue(1);
        attribute->setValue(0.5f);
        // The spelling useDefaultVarible is the key that is both read and written. Correcting it
        // would lose the flag in saved files.
        attribute->initWithDictionary(testsupport::viewOf(dictionaryWith({{"variableValue", "0.25"}, {"isEmpty", "1"},
                                                      {"useDefault", "0"}, {"useDefaultVarible", "0"}})));
        // Confirms the starting point. Without it, a false after the second read would not show
        // that the read had cleared the flag.
        ASSERT_TRUE(attribute->isEmpty());
        attribute->initWithDictionary(testsupport::viewOf(dictionaryWith(c.entries)));
        EXPECT_EQ(attribute->getValue(), c.value) << c.name;  // not clamped to [-1, 1]
        EXPECT_EQ(attribute->getVariableValue(), c.variable) << c.name;
        EXPECT_EQ(attribute->isEmpty(), c.empty) << c.name;
        EXPECT_EQ(attribute->getUseDefault(), c.useDefault) << c.name;
        EXPECT_EQ(attribute->getUseDefaultVariable(), c.useDefaultVariable) << c.name;
    }
}

TEST_F(ValueAttributeTest, FloatSettersClampButBoundsAndFilesDoNot) {
    // The last two rows have a minimum above the maximum. Both end at 1, so the maximum is applied
    // last: 0 is raised to 2 and then cut to 1, and 5 is cut straight to 1.
    const struct {
        float min, max, x, held;
    } cases[] = {{-1, 1, 3, 1}, {-1, 1, -5, -1}, {-1, 1, 0.25f, 0.25f}, {2, 1, 0, 1}, {2, 1, 5, 1}};
    for (const auto& c : cases) {
        KZPAttributeFloat* attribute = make<KZPAttributeFloat>();
        // Both bounds go in before the value, because clamping happens in the setter and not when
        // a bound changes.
        attribute->setMinValue(c.min);
        attribute->setMaxValue(c.max);
        attribute->setValue(c.x);
        EXPECT_EQ(attribute->getValue(), c.held) << c.min << ".." << c.max << " " << c.x;
        // The default goes through the same clamp, so it ends at the same number as the value.
        attribute->setDefaultValue(c.x);
        EXPECT_EQ(attribute->getDefaultValue(), c.held);
        // The integer setter is tried for whole numbers only: 0.25 would be cut to 0 before the
        // call and could not match the row.
        if (c.x == static_cast<int>(c.x)) {
            attribute->setIntValue(static_cast<int>(c.x));
            EXPECT_EQ(attribute->getValue(), c.held);
        }
    }
    KZPAttributeFloat* late = make<KZPAttributeFloat>();
    late->setValue(10);
    // Narrowing the range later leaves the 10 in place. Code that lowers a bound has to set the
    // value again if it wants it inside.
    late->setMaxValue(1);
    EXPECT_EQ(late->getValue(), 10);
}

TEST_F(ValueAttributeTest, FloatIntegerValueTruncatesAndSaturates) {
    const struct {
        // Truncation goes towards zero, so -2.7 gives -2 and not -3. Values beyond the range of
        // int stop at its limits, since a plain conversion of 1e20 would be undefined.
        float value;
        int integer;
    } cases[] = {{2.7f, 2}, {-2.7f, -2}, {1e20f, INT_MAX}, {-1e20f, INT_MIN}};
    KZPAttributeFloat* attribute = make<KZPAttributeFloat>();
    for (const auto& c : cases) {
        attribute->setValue(c.value);
        EXPECT_EQ(attribute->getIntValue(), c.integer) << c.value;
    }
}

TEST_F(ValueAttributeTest, FloatRandomValueDrawsFromTheFifteenBitSource) {
    KZPAttributeFloat* attribute = make<KZPAttributeFloat>();
    attribute->setValue(10);
    EXPECT_EQ(attribute->getRandomValue(), 10);  // no spread

    // Setting the default spread also moves the current spread, since the draws below use 2 at
    // once.
    attribute->setDefaultVariableValue(2);
    // The first seed lets the test look at the next raw number, the second rewinds the generator
    // so that getRandomValue() consumes the same one.
    engine::randomSeed(7);
    const int r = engine::randomNext();
    engine::randomSeed(7);
    // The raw number is scaled from 0..32767 to -1..1, multiplied by the spread and added to the
    // value. So 0 gives 8 and 32767 gives 12.
    EXPECT_FLOAT_EQ(attribute->getRandomValue(), (r / 32767.0f * 2.0f - 1.0f) * 2 + 10);

    // Each starts at the opposite end of the range, so that the first draws already pull them
    // towards the true extremes.
    float low = 12, high = 8;
    for (int i = 0; i < 20000; ++i) {
        const float x = attribute->getRandomValue();
        ASSERT_GE(x, 8);
        ASSERT_LE(x, 12);
        low = std::min(low, x);
        high = std::max(high, x);
    }
    // The whole range is reached: 15 bits scaled by 32767, not a 31-bit
    // generator squeezed to one end.
    EXPECT_LT(low, 8.01f);
    // With 20000 draws about 50 fall within 0.01 of each end, as 0.01 is 1/400 of the width of 4.
    // Both limits are therefore reached with a wide margin.
    EXPECT_GT(high, 11.99f);
}

TEST_F(ValueAttributeTest, FloatAnimatesThroughItsStateCurves) {
    KZPAttributeFloat* attribute = make<KZPAttributeFloat>();
    // A state without curves animates to 0. It does not fall back to the attribute's own value.
    EXPECT_EQ(attribute->getAnimatedValue(0.5f, 1), 0);
    attribute->addAnimationKey(5, 0.2f, 1);
    // One key holds for the whole time line: the key lies at 0.2, and both time 0 before it and
    // time 9 after it read 5.
    EXPECT_EQ(attribute->getAnimatedValue(0, 1), 5);
    EXPECT_EQ(attribute->getAnimatedValue(9, 1), 5);
    attribute->addAnimationKey(0, 0, 3);
    attribute->addAnimationKey(10, 1, 3);
    // Halfway between 0 at time 0 and 10 at time 1. Curves of different states do not mix, so
    // state 2 still reads 0.
    EXPECT_FLOAT_EQ(attribute->getAnimatedValue(0.5f, 3), 5);
    EXPECT_EQ(attribute->getAnimatedValue(0.5f, 2), 0);
    // Key times are reported as frames, 30 to the unit of time, so 0 and 1 become 0 and 30.
    EXPECT_EQ(attribute->getAnimationKeyFrames(3), (std::vector<int>{0, 30}));
    EXPECT_TRUE(attribute->getAnimationKeyFrames(2).empty());
    ASSERT_EQ(attribute->getAnimationCurves(1).size(), 1u);
    EXPECT_TRUE(attribute->getAnimationCurves(2).empty());
    // Asking about a state leaves nothing behind in the file.
    EXPECT_EQ(attribute->getDictionary()->arrayForKey("animations")->count(), 2u);

    std::vector<std::unique_ptr<KZAnimationCurve>> list;
    list.push_back(std::make_unique<KZAnimationCurve>());
    list.back()->addKey(7, 0);
    // The curves are moved in and the attribute becomes their owner; the list replaces the curve
    // that held 5 in state 1.
    attribute->setAnimationCurves(std::move(list), 1);
    EXPECT_EQ(attribute->getAnimatedValue(0, 1), 7);
    attribute->setAnimationCurves({}, 1);  // no curve: nothing changes
    EXPECT_EQ(attribute->getAnimatedValue(0, 1), 7);
}

TEST_F(ValueAttributeTest, FloatCurvesReadFromTheAnimationsList) {
    KZPAttributeFloat* attribute = make<KZPAttributeFloat>();
    engine::Dictionary* entry = engine::Dictionary::create();
    entry->setObject(oneCurveList(), "animations");
    attribute->initWithDictionary(testsupport::viewOf(entry));
    // The curve belongs to state 2, and having a single key it gives 5 at time 1 too.
    EXPECT_EQ(attribute->getAnimatedValue(1, 2), 5);
    EXPECT_EQ(describe(attribute->getDictionary()), kCurveText);

    // Without the key, or with a text in its place, the curves stay.
    attribute->initWithDictionary(testsupport::viewOf(dictionaryWith({{"animations", "x"}})));
    attribute->initWithDictionary(testsupport::viewOf(engine::Dictionary::create()));
    EXPECT_EQ(attribute->getAnimatedValue(1, 2), 5);
    // An empty list replaces them.
    entry->setObject(engine::Array::create(), "animations");
    // The same entry is used again with its list exchanged. A present but empty list clears the
    // curves, whereas a missing key or a text leaves them.
    attribute->initWithDictionary(testsupport::viewOf(entry));
    EXPECT_EQ(attribute->getAnimatedValue(1, 2), 0);
}

TEST_F(ValueAttributeTest, FloatCopyTakesValuesAndClonesCurves) {
    KZPAttributeFloat* source = make<KZPAttributeFloat>();
    source->setName("Source");
    source->setValue(4);
    source->setDefaultVariableValue(1.5f);
    source->setUseDefault(false);
    // Sets isEmpty and the variable flag by reading. useDefault is not in the entry and so keeps
    // the false set just before.
    source->initWithDictionary(testsupport::viewOf(dictionaryWith({{"value", "4"}, {"isEmpty", "1"}, {"useDefaultVarible", "0"}})));

    KZPAttributeFloat* target = make<KZPAttributeFloat>();
    target->setName("Target");
    target->setKind(1);
    target->setMinValue(-2);
    target->setMaxValue(2);
    target->setDefaultValue(1);
    // This curve is in state 1, while the source later gets one in state 2, so keeping, replacing
    // and merging curves would each give different readings.
    target->addAnimationKey(9, 0, 1);
    target->copyFrom(source);
    // The copied 4 lies above the target's maximum of 2, so copying passes by the clamp in
    // setValue().
    EXPECT_EQ(target->getValue(), 4);
    EXPECT_EQ(target->getVariableValue(), 1.5f);
    EXPECT_TRUE(target->isEmpty());
    EXPECT_FALSE(target->getUseDefault());
    EXPECT_FALSE(target->getUseDefaultVariable());
    // Default, bounds, name and kind describe the target's own slot and are not taken from the
    // source.
    EXPECT_EQ(target->getDefaultValue(), 1);
    EXPECT_EQ(target->getMinValue(), -2);
    EXPECT_EQ(target->getMaxValue(), 2);
    EXPECT_EQ(target->getName(), "Target");
    EXPECT_EQ(target->getKind(), 1);
    // A source without curves leaves the target's own.
    EXPECT_EQ(target->getAnimatedValue(0, 1), 9);

    source->addAnimationKey(3, 0, 2);
    target->copyFrom(source);
    // Once the source has a curve, the whole set is replaced. State 1 existed only in the target,
    // so it now reads 0.
    EXPECT_EQ(target->getAnimatedValue(0, 1), 0);
    EXPECT_EQ(target->getAnimatedValue(0, 2), 3);
    // The copy owns its curves.
    source->addAnimationKey(6, 0, 2);
    EXPECT_EQ(target->getAnimatedValue(0, 2), 3);
}

TEST_F(ValueAttributeTest, FloatLogsNameAndValue) {
    KZPAttributeFloat* attribute = make<KZPAttributeFloat>();
    attribute->setName("Speed");
    attribute->setValue(1.5f);
    // The capture is opened after the name and value are set, just ahead of the one call whose
    // message is checked. The value is printed with six decimals.
    engine::ScopedLogCapture log;
    attribute->logValue();
    EXPECT_TRUE(log.contains("name: Speed - 1.500000"));
}

// --- point ---

TEST_F(ValueAttributeTest, PointAlwaysWritesItsValue) {
    const struct {
        const char* name;
        std::function<void(KZPAttributePoint*)> change;
        const char* written;
    } cases[] = {
        {"at default", [](KZPAttributePoint*) {}, "value={0.000,0.000}"},
        {"set", [](KZPAttributePoint* p) { p->setValue(Point(1.23456f, -2)); }, "value={1.235,-2.000}"},
        {"variable y only",
         [](KZPAttributePoint* p) { p->initWithDictionary(testsupport::viewOf(dictionaryWith({{"variableValue", "{0,0.5}"}}))); },
         "value={0.000,0.000};variableValue={0.000,0.500}"},
        {"empty axes", [](KZPAttributePoint* p) { p->setXEmpty(true); p->setYEmpty(true); },
         "value={0.000,0.000};isXEmpty=1;isYEmpty=1"},
        {"useDefault off", [](KZPAttributePoint* p) { p->setUseDefault(false); }, "value={0.000,0.000};useDefault=0"},
        {"hidden", [](KZPAttributePoint* p) { p->hide(); }, "visible=0;value={0.000,0.000}"},
        {"keyed", [](KZPAttributePoint* p) { p->addAnimationKey(Point(5, 6), 0, 2); },
         "value={0.000,0.000};"
         "animationsX=[{state=2;animation={points=[{0.000,5.000},{5.000,5.000}];preset=4}}];"
         "animationsY=[{state=2;animation={points=[{0.000,6.000},{6.000,6.000}];preset=4}}]"},
    };
    // Unlike the float, a point writes its value even at the default, with three decimals, so
    // 1.23456 becomes 1.235. The spread is written as a pair when either axis is set, as {0,0.5}
    // shows. A single key on a point fills two lists, 5 under animationsX and 6 under animationsY.
    for (const auto& c : cases) {
        KZPAttributePoint* attribute = make<KZPAttributePoint>();
        c.change(attribute);
        EXPECT_EQ(describe(attribute->getDictionary()), c.written) << c.name;
    }
}

TEST_F(ValueAttributeTest, PointReadsPresentNonEmptyKeys) {
    const struct {
        const char* name;
        attributetests::Entries entries;
        Point value, variable;
        bool xEmpty, yEmpty, useDefault;
    } cases[] = {
        // Before each read: value (1, 2), variable (3, 4), both axes empty, useDefault off.
        {"nothing", {}, {1, 2}, {3, 4}, false, false, false},
        {"blank texts keep", {{"value", ""}, {"variableValue", ""}, {"useDefault", ""}}, {1, 2}, {3, 4}, false, false,
         false},
        {"all present", {{"value", "{-1.5,8}"}, {"variableValue", "{0,1}"}, {"isXEmpty", "1"}, {"isYEmpty", "true"},
          {"useDefault", "1"}}, {-1.5f, 8}, {0, 1}, true, true, true},
        {"malformed point", {{"value", "nonsense"}}, {0, 0}, {3, 4}, false, false, false},
    };
    for (const auto& c : cases) {
        KZPAttributePoint* attribute = make<KZPAttributePoint>();
        // This first read prepares the fields and the second is the one under test. When their
        // keys are absent, the two empty flags return to false, while value, spread and useDefault
        // stay. A malformed point is not the same as a blank one: it reads as {0,0} instead of
        // keeping {1,2}.
        attribute->initWithDictionary(testsupport::viewOf(dictionaryWith({{"value", "{1,2}"}, {"variableValue", "{3,4}"},
                                                      {"isXEmpty", "1"}, {"isYEmpty", "1"}, {"useDefault", "0"}})));
        attribute->initWithDictionary(testsupport::viewOf(dictionaryWith(c.entries)));
        EXPECT_EQ(attribute->getValue(), c.value) << c.name;
        EXPECT_EQ(attribute->getVariableValue(), c.variable) << c.name;
        EXPECT_EQ(attribute->isXEmpty(), c.xEmpty) << c.name;
        EXPECT_EQ(attribute->isYEmpty(), c.yEmpty) << c.name;
        EXPECT_EQ(attribute->getUseDefault(), c.useDefault) << c.name;
    }
}

TEST_F(ValueAttributeTest, PointRandomValueDrawsYFirst) {
    KZPAttributePoint* attribute = make<KZPAttributePoint>();
    attribute->initWithDictionary(testsupport::viewOf(dictionaryWith({{"value", "{100,-50}"}, {"variableValue", "{10,20}"}})));
    // Two numbers are drawn ahead and the generator is rewound, so the attribute's two draws can
    // be matched to the axes.
    engine::randomSeed(11);
    const int first = engine::randomNext();
    const int second = engine::randomNext();
    engine::randomSeed(11);
    const Point p = attribute->getRandomValue();
    // y takes the first draw and x the second. Swapping them would give different points for the
    // same seed.
    EXPECT_FLOAT_EQ(p.y, (first / 32767.0f * 2.0f - 1.0f) * 20 - 50);
    EXPECT_FLOAT_EQ(p.x, (second / 32767.0f * 2.0f - 1.0f) * 10 + 100);
    for (int i = 0; i < 5000; ++i) {
        const Point q = attribute->getRandomValue();
        // Each axis spreads around its own centre: 100 plus or minus 10 for x, -50 plus or minus
        // 20 for y.
        ASSERT_TRUE(q.x >= 90 && q.x <= 110 && q.y >= -70 && q.y <= -30) << q.x << "," << q.y;
    }
}

TEST_F(ValueAttributeTest, PointAnimatesEachAxis) {
    KZPAttributePoint* attribute = make<KZPAttributePoint>();
    EXPECT_EQ(attribute->getAnimatedValue(0, 0), Point(0, 0));
    attribute->addAnimationKey(Point(0, 10), 0, 1);
    attribute->addAnimationKey(Point(10, 30), 1, 1);
    // Each axis is interpolated separately: x from 0 to 10 gives 5, y from 10 to 30 gives 20.
    const Point half = attribute->getAnimatedValue(0.5f, 1);
    EXPECT_FLOAT_EQ(half.x, 5);
    EXPECT_FLOAT_EQ(half.y, 20);
    EXPECT_EQ(attribute->getAnimatedValue(0.5f, 0), Point(0, 0));
    EXPECT_EQ(attribute->getAnimationKeyFrames(1), (std::vector<int>{0, 30}));
    // One curve for x and one for y; a state is listed only when it has both.
    EXPECT_EQ(attribute->getAnimationCurves(1).size(), 2u);

    // A state with only an x curve (read from a file) animates x alone and
    // lists no curve pair.
    engine::Dictionary* entry = engine::Dictionary::create();
    entry->setObject(oneCurveList("4"), "animationsX");
    attribute->initWithDictionary(testsupport::viewOf(entry));
    // State 4 has an x curve of 5 and no y curve, so the missing axis reads 0.
    EXPECT_EQ(attribute->getAnimatedValue(0, 4), Point(5, 0));
    EXPECT_TRUE(attribute->getAnimationCurves(4).empty());
    // The x list replaced the x curves only.
    EXPECT_EQ(attribute->getAnimatedValue(1, 1), Point(0, 30));

    std::vector<std::unique_ptr<KZAnimationCurve>> pair;
    // The order in the list decides the axis: the first curve becomes x with 7, the second y with
    // 8.
    for (float v : {7.0f, 8.0f}) {
        pair.push_back(std::make_unique<KZAnimationCurve>());
        pair.back()->addKey(v, 0);
    }
    attribute->setAnimationCurves(std::move(pair), 6);
    EXPECT_EQ(attribute->getAnimatedValue(0, 6), Point(7, 8));
}

TEST_F(ValueAttributeTest, PointCopyTakesValuesAndClonesEachAxis) {
    KZPAttributePoint* source = make<KZPAttributePoint>();
    source->initWithDictionary(testsupport::viewOf(dictionaryWith({{"value", "{1,2}"}, {"variableValue", "{3,4}"}, {"isYEmpty", "1"},
                                               {"useDefault", "0"}})));
    KZPAttributePoint* target = make<KZPAttributePoint>();
    target->setDefaultValue(Point(9, 9));
    // A curve in state 0 of the target, to see whether a copy keeps it or drops it.
    target->addAnimationKey(Point(1, 1), 0, 0);
    target->copyFrom(source);
    EXPECT_EQ(target->getValue(), Point(1, 2));
    EXPECT_EQ(target->getVariableValue(), Point(3, 4));
    EXPECT_FALSE(target->isXEmpty());
    EXPECT_TRUE(target->isYEmpty());
    EXPECT_FALSE(target->getUseDefault());
    EXPECT_EQ(target->getDefaultValue(), Point(9, 9));
    // The source has no curves yet, so the target's own remain although the values were taken
    // over.
    EXPECT_EQ(target->getAnimatedValue(0, 0), Point(1, 1));

    source->addAnimationKey(Point(4, 5), 0, 3);
    target->copyFrom(source);
    // Now the source has curves on both axes and they replace the target's, so state 0 reads
    // {0,0}.
    EXPECT_EQ(target->getAnimatedValue(0, 0), Point(0, 0));
    EXPECT_EQ(target->getAnimatedValue(0, 3), Point(4, 5));
    // Changes the source after the copy. The target still reads {4,5}, so it does not share the
    // curves.
    source->addAnimationKey(Point(0, 0), 0, 3);
    EXPECT_EQ(target->getAnimatedValue(0, 3), Point(4, 5));
}

TEST_F(ValueAttributeTest, PointLogsNameAndValue) {
    KZPAttributePoint* attribute = make<KZPAttributePoint>();
    attribute->setName("Position");
    attribute->setValue(Point(1, -2));
    // Opened just before logValue(), so that the message has to come from that call. Each
    // coordinate is printed with six decimals, unlike the three used in the written dictionary.
    engine::ScopedLogCapture log;
    attribute->logValue();
    EXPECT_TRUE(log.contains("name: Position - {1.000000,-2.000000}"));
}

// --- boolean ---

TEST_F(ValueAttributeTest, BooleanWritesItsValueWhenItDiffersFromTheDefault) {
    const struct {
        bool defaultValue, value;
        const char* written;
    } cases[] = {{false, false, ""}, {false, true, "value=1"}, {true, false, "value=0"}, {true, true, ""}};
    // Writing depends on the difference from the default and not on the value being true: with a
    // default of true, it is the false that has to be saved, as 0.
    for (const auto& c : cases) {
        KZPAttributeBoolean* attribute = make<KZPAttributeBoolean>();
        attribute->setDefaultValue(c.defaultValue);
        attribute->setValue(c.value);
        EXPECT_EQ(describe(attribute->getDictionary()), c.written) << c.defaultValue << c.value;
    }
}

TEST_F(ValueAttributeTest, BooleanReadsPresentNonEmptyValue) {
    const struct {
        const char* text;
        bool before, after;
    } cases[] = {{"1", false, true}, {"yes", false, true}, {"false", true, false}, {"0", true, false},
                 {"", true, true}, {nullptr, true, true}};
    // Where the text should change the value, the attribute starts at the opposite one. The blank
    // and the absent key, the latter given as null, start and end at true, which shows that
    // neither is read as false.
    for (const auto& c : cases) {
        KZPAttributeBoolean* attribute = make<KZPAttributeBoolean>();
        attribute->setValue(c.before);
        attribute->initWithDictionary(testsupport::viewOf(c.text ? dictionaryWith({{"value", c.text}}) : engine::Dictionary::create()));
        EXPECT_EQ(attribute->getValue(), c.after) << (c.text ? c.text : "(absent)");
    }
}

TEST_F(ValueAttributeTest, BooleanCurvesAreReadWrittenAndCopied) {
    KZPAttributeBoolean* source = make<KZPAttributeBoolean>();
    engine::Dictionary* entry = dictionaryWith({{"value", "1"}});
    entry->setObject(oneCurveList(), "animations");
    source->initWithDictionary(testsupport::viewOf(entry));
    EXPECT_EQ(describe(source->getDictionary()), std::string("value=1;") + kCurveText);
    // The single key lies at time 0, hence frame 0.
    EXPECT_EQ(source->getAnimationKeyFrames(2), (std::vector<int>{0}));
    EXPECT_EQ(source->getAnimationCurves(2).size(), 1u);

    KZPAttributeBoolean* target = make<KZPAttributeBoolean>();
    target->copyFrom(source);
    EXPECT_TRUE(target->getValue());
    EXPECT_EQ(target->getAnimationCurves(2).size(), 1u);
    // Compares the curve pointers: the same one in both attributes would mean shared ownership.
    EXPECT_NE(target->getAnimationCurves(2)[0], source->getAnimationCurves(2)[0]);

    // A source without curves keeps the target's.
    KZPAttributeBoolean* plain = make<KZPAttributeBoolean>();
    target->copyFrom(plain);
    // The value follows the plain source and turns false, while the curve list stays, as with
    // float and point.
    EXPECT_FALSE(target->getValue());
    EXPECT_EQ(target->getAnimationCurves(2).size(), 1u);
}

TEST_F(ValueAttributeTest, ValuesRoundTripThroughTheirOwnDictionaries) {
    KZPAttributeFloat* number = make<KZPAttributeFloat>();
    number->setDefaultValue(1);
    // -0.125 is exact as a float and also fits the six decimals of the text, so plain equality
    // holds after the round trip.
    number->setValue(-0.125f);
    number->addAnimationKey(2, 0.5f, 1);
    KZPAttributeFloat* numberBack = make<KZPAttributeFloat>();
    // The default is not part of the entry and has to be the same on both sides, as it decides
    // whether the value is written and so whether the two texts agree.
    numberBack->setDefaultValue(1);
    numberBack->initWithDictionary(testsupport::viewOf(number->getDictionary()));
    EXPECT_EQ(numberBack->getValue(), -0.125f);
    EXPECT_EQ(describe(numberBack->getDictionary()), describe(number->getDictionary()));

    KZPAttributePoint* point = make<KZPAttributePoint>();
    // Points are saved with three decimals. These coordinates need at most one, so nothing is lost
    // in rounding.
    point->setValue(Point(12.5f, -3));
    point->setXEmpty(true);
    KZPAttributePoint* pointBack = make<KZPAttributePoint>();
    pointBack->initWithDictionary(testsupport::viewOf(point->getDictionary()));
    EXPECT_EQ(pointBack->getValue(), Point(12.5f, -3));
    EXPECT_TRUE(pointBack->isXEmpty());
}

}  // namespace
