/*
 * Builds key-frame curves in two ways, through addKey and by reading a dictionary of texts, and
 * checks sampling, control values, frame numbers, cloning and writing. Adding keys sorts them by
 * time and computes the controls, while reading trusts the order and controls it is given; several
 * tests turn on that difference. Dictionaries go through a view before a curve reads them, and the
 * fixture empties the shared pool after each test.
 */
#include <gtest/gtest.h>

#include "model/KZAnimationCurve.h"
#include "platform/base/Containers.h"
#include "tests/support/PlistViews.h"

namespace {

// Each key takes two texts in a row: "{time,value}", then "{inControl,outControl}". A null preset
// leaves the "preset" entry out altogether, which reads differently from any written number.
engine::Dictionary* curveDictionary(std::initializer_list<const char*> points, const char* preset) {
    engine::Dictionary* dictionary = engine::Dictionary::create();
    engine::Array* list = engine::Array::create();
    for (const char* point : points) list->addObject(engine::String::create(point));
    dictionary->setObject(list, "points");
    if (preset) dictionary->setString(preset, "preset");
    return dictionary;
}

class AnimationCurveTest : public ::testing::Test {
protected:
    // Tests use the raw engine pointers up to their end and release none of them; the drain clears
    // the pool before the next test starts.
    void TearDown() override { engine::AutoreleasePool::sharedPool().drain(); }
};

TEST_F(AnimationCurveTest, ValueHoldsBeforeTheFirstAndAfterTheLastKey) {
    KZAnimationCurve curve;
    EXPECT_EQ(curve.getValueAt(3), 0);
    curve.addKey(0, 0);
    EXPECT_EQ(curve.getValueAt(-5), 0);
    curve.addKey(10, 1);
    EXPECT_EQ(curve.getValueAt(-1), 0);
    // Halfway between value 0 at time 0 and value 10 at time 1, the sample is 5.
    EXPECT_FLOAT_EQ(curve.getValueAt(0.5f), 5);
    EXPECT_EQ(curve.getValueAt(1), 10);
    EXPECT_EQ(curve.getValueAt(7), 10);

    KZAnimationCurve single;
    single.addKey(5, 2);
    for (float t : {-1.0f, 2.0f, 9.0f}) EXPECT_EQ(single.getValueAt(t), 5);
}

TEST_F(AnimationCurveTest, InnerKeysGetCentredControlsAndEndKeysKeepTheirs) {
    KZAnimationCurve curve;
    curve.addKey(0, 0);
    curve.addKey(10, 1);
    curve.addKey(4, 0.5f);
    const auto& keys = curve.getKeys();
    ASSERT_EQ(keys.size(), 3u);
    // The key added last has the middle time, so it must land at index 1.
    EXPECT_EQ(keys[1].time, 0.5f);
    // The midpoints to the neighbours are (0+4)/2 = 2 and (4+10)/2 = 7, with average 4.5. Shifting
    // both by 4 - 4.5 = -0.5 centres them on the key: 1.5 and 6.5.
    EXPECT_FLOAT_EQ(keys[1].inControl, 1.5f);
    EXPECT_FLOAT_EQ(keys[1].outControl, 6.5f);
    EXPECT_EQ(keys[0].outControl, 0);
    EXPECT_EQ(keys[2].inControl, 10);

    // A key at an existing time replaces that key only.
    curve.addKey(8, 0.5f);
    EXPECT_EQ(keys.size(), 3u);
    // The list was fetched before the replacement, so the reference must show the live keys. The
    // replaced key's controls both become its new value 8 and are not centred between the
    // neighbours.
    EXPECT_EQ(keys[1].value, 8);
    EXPECT_EQ(keys[1].inControl, 8);
    EXPECT_EQ(keys[1].outControl, 8);
    EXPECT_EQ(keys[0].value, 0);
    EXPECT_EQ(keys[2].value, 10);
}

TEST_F(AnimationCurveTest, KeyFramesRoundToThirtiethsHalfAwayFromZero) {
    const struct {
        float time;
        // The frame is time times 30, rounded: 0.01 gives 0.3 and so 0, 0.02 gives 0.6 and so 1. A
        // product too large for int stops at the largest int.
        int frame;
    } cases[] = {{0.5f, 15}, {0.01f, 0}, {0.02f, 1}, {-0.02f, -1}, {1e30f, 2147483647}};
    for (const auto& c : cases) {
        KZAnimationCurve curve;
        curve.addKey(1, c.time);
        EXPECT_EQ(curve.getKeyFrames(), std::vector<int>{c.frame}) << c.time;
    }
}

TEST_F(AnimationCurveTest, ReadKeepsFileOrderAndControlsWhileCloneSortsAndRecomputes) {
    KZAnimationCurve curve;
    curve.initWithDictionary(
        testsupport::viewOf(curveDictionary({"{2,20}", "{1,2}", "{1,10}", "{3,4}", "{0,0}", "{9,9}", "{5,5}"}, "7")));
    const auto& keys = curve.getKeys();
    ASSERT_EQ(keys.size(), 3u);  // the unpaired last text is dropped
    EXPECT_EQ(keys[0].time, 2);
    EXPECT_EQ(keys[0].value, 20);
    EXPECT_EQ(keys[0].inControl, 1);
    EXPECT_EQ(keys[0].outControl, 2);
    EXPECT_EQ(keys[2].time, 0);
    EXPECT_EQ(curve.getPreset(), 7);

    auto copy = curve.clone();
    ASSERT_EQ(copy->getKeys().size(), 3u);
    EXPECT_EQ(copy->getKeys()[0].time, 0);
    EXPECT_EQ(copy->getKeys()[2].time, 2);
    EXPECT_FLOAT_EQ(copy->getKeys()[1].inControl, 5);  // (0+10)/2 shifted by (10-15 + 10-5)/2 = 0
    // The preset is not carried over: the source has 7, yet the clone starts at the default 4.
    EXPECT_EQ(copy->getPreset(), 4);
}

TEST_F(AnimationCurveTest, DictionaryDefaultsAndWrongTypes) {
    KZAnimationCurve curve;
    EXPECT_EQ(curve.getPreset(), 4);
    engine::Dictionary* written = curve.getDictionary();
    ASSERT_NE(written->arrayForKey("points"), nullptr);
    EXPECT_EQ(written->arrayForKey("points")->count(), 0u);
    EXPECT_EQ(written->valueForKey("preset"), "4");

    KZAnimationCurve noPreset;
    noPreset.initWithDictionary(testsupport::viewOf(curveDictionary({}, nullptr)));
    // A missing "preset" reads as 0 and does not keep the 4 a new curve starts with.
    EXPECT_EQ(noPreset.getPreset(), 0);

    // "points" that is not an array reads as absent; a non-text element
    // reads as an empty text and keeps the pairing.
    engine::Dictionary* wrong = engine::Dictionary::create();
    wrong->setString("{1,1}", "points");
    KZAnimationCurve none;
    none.initWithDictionary(testsupport::viewOf(wrong));
    EXPECT_TRUE(none.getKeys().empty());

    engine::Dictionary* mixed = curveDictionary({"{1,5}"}, "4");
    mixed->arrayForKey("points")->addObject(engine::Dictionary::create());
    KZAnimationCurve paired;
    paired.initWithDictionary(testsupport::viewOf(mixed));
    ASSERT_EQ(paired.getKeys().size(), 1u);
    EXPECT_EQ(paired.getKeys()[0].value, 5);
    EXPECT_EQ(paired.getKeys()[0].outControl, 0);
}

TEST_F(AnimationCurveTest, WrittenCurveReadsBackTheSame) {
    KZAnimationCurve curve;
    curve.addKey(1.25f, 0);
    curve.addKey(-3, 0.5f);
    curve.addKey(2, 1);
    KZAnimationCurve back;
    back.initWithDictionary(testsupport::viewOf(curve.getDictionary()));
    ASSERT_EQ(back.getKeys().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Numbers pass through text, hence the tolerance. The middle key's inControl is -3.1875,
        // which a text with three decimals can only hold to within 0.0005.
        EXPECT_NEAR(back.getKeys()[i].value, curve.getKeys()[i].value, 1e-3);
        EXPECT_NEAR(back.getKeys()[i].inControl, curve.getKeys()[i].inControl, 1e-3);
        EXPECT_NEAR(back.getKeys()[i].outControl, curve.getKeys()[i].outControl, 1e-3);
    }
    EXPECT_EQ(back.getDictionary()->arrayForKey("points")->count(), 6u);
}

TEST_F(AnimationCurveTest, DefaultCurveIsEmptyWithPresetFour) {
    auto curve = KZAnimationCurve::createDefault();
    EXPECT_TRUE(curve->getKeys().empty());
    EXPECT_EQ(curve->getPreset(), 4);
}

}  // namespace
