/*
 * Covers what attributes have in common (creation by type code, visibility, enabling, copying),
 * then the group and string types, and finally the free functions for curve lists and dictionary
 * merging. Most attribute tests change the state first and then read or copy over it, so that a
 * result can only come from the call being checked. Reading takes a view of a dictionary, and a
 * missing entry resets the field instead of keeping its old value. Tests without the fixture drain
 * the pool themselves.
 */
#include <gtest/gtest.h>

#include "model/attributes/KZPAttributeGroup.h"
#include "model/attributes/KZPAttributeString.h"
#include "platform/base/PropertyList.h"
#include "tests/model/ModelFixture.h"

using engine::Dictionary;

namespace {

class AttributeTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        owner = create<TestModel>("TestModel");
    }
    TestModel* owner = nullptr;
};

// Pairs are given as key and text, while setString takes the text first, hence the swapped
// arguments.
Dictionary* dictionaryWith(std::initializer_list<std::pair<const char*, const char*>> entries) {
    Dictionary* dictionary = Dictionary::create();
    for (const auto& entry : entries) dictionary->setString(entry.second, entry.first);
    return dictionary;
}

TEST_F(AttributeTest, FactoryMakesOnlyTheCodesItKnows) {
    // An unknown code gives null and no generic attribute, so callers have to check the result.
    for (int code : {3, 4, 19, -1, 1000}) EXPECT_EQ(KZPAttribute::createWithType(owner, code, 0), nullptr) << code;

    KZPAttribute* text = KZPAttribute::createWithType(owner, 6, 3);
    ASSERT_NE(dynamic_cast<KZPAttributeString*>(text), nullptr);
    EXPECT_EQ(text->getModel(), owner);
    EXPECT_EQ(text->getType(), 6);
    EXPECT_EQ(text->getFlags(), 3);
    EXPECT_EQ(text->getName(), "");
    EXPECT_TRUE(text->isVisible());
    EXPECT_TRUE(text->isEnabled());
    EXPECT_EQ(text->getKind(), 0);
    EXPECT_NE(dynamic_cast<KZPAttributeGroup*>(KZPAttribute::createWithType(owner, 12, 0)), nullptr);
}

TEST_F(AttributeTest, VisibleIsWrittenOnlyWhenHiddenAndEnabled) {
    // A new group is visible and enabled, so it has nothing to write and its dictionary is empty.
    KZPAttributeGroup* group = owner->addAttribute<KZPAttributeGroup>("Group");
    EXPECT_EQ(group->getDictionary()->count(), 0u);

    group->hide();
    EXPECT_EQ(group->getDictionary()->valueForKey("visible"), "0");

    group->setEnabled(false);
    // The group is still hidden here, but being disabled suppresses the entry. Hidden state is
    // therefore lost on a write and read, as the end of this test shows.
    EXPECT_FALSE(group->getDictionary()->hasKey("visible"));
    EXPECT_EQ(group->getConnectionsDictionary(), nullptr);
    // Read back, the disabled attribute is visible again.
    group->initWithDictionary(testsupport::viewOf(group->getDictionary()));
    EXPECT_TRUE(group->isVisible());
}

TEST_F(AttributeTest, VisibleReadsAsABooleanAndDefaultsToShown) {
    const struct {
        const char* text;
        bool visible;
    } cases[] = {{"false", false}, {"0", false}, {"1", true}, {"no", true}, {"", true}};
    KZPAttribute* attribute = owner->getNameAttribute();
    for (const auto& c : cases) {
        // Starting hidden proves that a visible result comes from the read and is not left over.
        attribute->hide();
        attribute->initWithDictionary(testsupport::viewOf(dictionaryWith({{"visible", c.text}})));
        EXPECT_EQ(attribute->isVisible(), c.visible) << c.text;
    }
    attribute->hide();
    attribute->initWithDictionary(testsupport::viewOf(Dictionary::create()));
    EXPECT_TRUE(attribute->isVisible());

    // A non-text "visible" reads as absent.
    attribute->hide();
    Dictionary* wrongType = Dictionary::create();
    wrongType->setObject(Dictionary::create(), "visible");
    attribute->initWithDictionary(testsupport::viewOf(wrongType));
    EXPECT_TRUE(attribute->isVisible());
}

TEST_F(AttributeTest, CopyKeepsNameOwnerAndKind) {
    TestModel* other = create<TestModel>("TestModel");
    // Target and source differ in flags (1 and 7) and in kind (1 and 0), so the checks can tell
    // which fields the copy takes: flags, visibility and enabling come from the source, while
    // name, owner and kind stay.
    KZPAttribute* target = owner->addAttribute("Target", 12, 1, nullptr, 1);
    KZPAttribute* source = other->addAttribute("Source", 12, 7, nullptr, 0);
    source->hide();
    source->setEnabled(false);
    target->copyFrom(source);
    EXPECT_EQ(target->getName(), "Target");
    EXPECT_EQ(target->getModel(), owner);
    EXPECT_EQ(target->getKind(), 1);
    EXPECT_EQ(target->getFlags(), 7);
    EXPECT_FALSE(target->isVisible());
    EXPECT_FALSE(target->isEnabled());
}

TEST_F(AttributeTest, GroupPassesShowHideUpdateAndCopyToChildren) {
    KZPAttributeGroup* group = owner->addAttribute<KZPAttributeGroup>("Group");
    // Children are listed in the group and also count as attributes of the model itself, which is
    // why the total below includes them.
    auto* first = owner->addAttribute<KZPAttributeString>("First", 0, group);
    auto* second = owner->addAttribute<KZPAttributeString>("Second", 0, group);
    ASSERT_EQ(group->getChildren()->count(), 2u);
    EXPECT_EQ(owner->getAttributesCount(), 5);  // Name, Title, Group, First, Second

    // Only the child is hidden while the group is still visible. show() must reach the children
    // even when the group's own state does not change.
    first->hide();
    group->show();
    EXPECT_TRUE(first->isVisible());
    group->hide();
    EXPECT_FALSE(group->isVisible());
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());

    TestModel* other = create<TestModel>("TestModel");
    // This group and its child are visible, while the target group and both its children were
    // hidden just above.
    KZPAttributeGroup* otherGroup = other->addAttribute<KZPAttributeGroup>("Group");
    other->addAttribute<KZPAttributeString>("First", 0, otherGroup)->setValue("copied");
    // A shorter source group leaves the surplus child alone.
    second->setValue("kept");
    group->copyFrom(otherGroup);
    EXPECT_EQ(first->getValue(), "copied");
    // The child's visibility is copied along with its value, which undoes the earlier hide.
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(second->getValue(), "kept");
}

TEST_F(AttributeTest, StringWritesItsValueAlwaysAndReadsAMissingOneAsEmpty) {
    auto* text = owner->addAttribute<KZPAttributeString>("Text");
    // Setting the default also sets the current value. The reverse does not hold: setValue below
    // leaves the default at "default".
    text->setDefaultValue("default");
    EXPECT_EQ(text->getDictionary()->valueForKey("value"), "default");

    text->setValue("changed");
    EXPECT_EQ(text->getValue(), "changed");
    EXPECT_EQ(text->getDefaultValue(), "default");
    EXPECT_EQ(text->getDictionary()->valueForKey("value"), "changed");

    text->initWithDictionary(testsupport::viewOf(dictionaryWith({{"value", "from file"}})));
    EXPECT_EQ(text->getValue(), "from file");
    text->initWithDictionary(testsupport::viewOf(dictionaryWith({{"visible", "0"}})));
    // A dictionary without "value" empties the text and does not bring back the default.
    EXPECT_EQ(text->getValue(), "");

    Dictionary* wrongType = Dictionary::create();
    wrongType->setObject(engine::Array::create(), "value");
    text->setValue("x");
    text->initWithDictionary(testsupport::viewOf(wrongType));
    EXPECT_EQ(text->getValue(), "");

    // Copying from another type copies only the base fields.
    text->setValue("mine");
    text->copyFrom(owner->addAttribute("Group", 12));
    EXPECT_EQ(text->getValue(), "mine");
}

// Makes one list element whose curve has a single key at time 0, so getValueAt(0) later tells
// which element was kept. A null state leaves the "state" entry out.
Dictionary* curveEntry(const char* state, float value) {
    KZAnimationCurve curve;
    curve.addKey(value, 0);
    Dictionary* element = Dictionary::create();
    if (state) element->setString(state, "state");
    element->setObject(curve.getDictionary(), "animation");
    return element;
}

TEST(AnimationCurveList, ReadKeepsTheLastCurveOfAStateAndSkipsBrokenElements) {
    engine::Array* list = engine::Array::create();
    list->addObject(curveEntry("2", 1));
    list->addObject(curveEntry("2", 2));
    list->addObject(curveEntry(nullptr, 3));
    Dictionary* noAnimation = Dictionary::create();
    noAnimation->setString("5", "state");
    list->addObject(noAnimation);
    Dictionary* animationNotADictionary = Dictionary::create();
    animationNotADictionary->setString("6", "state");
    animationNotADictionary->setString("x", "animation");
    list->addObject(animationNotADictionary);
    list->addObject(engine::String::create("not a dictionary"));

    KZAnimationCurveMap curves = readAnimationCurves(testsupport::arrayView(list).list());
    // Two of the six elements' states survive: the second curve for state 2 replaces the first,
    // and the element without a state goes under 0. Elements without a usable "animation"
    // dictionary, and the plain text, add no entry.
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves.at(2)->getValueAt(0), 2);
    EXPECT_EQ(curves.at(0)->getValueAt(0), 3);
    EXPECT_TRUE(readAnimationCurves(engine::PlistArray()).empty());
    engine::AutoreleasePool::sharedPool().drain();
}

TEST(AnimationCurveList, WriteSkipsEmptyEntriesInStateOrderAndRoundTrips) {
    KZAnimationCurveMap curves;
    curves[3] = std::make_unique<KZAnimationCurve>();
    curves[3]->addKey(4, 1);
    // A curve without keys is still written; only an entry without a curve object is skipped.
    curves[1] = std::make_unique<KZAnimationCurve>();
    curves[2];  // an entry a lookup left without a curve
    curves[-1] = std::make_unique<KZAnimationCurve>();

    engine::Array* list = writeAnimationCurves(curves);
    ASSERT_EQ(list->count(), 3u);
    auto stateAt = [list](unsigned i) {
        return static_cast<Dictionary*>(list->objectAtIndex(i))->valueForKey("state");
    };
    // State -1 sorts first but is written as an unsigned 32-bit number, 2^32 - 1 = 4294967295.
    // Reading turns it back into -1, as the count check below confirms.
    EXPECT_EQ(stateAt(0), "4294967295");
    EXPECT_EQ(stateAt(1), "1");
    EXPECT_EQ(stateAt(2), "3");

    KZAnimationCurveMap back = readAnimationCurves(testsupport::arrayView(list).list());
    ASSERT_EQ(back.size(), 3u);
    EXPECT_TRUE(back.count(-1));
    EXPECT_EQ(back.at(3)->getValueAt(1), 4);

    KZAnimationCurveMap copy = cloneAnimationCurves(curves);
    EXPECT_EQ(copy.size(), 3u);
    // Cloning drops the entry without a curve, and the curves it keeps are new objects, not shared
    // with the source map.
    EXPECT_FALSE(copy.count(2));
    EXPECT_NE(copy.at(3).get(), curves.at(3).get());
    EXPECT_EQ(copy.at(3)->getValueAt(1), 4);
    engine::AutoreleasePool::sharedPool().drain();
}

TEST(MergeDictionaries, SourceEntriesReplaceAndExtendTheTarget) {
    Dictionary* target = dictionaryWith({{"a", "1"}, {"b", "2"}});
    Dictionary* source = dictionaryWith({{"b", "3"}, {"c", "4"}});
    // The merge changes the target in place and returns that same pointer: "a" stays, "b" goes
    // from 2 to 3 and "c" is added.
    EXPECT_EQ(mergeDictionaries(target, source), target);
    EXPECT_EQ(engine::propertyListText(target), engine::propertyListText(dictionaryWith({{"a", "1"}, {"b", "3"}, {"c", "4"}})));
    // If either side is null the result is null, even when the target exists, so the result must
    // not replace a target pointer unchecked.
    EXPECT_EQ(mergeDictionaries(nullptr, source), nullptr);
    EXPECT_EQ(mergeDictionaries(target, nullptr), nullptr);
    engine::AutoreleasePool::sharedPool().drain();
}

}  // namespace
