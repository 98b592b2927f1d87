/*
 * Checks how a level section reads and writes its flags, distances and links, how it is found by
 * its screen, how it passes its disabled state to its children and what a clone takes along.
 * Sections, objects and linkers are made through the fixture and tied together either by direct
 * calls or by lists of ids in a dictionary. The registry is the shared state behind this: ids are
 * resolved through it and the sections of a screen come back in its order, so the order in which a
 * test creates its models matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/KZModelLinker.h"
#include "model/classes/KZModelLevelSection.h"
#include "model/classes/KZModelObject.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/attributes/AttributeTestSupport.h"
#include "tests/model/classes/ClassTestSupport.h"

using attributetests::describe;
using namespace classtests;

namespace {

class LevelSectionTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // Runs before every test body, so that the class names passed to create lead to the real
        // models.
        useRealClasses();
    }

    // Always sets a screen id, so a section from here never shows the constructor's -1. Tests
    // about that default have to call create themselves.
    KZModelLevelSection* section(int parentScreenId = 1) {
        auto* made = create<KZModelLevelSection>("KZModelLevelSection");
        made->setParentScreenId(parentScreenId);
        return made;
    }
    KZModelObject* object() { return create<KZModelObject>("KZModelObject"); }
    // The order of the arguments matters: a becomes the A end and b the B end, and the clone test
    // checks each end separately.
    KZModelLinker* linker(KZModel* a, KZModel* b) {
        auto* made = create<KZModelLinker>("KZModelLinker");
        made->setObjectA(a);
        made->setObjectB(b);
        return made;
    }
    static std::vector<unsigned> ids(const std::vector<KZModelObject*>& models) {
        std::vector<unsigned> list;
        for (const KZModel* model : models) list.push_back(model->getId());
        return list;
    }
    static std::vector<KZModelLevelSection*> sectionsOf(int screenId) {
        return KZModelLevelSection::getSectionsOfScreen(screenId);
    }
};

TEST_F(LevelSectionTest, AFreshSectionHasItsAttributesAndDefaults) {
    // Made without the section helper, which would overwrite the parent screen id checked below.
    KZModelLevelSection* made = create<KZModelLevelSection>("KZModelLevelSection");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getClassName(), "KZModelLevelSection");
    EXPECT_EQ(made->getName(), "Untitled");
    EXPECT_EQ(describeAttributes(made), "Start Distance=0; End Distance=-1; Width=0; Play Cooldown=0");
    EXPECT_FALSE(made->isInitSection());
    EXPECT_FALSE(made->isMuted());
    EXPECT_FALSE(made->isSolo());
    EXPECT_EQ(made->getParentScreenId(), -1);
    EXPECT_EQ(made->getCooldownCounter(), 0);
    EXPECT_EQ(made->placedDistance, 0);
    EXPECT_TRUE(made->getChildren().empty());
    EXPECT_TRUE(made->getChildLinkers().empty());
}

// The texts "", "0" and "false" read as false, "1" and "yes" as true. An empty or missing screen
// id reads as 0, while a negative one such as -3 is kept.
TEST_F(LevelSectionTest, ReadingTheFlagsAndTheScreenId) {
    const struct {
        std::string body;
        bool muted, solo, initSection;
        int parentScreenId;
    } cases[] = {
        // Without "parentScreenId" the id reads 0, not the constructor's -1.
        {"", false, false, false, 0},
        {key("muted", "1") + key("solo", "1") + key("initSection", "1") + key("parentScreenId", "12"), true, true,
         true, 12},
        {key("muted", "") + key("solo", "0") + key("initSection", "false") + key("parentScreenId", ""), false, false,
         false, 0},
        {key("muted", "yes") + key("parentScreenId", "-3"), true, false, false, -3},
    };
    for (const auto& c : cases) {
        // Starts from screen 77 with all flags on, so a false or a 0 afterwards proves that the
        // read wrote it and did not just leave a default in place.
        KZModelLevelSection* made = section(77);
        made->setMuted(true);
        made->setSolo(true);
        made->setInitSection(true);
        made->initWithDictionary(parse(key("id", std::to_string(made->getId())) + c.body));
        EXPECT_EQ(made->isMuted(), c.muted) << c.body;
        EXPECT_EQ(made->isSolo(), c.solo) << c.body;
        EXPECT_EQ(made->isInitSection(), c.initSection) << c.body;
        EXPECT_EQ(made->getParentScreenId(), c.parentScreenId) << c.body;
    }
}

TEST_F(LevelSectionTest, EveryKeyRoundTrips) {
    KZModelLevelSection* made = section();
    const std::string file = key("id", std::to_string(made->getId())) + key("className", "KZModelLevelSection") +
                             changedAttributes(made) + key("muted", "1") + key("solo", "0") +
                             key("initSection", "1") + key("parentScreenId", "31");
    made->initWithDictionary(parse(file));
    // Comparing the written dictionary with the text that was read shows both a lost key and an
    // extra one. The getters below then show that the values also reached the model, as they
    // differ from the defaults 0, -1, 0 and 0.
    EXPECT_EQ(describe(made->getDictionary()), describe(dictionaryOf(file)));
    EXPECT_EQ(made->getStartDistance(), 2.5f);
    EXPECT_EQ(made->getEndDistance(), 1.5f);
    EXPECT_EQ(made->getWidth(), 2.5f);
    EXPECT_EQ(made->getPlayCooldown(), 2);

    KZModelObject* first = object();
    KZModelObject* second = object();
    KZModelLinker* joint = linker(first, second);
    // The children are listed in the reverse of the order they were made, which proves that the
    // order comes from the file and not from the registry.
    const std::string links = key("id", std::to_string(made->getId())) +
                              idList("children", {second->getId(), first->getId()}) +
                              idList("childLinkers", {joint->getId()});
    // Links are read in a step of their own, because the ids can be resolved only once the linked
    // models exist.
    made->initConnectionsWithDictionary(parse(links));
    EXPECT_EQ(describe(made->getConnectionsDictionary()), describe(dictionaryOf(links)));
    EXPECT_EQ(made->getChildren(), (std::vector<KZModelObject*>{second, first}));
    EXPECT_EQ(made->getChildLinkers(), std::vector<KZModelLinker*>{joint});
}

TEST_F(LevelSectionTest, ListsTakeOnlyRegisteredModelsOfTheirOwnKind) {
    KZModelObject* placed = object();
    KZModelObject* other = object();
    KZModelLinker* joint = linker(placed, other);
    KZModel* plain = create<TestModel>("TestModel");
    KZModelLevelSection* made = section();
    // Has to be opened before the read, since it gathers only the messages logged while it is
    // alive.
    engine::ScopedLogCapture log;
    made->initConnectionsWithDictionary(
        parse(idList("children", {9999, joint->getId(), placed->getId(), plain->getId()}) +
              idList("childLinkers", {placed->getId(), 9998, joint->getId()})));
    EXPECT_EQ(made->getChildren(), std::vector<KZModelObject*>{placed});
    EXPECT_EQ(made->getChildLinkers(), std::vector<KZModelLinker*>{joint});
    // Five ids are refused but only three are logged: the linker and the plain model among the
    // children, and the object among the linkers. The unknown ids 9999 and 9998 are skipped
    // without this message.
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "[KZModelLevelSection] - object type id mismatch"),
              3);

    // A missing list leaves the list as it was.
    made->initConnectionsWithDictionary(parse(key("id", "1")));
    EXPECT_EQ(made->getChildren().size(), 1u);
    EXPECT_EQ(made->getChildLinkers().size(), 1u);
}

// The values tell truncation from its neighbours: 2.9 gives 2 where rounding would give 3, and
// -1.5 gives -1 where rounding down would give -2.
TEST_F(LevelSectionTest, PlayCooldownIsTruncatedTowardZero) {
    const struct {
        float stored;
        int cooldown;
    } cases[] = {{2.9f, 2}, {-1.5f, -1}, {0.99f, 0}, {3, 3}};
    KZModelLevelSection* made = section();
    for (const auto& c : cases) {
        made->setPlayCooldown(c.stored);
        EXPECT_EQ(made->getPlayCooldown(), c.cooldown) << c.stored;
    }
}

TEST_F(LevelSectionTest, SectionsOfAScreenInRegistryOrderWithoutDisabledOnes) {
    KZModelLevelSection* first = section(5);
    KZModelLevelSection* elsewhere = section(6);
    KZModelLevelSection* disabled = section(5);
    KZModelLevelSection* last = section(5);
    // Disabled while lying between first and last, so that its place can be checked again once it
    // is enabled.
    disabled->setDisabled(true);
    EXPECT_EQ(sectionsOf(5), (std::vector<KZModelLevelSection*>{first, last}));
    EXPECT_EQ(sectionsOf(6), std::vector<KZModelLevelSection*>{elsewhere});
    EXPECT_TRUE(sectionsOf(7).empty());

    // A copy follows its source directly.
    auto* copy = dynamic_cast<KZModelLevelSection*>(first->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(sectionsOf(5), (std::vector<KZModelLevelSection*>{first, copy, last}));
    disabled->setDisabled(false);
    // The section returns to its old place instead of the end. The copy still comes before it,
    // although it was made last.
    EXPECT_EQ(sectionsOf(5), (std::vector<KZModelLevelSection*>{first, copy, disabled, last}));
}

// The object outside the section shows that the state travels through the list of children and
// does not reach every object.
TEST_F(LevelSectionTest, DisablingASectionDisablesEveryObjectInIt) {
    KZModelLevelSection* made = section();
    KZModelObject* a = object();
    KZModelObject* b = object();
    KZModelObject* outside = object();
    made->appendChild(a);
    made->appendChild(b);
    made->setDisabled(true);
    EXPECT_TRUE(made->isDisabled());
    EXPECT_TRUE(a->isDisabled());
    EXPECT_TRUE(b->isDisabled());
    EXPECT_FALSE(outside->isDisabled());
    made->setDisabled(false);
    EXPECT_FALSE(a->isDisabled());
    EXPECT_FALSE(b->isDisabled());
}

// The attributes and the parent screen id are copied, while flags, cooldown counter and placed
// distance go back to their defaults. Children are cloned, and a linker is cloned only if both of
// its ends are children of the section.
TEST_F(LevelSectionTest, ACopyClonesTheObjectsAndOnlyTheLinkersInsideTheSection) {
    KZModelLevelSection* made = section(8);
    made->setStartDistance(100);
    made->setEndDistance(900);
    made->setWidth(640);
    made->setPlayCooldown(3);
    made->setMuted(true);
    made->setSolo(true);
    made->setInitSection(true);
    made->setCooldownCounter(2);
    made->placedDistance = 50;
    KZModelObject* a = object();
    KZModelObject* b = object();
    KZModelObject* outside = object();
    a->setZDepth(4);
    made->appendChild(a);
    made->appendChild(b);
    KZModelLinker* inside = linker(a, b);
    made->appendChildLinker(inside);
    // One end lies outside the section, so no cloned object exists for that end, and the linker is
    // left out of the copy.
    made->appendChildLinker(linker(a, outside));

    auto* copy = dynamic_cast<KZModelLevelSection*>(made->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(controller->getModelById(copy->getId()), copy);
    EXPECT_EQ(copy->getName(), "Untitled");
    EXPECT_EQ(describeAttributes(copy), describeAttributes(made));
    EXPECT_EQ(copy->getParentScreenId(), 8);
    // Flags and run-time state start afresh.
    EXPECT_FALSE(copy->isMuted());
    EXPECT_FALSE(copy->isSolo());
    EXPECT_FALSE(copy->isInitSection());
    EXPECT_EQ(copy->getCooldownCounter(), 0);
    EXPECT_EQ(copy->placedDistance, 0);

    ASSERT_EQ(copy->getChildren().size(), 2u);
    // Clones keep the order of the children, so index 0 belongs to a. The z depth of 4, set on a
    // alone, confirms it.
    KZModelObject* aCopy = copy->getChildren()[0];
    KZModelObject* bCopy = copy->getChildren()[1];
    EXPECT_NE(aCopy, a);
    EXPECT_NE(bCopy, b);
    EXPECT_EQ(controller->getModelById(aCopy->getId()), aCopy);
    EXPECT_EQ(aCopy->getZDepth(), 4);
    ASSERT_EQ(copy->getChildLinkers().size(), 1u);
    KZModelLinker* linkerCopy = copy->getChildLinkers()[0];
    EXPECT_NE(linkerCopy, inside);
    // The cloned linker must join the two copies. Pointing at a and b would tie the new section to
    // the objects of the old one.
    EXPECT_EQ(linkerCopy->getObjectA(), aCopy);
    EXPECT_EQ(linkerCopy->getObjectB(), bCopy);
    // The source keeps its own.
    EXPECT_EQ(inside->getObjectA(), a);
    EXPECT_EQ(made->getChildLinkers().size(), 2u);
}

// Models are reference counted and a section holds its own reference to each child. The object
// therefore outlives its removal, as long as it was appended before the registry's reference is
// given up.
TEST_F(LevelSectionTest, ChildrenStayValidAfterLeavingTheRegistry) {
    KZModelLevelSection* made = section();
    KZModelObject* child = object();
    made->appendChild(child);
    child->remove();
    child->release();  // the registry's reference
    ASSERT_EQ(made->getChildren().size(), 1u);
    // Disabling the section writes to the child, which would be freed memory if the section kept
    // only a bare pointer.
    made->setDisabled(true);
    EXPECT_TRUE(made->getChildren()[0]->isDisabled());
}

}  // namespace
