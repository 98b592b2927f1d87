/*
 * Checks the attribute types that hold plain values and link nothing: enum, key, string, colour,
 * gradient and path. Attributes come from the factory, and what they write is compared as one line
 * of text, which fixes key order and number format too. Missing entries usually read as zero or
 * empty even where a new attribute starts with something else. Gradients differ, because reading
 * merges stops into those already there while copying replaces them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/attributes/KZPAttributeColor.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeGradient.h"
#include "model/attributes/KZPAttributeKey.h"
#include "model/attributes/KZPAttributePath.h"
#include "model/attributes/KZPAttributeString.h"
#include "tests/model/attributes/AttributeTestSupport.h"

using attributetests::describe;
using attributetests::dictionaryWith;
using engine::Color4F;

namespace {

using PlainAttributeTest = attributetests::AttributeFixture;

TEST_F(PlainAttributeTest, FactoryMakesThePlainTypes) {
    const struct {
        int code;
        // The class in a dynamic_cast must be known at compile time, so each row brings its own
        // check. A null attribute fails it too, which stops the test before the pointer is used.
        std::function<bool(KZPAttribute*)> isRightClass;
    } cases[] = {
        {7, [](KZPAttribute* a) { return dynamic_cast<KZPAttributeEnum*>(a) != nullptr; }},
        {10, [](KZPAttribute* a) { return dynamic_cast<KZPAttributePath*>(a) != nullptr; }},
        {13, [](KZPAttribute* a) { return dynamic_cast<KZPAttributeColor*>(a) != nullptr; }},
        {16, [](KZPAttribute* a) { return dynamic_cast<KZPAttributeKey*>(a) != nullptr; }},
        {17, [](KZPAttribute* a) { return dynamic_cast<KZPAttributeGradient*>(a) != nullptr; }},
    };
    for (const auto& c : cases) {
        KZPAttribute* attribute = KZPAttribute::createWithType(owner, c.code, 1);
        ASSERT_TRUE(c.isRightClass(attribute)) << c.code;
        EXPECT_EQ(attribute->getType(), c.code);
        EXPECT_EQ(attribute->getFlags(), 1);
        EXPECT_EQ(attribute->getModel(), owner);
        // None of them links anything.
        EXPECT_EQ(attribute->getConnectionsDictionary()->count(), 0u) << c.code;
    }
}

TEST_F(PlainAttributeTest, EachTypeWritesItsKeysAtDefaults) {
    const struct {
        int code;
        const char* written;
    } cases[] = {
        {7, "selectedStringValue="},
        {16, "value=-1"},
        {6, "value="},
        {10, ""},
        {13, "r=0.000000;g=0.000000;b=0.000000;a=1.000000"},
        {17, ""},
    };
    for (const auto& c : cases) {
        KZPAttribute* attribute = KZPAttribute::createWithType(owner, c.code, 0);
        EXPECT_EQ(describe(attribute->getDictionary()), c.written) << c.code;
        attribute->hide();
        // "visible" comes before the type's own keys, and the separator appears only if there are
        // any: a hidden path gives "visible=0", a hidden key "visible=0;value=-1".
        EXPECT_EQ(describe(attribute->getDictionary()), std::string("visible=0") + (*c.written ? ";" : "") + c.written)
            << c.code;
    }
}

TEST_F(PlainAttributeTest, EnumSelectsTheFirstItemAndReadsItsKey) {
    KZPAttributeEnum* choice = make<KZPAttributeEnum>();
    choice->addItem("No ads", "kNoAds");
    choice->addItem("Custom", "kCustom");
    // The first item added becomes the selection, and adding a second does not move it.
    EXPECT_EQ(choice->getValue(), "kNoAds");
    EXPECT_TRUE(choice->hasItem("kCustom"));
    EXPECT_TRUE(choice->hasItem("kNeverAdded"));

    const struct {
        attributetests::Entries entries;
        const char* selected;
    } cases[] = {{{{"selectedStringValue", "kCustom"}}, "kCustom"}, {{{"selectedStringValue", ""}}, ""}, {{}, ""}};
    for (const auto& c : cases) {
        choice->setValue("kNoAds");
        choice->initWithDictionary(testsupport::viewOf(dictionaryWith(c.entries)));
        EXPECT_EQ(choice->getValue(), c.selected);
    }
    // The value need not be one of the added items. It is written as given, and it also survives a
    // copy into an enum that has no items.
    choice->setValue("12345");
    EXPECT_EQ(describe(choice->getDictionary()), "selectedStringValue=12345");

    KZPAttributeEnum* copy = make<KZPAttributeEnum>();
    copy->copyFrom(choice);
    EXPECT_EQ(copy->getValue(), "12345");
}

TEST_F(PlainAttributeTest, KeyWritesAlwaysAndReadsMissingAsZero) {
    KZPAttributeKey* key = make<KZPAttributeKey>();
    EXPECT_EQ(key->getValue(), -1);
    // The default becomes the current value as well, which is why it is what gets written next.
    key->setDefaultValue(16777235);
    EXPECT_EQ(key->getDefaultValue(), 16777235);
    EXPECT_EQ(describe(key->getDictionary()), "value=16777235");

    const struct {
        attributetests::Entries entries;
        int code;
    } cases[] = {{{{"value", "88"}}, 88}, {{{"value", "-1"}}, -1}, {{{"value", ""}}, 0}, {{}, 0}, {{{"value", "x"}}, 0}};
    for (const auto& c : cases) {
        key->setValue(32);
        key->initWithDictionary(testsupport::viewOf(dictionaryWith(c.entries)));
        EXPECT_EQ(key->getValue(), c.code);
    }

    key->setValue(74);
    KZPAttributeKey* copy = make<KZPAttributeKey>();
    // A different default on the copy shows that copyFrom takes only the value: it becomes 74
    // while the default stays 90.
    copy->setDefaultValue(90);
    copy->copyFrom(key);
    EXPECT_EQ(copy->getValue(), 74);
    EXPECT_EQ(copy->getDefaultValue(), 90);
}

TEST_F(PlainAttributeTest, StringReadsMissingAsEmptyAndCopiesItsValue) {
    KZPAttributeString* text = make<KZPAttributeString>();
    text->setDefaultValue("Untitled");
    EXPECT_EQ(describe(text->getDictionary()), "value=Untitled");
    text->initWithDictionary(testsupport::viewOf(dictionaryWith({{"value", "Level 1"}})));
    EXPECT_EQ(text->getValue(), "Level 1");
    KZPAttributeString* copy = make<KZPAttributeString>();
    copy->copyFrom(text);
    EXPECT_EQ(copy->getValue(), "Level 1");
    // Clearing the source comes last, after the copy has taken its value.
    text->initWithDictionary(testsupport::viewOf(engine::Dictionary::create()));
    EXPECT_EQ(text->getValue(), "");
}

TEST_F(PlainAttributeTest, ColorKeepsAllFourChannels) {
    KZPAttributeColor* color = make<KZPAttributeColor>();
    EXPECT_EQ(color->getValue(), Color4F(0, 0, 0, 1));
    // Channels are stored as given, neither scaled nor clamped, so 255 and 0.25 can stand side by
    // side. Texts carry six decimals.
    color->setValue(255, 128.5f, 0.25f, 0.5f);
    EXPECT_EQ(describe(color->getDictionary()), "r=255.000000;g=128.500000;b=0.250000;a=0.500000");

    KZPAttributeColor* back = make<KZPAttributeColor>();
    back->initWithDictionary(testsupport::viewOf(color->getDictionary()));
    EXPECT_EQ(back->getValue(), Color4F(255, 128.5f, 0.25f, 0.5f));
    // A fresh colour read back keeps a = 1.
    KZPAttributeColor* fresh = make<KZPAttributeColor>();
    // Read over a colour that holds other values, so each channel has to come from the dictionary.
    back->initWithDictionary(testsupport::viewOf(fresh->getDictionary()));
    EXPECT_EQ(back->getValue(), Color4F(0, 0, 0, 1));
    // Missing channels read 0, also a.
    back->initWithDictionary(testsupport::viewOf(dictionaryWith({{"r", "1"}})));
    // Alpha has no special default on reading: a dictionary with only "r" gives a = 0, whereas a
    // new colour has a = 1.
    EXPECT_EQ(back->getValue(), Color4F(1, 0, 0, 0));

    KZPAttributeColor* copy = make<KZPAttributeColor>();
    copy->copyFrom(color);
    EXPECT_EQ(copy->getValue(), Color4F(255, 128.5f, 0.25f, 0.5f));
}

// Only position and red vary; green and blue are 0 and alpha is 1, so red identifies a stop.
engine::Dictionary* stopEntry(const char* pos, const char* r) {
    return dictionaryWith({{"pos", pos}, {"r", r}, {"g", "0"}, {"b", "0"}, {"a", "1"}});
}

engine::Dictionary* gradientEntry(std::initializer_list<engine::Dictionary*> stops) {
    engine::Array* list = engine::Array::create();
    for (engine::Dictionary* stop : stops) list->addObject(stop);
    engine::Dictionary* entry = engine::Dictionary::create();
    entry->setObject(list, "gradients");
    return entry;
}

TEST_F(PlainAttributeTest, GradientAddsOrReplacesStopsByPosition) {
    KZPAttributeGradient* gradient = make<KZPAttributeGradient>();
    gradient->setStop(0, Color4F(1, 1, 1, 1));
    gradient->setStop(1, Color4F(0, 0, 0, 1));

    gradient->initWithDictionary(testsupport::viewOf(gradientEntry({stopEntry("0.5", "0.5")})));
    // Reading adds to the two existing stops, giving three. Looking a stop up by its float
    // position works here because 0.5 has an exact binary form.
    ASSERT_EQ(gradient->getStops().size(), 3u);
    EXPECT_EQ(gradient->getStops().at(0.5f), Color4F(0.5f, 0, 0, 1));

    gradient->initWithDictionary(testsupport::viewOf(gradientEntry({stopEntry("0", "0.25")})));
    // Position 0 is already taken, so its colour is replaced and the count stays at three.
    ASSERT_EQ(gradient->getStops().size(), 3u);
    EXPECT_EQ(gradient->getStops().at(0), Color4F(0.25f, 0, 0, 1));
    EXPECT_EQ(gradient->getStops().at(1), Color4F(0, 0, 0, 1));

    // Without the list, or with elements that are not stops, nothing changes.
    engine::Dictionary* odd = gradientEntry({});
    odd->arrayForKey("gradients")->addObject(engine::String::create("0.7"));
    gradient->initWithDictionary(testsupport::viewOf(odd));
    gradient->initWithDictionary(testsupport::viewOf(engine::Dictionary::create()));
    EXPECT_EQ(gradient->getStops().size(), 3u);

    // Stops are written by rising position, not in the order they were added, which was 0, 1, 0.5.
    EXPECT_EQ(describe(gradient->getDictionary()),
              "gradients=[{pos=0.000000;r=0.250000;g=0.000000;b=0.000000;a=1.000000},"
              "{pos=0.500000;r=0.500000;g=0.000000;b=0.000000;a=1.000000},"
              "{pos=1.000000;r=0.000000;g=0.000000;b=0.000000;a=1.000000}]");
}

TEST_F(PlainAttributeTest, GradientCopyReplacesTheStops) {
    KZPAttributeGradient* source = make<KZPAttributeGradient>();
    source->setStop(0.25f, Color4F(1, 0, 0, 1));
    KZPAttributeGradient* target = make<KZPAttributeGradient>();
    target->setStop(0, Color4F(1, 1, 1, 1));
    target->setStop(1, Color4F(0, 0, 0, 1));
    target->copyFrom(source);
    // Two stops become one: copying discards the target's stops at 0 and 1 instead of merging as
    // reading does.
    ASSERT_EQ(target->getStops().size(), 1u);
    EXPECT_EQ(target->getStops().at(0.25f), Color4F(1, 0, 0, 1));

    // Another type as the source copies only the base data.
    target->copyFrom(make<KZPAttributeColor>());
    EXPECT_EQ(target->getStops().size(), 1u);
}

TEST_F(PlainAttributeTest, PathCarriesOnlyTheBaseData) {
    KZPAttributePath* path = make<KZPAttributePath>();
    path->hide();
    KZPAttributePath* copy = make<KZPAttributePath>();
    copy->copyFrom(path);
    EXPECT_FALSE(copy->isVisible());
    // An empty dictionary has no "visible" entry, and that alone makes the hidden copy visible
    // again.
    copy->initWithDictionary(testsupport::viewOf(engine::Dictionary::create()));
    EXPECT_TRUE(copy->isVisible());
}

}  // namespace
