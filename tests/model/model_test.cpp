/*
 * Tests how models keep their ids, attribute lists and components. Most cases create models
 * through the fixture, feed them a parsed property-list fragment and check the getters. Reading
 * has two passes, initWithDictionary for values and initConnectionsWithDictionary for links
 * between models; getDictionary and getConnectionsDictionary are the writing side of the same two,
 * so some tests feed what one model wrote into another. The fixture's controller hands out the ids
 * and finds models by them, so the order in which a test creates its models decides the ids it may
 * expect. CompoundTest adds a compound and four components to move in and out of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/attributes/KZPAttributeGroup.h"
#include "platform/base/PropertyList.h"
#include "tests/model/ModelFixture.h"

using engine::Dictionary;

namespace {

using ModelTest = ModelFixture;

// Callers pass a bare run of keys and values, without a dict element around it.
testsupport::PlistView parse(const std::string& body) {
    return testsupport::viewOfText(body);
}

TEST_F(ModelTest, NewModelHasNameAttributeAndNextId) {
    TestModel* model = create<TestModel>("TestModel");
    ASSERT_NE(model, nullptr);
    // The counter holds the id handed out last, not the next free one, so right after a creation
    // it equals the new model's id.
    EXPECT_EQ(model->getId(), controller->getIdCounter());
    EXPECT_EQ(model->getClassName(), "TestModel");
    EXPECT_TRUE(model->hasClassName("TestModel"));
    // Class names match by exact case, and so do attribute names further down.
    EXPECT_FALSE(model->hasClassName("testmodel"));
    EXPECT_EQ(model->getName(), "Untitled");
    EXPECT_EQ(model->getAttributeAtIndex(0), model->getNameAttribute());
    EXPECT_EQ(model->getAttributeByName("Name"), model->getNameAttribute());
    EXPECT_EQ(model->getAttributeByName("name"), nullptr);
    // The list holds the name at 0 and the title at 1, so -1 and 2 are the nearest indices outside
    // it; both must give null rather than fail.
    EXPECT_EQ(model->getAttributeAtIndex(-1), nullptr);
    EXPECT_EQ(model->getAttributeAtIndex(2), nullptr);
    // Type 3 makes no attribute here. The call must also leave the list as it was, hence the count
    // that is still 2.
    EXPECT_EQ(model->addAttribute("Nothing", 3), nullptr);
    EXPECT_EQ(model->getAttributesCount(), 2);
}

TEST_F(ModelTest, AttributesWithEmptyEntriesAreLeftOut) {
    TestModel* model = create<TestModel>("TestModel");
    // The group has nothing to write, so its name must be missing from the keys below although the
    // attribute is in the list.
    model->addAttribute("Group", 12);
    Dictionary* dictionary = model->getDictionary();
    EXPECT_EQ(dictionary->allKeys(), (std::vector<std::string>{"id", "className", "Name", "Title"}));
    EXPECT_EQ(dictionary->dictionaryForKey("Name")->valueForKey("value"), "Untitled");
    // Without any links the connections record still carries the id, by which it can be matched to
    // its model.
    EXPECT_EQ(model->getConnectionsDictionary()->allKeys(), std::vector<std::string>{"id"});
    EXPECT_EQ(model->getConnectionsDictionary()->valueForKey("id"), std::to_string(model->getId()));
}

TEST_F(ModelTest, ReadingAnIdRaisesTheCounterSoNewModelsNeverCollide) {
    TestModel* model = create<TestModel>("TestModel");
    const unsigned before = controller->getIdCounter();
    // Reading moves the model to the id in the record: the controller must find it under 500, and
    // the counter jumps there, so the next creation gets 501.
    model->initWithDictionary(parse("<key>id</key><string>500</string>"));
    EXPECT_EQ(model->getId(), 500u);
    EXPECT_EQ(controller->getModelById(500), model);
    EXPECT_EQ(controller->getIdCounter(), 500u);
    // Checks the premise of the test: had the counter stood at 500 already, the lines above would
    // not show a raise.
    EXPECT_GT(500u, before);

    // A lower id leaves the counter alone.
    TestModel* other = create<TestModel>("TestModel");
    EXPECT_EQ(other->getId(), 501u);
    // The model gives up 501 for 7, but the counter stays at 501, so the next model gets 502.
    other->initWithDictionary(parse("<key>id</key><string>7</string>"));
    EXPECT_EQ(controller->getIdCounter(), 501u);
    EXPECT_EQ(create<TestModel>("TestModel")->getId(), 502u);

    // No "id" (or one of the wrong type) makes the id 0.
    TestModel* third = create<TestModel>("TestModel");
    third->initWithDictionary(parse("<key>id</key><array/>"));
    EXPECT_EQ(third->getId(), 0u);
}

TEST_F(ModelTest, AfterTheHighestIdTheCounterWrapsPastIdsInUse) {
    KZModel* first = create<TestModel>("TestModel");
    ASSERT_EQ(first->getId(), 1u);
    // 4294967295 is the highest 32-bit unsigned value, so the next step of the counter wraps to 0.
    // The model made here had id 2 until it read its record, which is why 2 is free again below.
    create<TestModel>("TestModel")->initWithDictionary(parse("<key>id</key><string>4294967295</string>"));
    EXPECT_EQ(create<TestModel>("TestModel")->getId(), 0u);
    EXPECT_EQ(create<TestModel>("TestModel")->getId(), 2u);  // 1 is in use
}

TEST_F(ModelTest, ReadingGivesEachAttributeItsOwnEntryOnly) {
    TestModel* model = create<TestModel>("TestModel");
    model->initWithDictionary(parse(
        "<key>id</key><string>3</string>"
        "<key>Name</key><dict><key>value</key><string>Hero</string></dict>"
        "<key>Title</key><string>not a dictionary</string>"));
    EXPECT_EQ(model->getName(), "Hero");
    EXPECT_EQ(model->title->getValue(), "none");  // wrong type reads as absent

    // Written and read back into a fresh model, the values come through.
    model->title->setValue("Sir");
    // The hidden state has to travel in the entry together with the value, so it is set before the
    // model is written and checked on the copy.
    model->title->hide();
    TestModel* copy = create<TestModel>("TestModel");
    copy->initWithDictionary(testsupport::viewOf(model->getDictionary()));
    EXPECT_EQ(copy->getName(), "Hero");
    EXPECT_EQ(copy->title->getValue(), "Sir");
    EXPECT_FALSE(copy->title->isVisible());
}

TEST_F(ModelTest, TwoAttributesOfOneNameShareTheirEntry) {
    TestModel* model = create<TestModel>("TestModel");
    // Both attributes write to the key "Title", and the one later in the list wins, so "later"
    // replaces what the first one wrote.
    auto* again = model->addAttribute<KZPAttributeString>("Title");
    again->setValue("later");
    EXPECT_EQ(model->getDictionary()->dictionaryForKey("Title")->valueForKey("value"), "later");
    // A lookup by name goes the other way round from writing: it gives the first attribute of the
    // name.
    EXPECT_EQ(model->getAttributeByName("Title"), model->title);

    TestModel* reader = create<TestModel>("TestModel");
    // One entry must reach both attributes when read, so they end up equal even though the
    // writer's two held different values.
    auto* readerAgain = reader->addAttribute<KZPAttributeString>("Title");
    reader->initWithDictionary(testsupport::viewOf(model->getDictionary()));
    EXPECT_EQ(reader->title->getValue(), "later");
    EXPECT_EQ(readerAgain->getValue(), "later");
}

// Records are matched against the names of a model's own list, even when
// other models of its class have read records with another list before.
TEST_F(ModelTest, EveryModelOfAClassMatchesTheNamesOfItsOwnList) {
    // "Title" comes twice, with two other names in between, so the value that a model ends up with
    // shows which entry it took.
    const std::string record = "<key>Title</key><dict><key>value</key><string>first</string></dict>"
                               "<key>Heading</key><dict><key>value</key><string>heading</string></dict>"
                               "<key>Extra</key><dict><key>value</key><string>extra</string></dict>"
                               "<key>Title</key><dict><key>value</key><string>last</string></dict>";
    TestModel* plain = create<TestModel>("TestModel");
    plain->initWithDictionary(parse(record));
    EXPECT_EQ(plain->title->getValue(), "last");  // a key that comes twice reads as its last value

    TestModel* renamed = create<TestModel>("TestModel");
    // The list is renamed before its first read, but after another model of the class has read the
    // same record. If the names matched for that model were reused, this title would read "last".
    renamed->title->setName("Heading");
    renamed->initWithDictionary(parse(record));
    EXPECT_EQ(renamed->title->getValue(), "heading");

    TestModel* longer = create<TestModel>("TestModel");
    // This list is one longer than those read before, so a match kept from them would have no
    // place for the last attribute.
    auto* extra = longer->addAttribute<KZPAttributeString>("Extra");
    longer->initWithDictionary(parse(record));
    EXPECT_EQ(longer->title->getValue(), "last");
    EXPECT_EQ(extra->getValue(), "extra");

    // A list that changes after a read is matched anew.
    TestModel* changing = create<TestModel>("TestModel");
    changing->initWithDictionary(parse(record));
    // The list keeps its length and only a name changes, so comparing the number of attributes
    // would not be enough to notice it.
    changing->title->setName("Heading");
    changing->initWithDictionary(parse(record));
    EXPECT_EQ(changing->title->getValue(), "heading");
    auto* added = changing->addAttribute<KZPAttributeString>("Extra");
    changing->initWithDictionary(parse(record));
    EXPECT_EQ(added->getValue(), "extra");

    TestModel* again = create<TestModel>("TestModel");
    // "Title" now comes three times, the last time as an array. The last one counts even though it
    // is unusable: the value must not fall back to "last" from the entry before it.
    again->initWithDictionary(parse(record + "<key>Title</key><array/>"));
    EXPECT_EQ(again->title->getValue(), "none");  // the last value is no dictionary
    again->initConnectionsWithDictionary(parse(record));
    EXPECT_EQ(again->title->getValue(), "none");  // the connections pass reads no values
}

// Records usually list their keys in the order of the attribute list, with
// gaps; every order and gap must give each attribute its own entry.
TEST_F(ModelTest, RecordsInAnyOrderReachEveryAttributeOfTheirName) {
    struct Case {
        const char* what;
        std::vector<int> keys;  // indices of the names "A0" to "A19", in record order
    };
    // In "gaps, then back" the record goes from A13 back to A1, so a search that only goes forward
    // from the last match would lose entries.
    const Case cases[] = {
        {"list order", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"reversed", {19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"wide gaps", {0, 9, 18, 19}},
        {"gaps, then back", {2, 4, 12, 13, 1, 3, 19, 0}},
        {"one twice", {5, 6, 5, 7}},
    };
    for (const Case& c : cases) {
        TestModel* model = create<TestModel>("TestModel");
        std::vector<KZPAttributeString*> named;
        for (int i = 0; i < 20; ++i) named.push_back(model->addAttribute<KZPAttributeString>("A" + std::to_string(i)));
        // A second attribute of the name "A5", at the end of the list.
        auto* secondFive = model->addAttribute<KZPAttributeString>("A5");
        std::string record = "<key>id</key><string>1</string>";
        // Each value is the name's index and its place in the record. "one twice" gives 5.0, 6.1,
        // 5.2 and 7.3, so A5 must read 5.2 and a mix-up shows in the failure text.
        for (std::size_t k = 0; k < c.keys.size(); ++k)
            record += "<key>A" + std::to_string(c.keys[k]) + "</key><dict><key>value</key><string>" +
                      std::to_string(c.keys[k]) + "." + std::to_string(k) + "</string></dict>";
        model->initWithDictionary(parse(record));
        for (int i = 0; i < 20; ++i) {
            // The last entry of the name, or none.
            std::string expected;
            // The loop runs to the end without a break so that the last entry wins. A name that is
            // not in the record leaves the text empty, which is also what an attribute without an
            // entry holds.
            for (std::size_t k = 0; k < c.keys.size(); ++k)
                if (c.keys[k] == i) expected = std::to_string(i) + "." + std::to_string(k);
            EXPECT_EQ(named[i]->getValue(), expected) << c.what << ", A" << i;
        }
        // The second A5 comes after the twenty others and is right only if an entry goes to each
        // attribute of its name, not just to the first one found.
        EXPECT_EQ(secondFive->getValue(), named[5]->getValue()) << c.what;
    }
}

// Models of a class name their attributes after the last one read; a model
// whose list departs from it keeps its own names, shared by their text.
TEST_F(ModelTest, AModelDeclaringOtherNamesThanItsClassKeepsThem) {
    const std::string record = "<key>Title</key><dict><key>value</key><string>title</string></dict>"
                               "<key>Heading</key><dict><key>value</key><string>heading</string></dict>";
    TestModel* first = create<TestModel>("TestModel");
    first->initWithDictionary(parse(record));
    ASSERT_EQ(first->title->getValue(), "title");

    // Has the class name of the model above but declares "Heading" before "Title", so the two
    // lists differ from the first attribute they declare.
    class OtherList : public KZModel {
    public:
        OtherList() : KZModel("TestModel", "Other") {
            heading = addAttribute<KZPAttributeString>("Heading");
            title = addAttribute<KZPAttributeString>("Title");
        }
        KZPAttributeString* heading;
        KZPAttributeString* title;
    };
    auto* other = new OtherList();
    ASSERT_TRUE(KZModelController::sharedModelController()->addModel(other));
    // Compares addresses, not text: names of equal text are one shared string, and getName gives a
    // reference to it.
    EXPECT_EQ(&other->heading->getName(), &sharedText("Heading"));
    EXPECT_EQ(&other->title->getName(), &first->title->getName());
    other->initWithDictionary(parse(record));
    EXPECT_EQ(other->heading->getValue(), "heading");
    EXPECT_EQ(other->title->getValue(), "title");
}

// Names are shared by their text; one made again in the same buffer is
// another name.
TEST_F(ModelTest, NamesMadeInOneBufferKeepTheirOwnText) {
    TestModel* model = create<TestModel>("TestModel");
    std::string name = "Port 1";
    auto* first = model->addAttribute<KZPAttributeString>(name);
    // Changes the text in place, so the buffer's address and length stay the same. A name
    // recognised by its buffer alone would come out as "Port 1" again.
    name.back() = '2';
    auto* second = model->addAttribute<KZPAttributeString>(name);
    EXPECT_EQ(first->getName(), "Port 1");
    EXPECT_EQ(second->getName(), "Port 2");
    model->initWithDictionary(parse("<key>Port 2</key><dict><key>value</key><string>two</string></dict>"));
    EXPECT_EQ(first->getValue(), "");
    EXPECT_EQ(second->getValue(), "two");
}

TEST_F(ModelTest, CloneIsRegisteredWithANewIdAndCopiedValues) {
    TestModel* model = create<TestModel>("TestModel");
    model->title->setValue("copied");
    model->getNameAttribute()->setValue("Original");
    // Set so that the checks below can tell copied from reset state: the clone must start enabled
    // and at time 0, whatever its source was doing.
    model->setDisabled(true);
    model->setAnimationTime(2);

    auto* copy = dynamic_cast<TestModel*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getId(), model->getId());
    EXPECT_EQ(controller->getModelById(copy->getId()), copy);
    // The clone joins its class's list at the end, after the model it was made from.
    EXPECT_EQ(controller->getModelsOfClass("TestModel").back(), copy);
    EXPECT_EQ(copy->title->getValue(), "copied");
    EXPECT_EQ(copy->getName(), "Original");
    EXPECT_FALSE(copy->isDisabled());
    EXPECT_EQ(copy->getAnimationTime(), 0);
}

TEST_F(ModelTest, CopyFromAShorterModelStopsAtItsEnd) {
    TestModel* model = create<TestModel>("TestModel");
    // Stands at index 2, where the shorter model has nothing to copy from, so it must keep its own
    // value.
    model->addAttribute<KZPAttributeString>("Extra")->setValue("mine");
    TestModel* shorter = create<TestModel>("TestModel");
    shorter->title->setValue("theirs");
    model->copyFrom(shorter);
    EXPECT_EQ(model->title->getValue(), "theirs");
    EXPECT_EQ(static_cast<KZPAttributeString*>(model->getAttributeByName("Extra"))->getValue(), "mine");
    // A null source must do nothing. There is no check, since getting past the call is the test.
    model->copyFrom(nullptr);
}

TEST_F(ModelTest, MoveAttributeReordersTheList) {
    TestModel* model = create<TestModel>("TestModel");
    KZPAttribute* group = model->addAttribute("Group", 12);
    // Name, Title, Group becomes Group, Name, Title, which pushes the title to index 2.
    model->moveAttribute(group, 0);
    EXPECT_EQ(model->getAttributeAtIndex(0), group);
    EXPECT_EQ(model->indexOfAttribute(model->title), 2u);
    // A target of -1 means the end of the list: the order is Name, Title, Group again, with the
    // group at index 2 and the count unchanged.
    model->moveAttribute(group, -1);
    EXPECT_EQ(model->getAttributeAtIndex(2), group);
    EXPECT_EQ(model->getAttributesCount(), 3);
}

TEST_F(ModelTest, RemoveUnregistersWithoutReleasing) {
    TestModel* model = create<TestModel>("TestModel");
    const unsigned id = model->getId();
    // This reference of the test's own would keep the model readable even if remove did release
    // one, so that the counts can be compared.
    model->retain();
    const unsigned references = model->retainCount();
    model->remove();
    EXPECT_EQ(controller->getModelById(id), nullptr);
    EXPECT_TRUE(controller->getModelsOfClass("TestModel").empty());
    EXPECT_EQ(model->retainCount(), references);
    model->release();
    model->release();  // the registry's reference, no longer released by clean
}

// Compounds and components

class CompoundTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        compound = create<TestCompound>("TestCompound");
        // The loop variable is a reference to the pointer; a plain pointer would leave the array
        // full of nulls.
        for (auto*& component : components) component = create<TestComponent>("TestComponent");
    }
    std::vector<KZModelComponent*> list() const { return compound->getComponents(); }
    TestCompound* compound = nullptr;
    KZModelComponent* components[4] = {};
};

TEST_F(CompoundTest, InsertStepsThroughTheCircularList) {
    // Three components are in the list before each insertion, and the expected position is the
    // index modulo 4, the size with the new one: 5 gives 1, -1 gives 3 and -5 gives 3.
    const struct {
        int index;
        std::size_t position;
    } cases[] = {{0, 0}, {3, 3}, {-1, 3}, {-2, 2}, {1, 1}, {5, 1}, {-5, 3}};
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i) compound->addComponent(components[i]);
        compound->insertComponent(components[3], c.index);
        ASSERT_EQ(list().size(), 4u) << c.index;
        EXPECT_EQ(list()[c.position], components[3]) << c.index;
        EXPECT_EQ(components[3]->getOwner(), compound);
        // Takes out all four, so that every case starts with an empty list.
        for (auto* component : components) compound->removeComponent(component);
        EXPECT_TRUE(list().empty());
    }
    compound->insertComponent(nullptr, 0);
    EXPECT_TRUE(list().empty());
}

TEST_F(CompoundTest, AComponentMovesBetweenCompounds) {
    TestCompound* other = create<TestCompound>("TestCompound");
    compound->addComponent(components[0]);
    // Adding a component to its present owner again must not list it twice.
    compound->addComponent(components[0]);
    EXPECT_EQ(list().size(), 1u);
    // A component has one owner at a time, so adding it elsewhere also takes it out of the first
    // compound's list.
    other->addComponent(components[0]);
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(other->getComponents().size(), 1u);
    EXPECT_EQ(components[0]->getOwner(), other);

    // Removing from a compound that is not the owner leaves the owner alone.
    compound->removeComponent(components[0]);
    EXPECT_EQ(components[0]->getOwner(), other);
    other->removeComponent(components[0]);
    EXPECT_EQ(components[0]->getOwner(), nullptr);
}

TEST_F(CompoundTest, NeitherSideKeepsADanglingPointer) {
    // Neither of these two is handed to the controller, so the test's own release destroys them.
    // The compound's list does not keep a component alive.
    auto* detached = new TestCompound();
    auto* loose = new TestComponent();
    detached->addComponent(loose);
    detached->addComponent(components[0]);
    // A component that is destroyed first must leave its owner's list.
    loose->release();
    EXPECT_EQ(detached->getComponents(), std::vector<KZModelComponent*>{components[0]});
    // The other way round, an owner that is destroyed must clear the owner of what it still holds.
    detached->release();
    EXPECT_EQ(components[0]->getOwner(), nullptr);
}

TEST_F(CompoundTest, ComponentOfClassAndCopy) {
    compound->addComponent(components[0]);
    compound->addComponent(components[1]);
    // With two components of the class in the list, the first one is given.
    EXPECT_EQ(compound->getComponentOfClass("TestComponent"), components[0]);
    EXPECT_EQ(compound->getComponentOfClass("Other"), nullptr);

    TestCompound* copy = create<TestCompound>("TestCompound");
    // The components are cloned, not moved: each clone is registered and owned by the copy, while
    // the source still has its two at the end.
    copy->copyComponentsFrom(compound);
    ASSERT_EQ(copy->getComponents().size(), 2u);
    for (KZModelComponent* clone : copy->getComponents()) {
        EXPECT_EQ(controller->getModelById(clone->getId()), clone);
        EXPECT_EQ(clone->getOwner(), copy);
    }
    EXPECT_EQ(list().size(), 2u);
}

TEST_F(CompoundTest, ComponentsAreWrittenAndReadByIdWithTypeChecks) {
    // Added against the order of their creation, so that the first id written shows the list's own
    // order and not the order of the ids.
    compound->addComponent(components[1]);
    compound->addComponent(components[0]);
    Dictionary* connections = compound->getConnectionsDictionary();
    engine::Array* ids = connections->arrayForKey("components");
    ASSERT_NE(ids, nullptr);
    ASSERT_EQ(ids->count(), 2u);
    EXPECT_EQ(static_cast<engine::String*>(ids->objectAtIndex(0))->getString(), std::to_string(components[1]->getId()));
    // An empty compound leaves the key out instead of writing an empty array.
    EXPECT_FALSE(create<TestCompound>("TestCompound")->getConnectionsDictionary()->hasKey("components"));

    // Unknown ids, non-component models and non-text entries are skipped.
    TestModel* notAComponent = create<TestModel>("TestModel");
    TestCompound* reader = create<TestCompound>("TestCompound");
    Dictionary* input = Dictionary::create();
    engine::Array* list = engine::Array::create();
    list->addObject(engine::String::create("999999"));
    list->addObject(engine::String::create(std::to_string(notAComponent->getId())));
    list->addObject(Dictionary::create());
    list->addObject(engine::String::create(std::to_string(components[2]->getId())));
    list->addObject(engine::String::create(std::to_string(components[3]->getId())));
    input->setObject(list, "components");
    // The capture has to be in place before the read below, whose message it is checked for.
    engine::ScopedLogCapture log;
    reader->initConnectionsWithDictionary(testsupport::viewOf(input));
    EXPECT_EQ(reader->getComponents(), (std::vector<KZModelComponent*>{components[2], components[3]}));
    EXPECT_TRUE(log.contains("[KZModelCompound] - object type id mismatch"));

    // "components" of the wrong type reads as absent.
    Dictionary* wrong = Dictionary::create();
    wrong->setString("1", "components");
    TestCompound* untouched = create<TestCompound>("TestCompound");
    untouched->initConnectionsWithDictionary(testsupport::viewOf(wrong));
    EXPECT_TRUE(untouched->getComponents().empty());
}

}  // namespace
