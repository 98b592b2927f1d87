/*
 * Exercises a model that refers to two other models, A and B, and carries a few attributes of its
 * own. The references travel as ids in a connections dictionary, apart from the attributes, so the
 * tests follow them out through getConnectionsDictionary and back through
 * initConnectionsWithDictionary, first directly and then through files and the controller's
 * stepwise load. The controller's registry is the shared state: an id gives an object only while a
 * model is registered under it.
 */
#include <gtest/gtest.h>

#include "model/KZModelLinker.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "platform/base/PropertyList.h"
#include "tests/model/ModelFixture.h"

using engine::Dictionary;

namespace {

class LinkerTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // The round-trip test loads linkers after controller->clean(), so this registration has to
        // outlast a clean.
        controller->registerFactory("KZModelLinker", [] { return new KZModelLinker(); });
    }

    KZModelLinker* linker() { return create<KZModelLinker>("KZModelLinker"); }
    KZModelLinker* linker(KZModel* a, KZModel* b) {
        KZModelLinker* made = linker();
        made->setObjectA(a);
        made->setObjectB(b);
        return made;
    }

    static testsupport::PlistView parse(const std::string& body) {
        return testsupport::viewOfText(body);
    }

    // The cast gives null for an attribute of another type, and callers dereference the result at
    // once, so pass only models that declare a float "Speed".
    static KZPAttributeFloat* speed(const KZModel* model) {
        return dynamic_cast<KZPAttributeFloat*>(model->getAttributeByName("Speed"));
    }

    // Writes every registered model of the classes into its files.
    void writeFiles(const std::vector<std::string>& classes) {
        // Each class gets a pair of files, such as KZModelLinker.0.attributes.xml and
        // KZModelLinker.0.connections.xml, with one record per registered model in an array under
        // "ROOT". Models that are not registered are not written.
        for (const std::string& className : classes) {
            Dictionary* attributes = Dictionary::create();
            Dictionary* connections = Dictionary::create();
            engine::Array* records = engine::Array::create();
            engine::Array* links = engine::Array::create();
            for (KZModel* model : controller->getModelsOfClass(className)) {
                records->addObject(model->getDictionary());
                links->addObject(model->getConnectionsDictionary());
            }
            attributes->setObject(records, "ROOT");
            connections->setObject(links, "ROOT");
            writeData(className + ".0.attributes.xml", engine::propertyListText(attributes));
            writeData(className + ".0.connections.xml", engine::propertyListText(connections));
        }
    }
};

TEST_F(LinkerTest, DeclaresItsAttributesAndWritesOnlyWhatDeparts) {
    KZModelLinker* made = linker();
    EXPECT_EQ(made->getClassName(), "KZModelLinker");
    EXPECT_EQ(made->getName(), "");
    EXPECT_FLOAT_EQ(speed(made)->getValue(), 0);
    EXPECT_FLOAT_EQ(dynamic_cast<KZPAttributeFloat*>(made->getAttributeByName("Torque"))->getValue(), 200);
    EXPECT_FALSE(made->isButtonActivated());
    // Speed 0, Torque 200 and the inactive button still have their defaults and are left out,
    // while the name is written even though it is empty.
    EXPECT_EQ(made->getDictionary()->allKeys(), (std::vector<std::string>{"id", "className", "Name"}));
    EXPECT_EQ(made->getConnectionsDictionary()->allKeys(), std::vector<std::string>{"id"});
}

TEST_F(LinkerTest, ConnectionsWriteEachObjectThatIsSet) {
    KZModel* a = create<TestModel>("TestModel");
    KZModel* b = create<TestModel>("TestModel");
    const struct {
        KZModel *a, *b;
        std::vector<std::string> keys;
    } cases[] = {
        {nullptr, nullptr, {"id"}},
        {a, nullptr, {"id", "objectA"}},
        {nullptr, b, {"id", "objectB"}},
        {a, b, {"id", "objectA", "objectB"}},
    };
    for (const auto& c : cases) {
        KZModelLinker* written = linker(c.a, c.b);
        const Dictionary* dictionary = written->getConnectionsDictionary();
        EXPECT_EQ(dictionary->allKeys(), c.keys);
        if (c.a) {
            EXPECT_EQ(dictionary->valueForKey("objectA"), std::to_string(a->getId()));
        }

        // The reader starts without objects, so a key left out by the writer must come back as
        // null. A and B are different models, so swapped keys would also show up here.
        KZModelLinker* read = linker();
        read->initConnectionsWithDictionary(testsupport::viewOf(dictionary));
        EXPECT_EQ(read->getObjectA(), c.a);
        EXPECT_EQ(read->getObjectB(), c.b);
    }
}

TEST_F(LinkerTest, OnlyAPositiveIdChangesAnObject) {
    KZModel* kept = create<TestModel>("TestModel");
    KZModel* other = create<TestModel>("TestModel");
    const struct {
        std::string text;
        KZModel* expected;
    } cases[] = {
        {"0", kept},
        {"-3", kept},
        {"", kept},
        {"abc", kept},
        {std::to_string(other->getId()), other},
        // A positive id without a model leaves no object.
        {"9999", nullptr},
    };
    for (const auto& c : cases) {
        KZModelLinker* read = linker();
        // Both sides start with a model, which lets the test tell an ignored id (still kept) from
        // one that was looked up and not found (null).
        read->setObjectA(kept);
        read->setObjectB(kept);
        read->initConnectionsWithDictionary(
            parse("<key>objectA</key><string>" + c.text + "</string><key>objectB</key><string>" + c.text + "</string>"));
        EXPECT_EQ(read->getObjectA(), c.expected) << c.text;
        EXPECT_EQ(read->getObjectB(), c.expected) << c.text;
    }
}

TEST_F(LinkerTest, ACloneSharesTheObjectsAndCopiesTheValues) {
    KZModelLinker* source = linker();
    source->setObjectA(create<TestModel>("TestModel"));
    source->setObjectB(create<TestModel>("TestModel"));
    speed(source)->setValue(1.5f);
    // The clone registers itself under a new id. Its objects are the very same models as the
    // source's, not copies of them.
    auto* copy = dynamic_cast<KZModelLinker*>(source->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getId(), source->getId());
    EXPECT_EQ(controller->getModelById(copy->getId()), copy);
    EXPECT_EQ(copy->getObjectA(), source->getObjectA());
    EXPECT_EQ(copy->getObjectB(), source->getObjectB());
    EXPECT_FLOAT_EQ(speed(copy)->getValue(), 1.5f);
}

TEST_F(LinkerTest, AnObjectThatLeavesTheRegistryReadsAsNoObject) {
    KZModel* a = create<TestModel>("TestModel");
    KZModel* b = create<TestModel>("TestModel");
    KZModelLinker* joint = linker(a, b);
    // A is removed and released, while B is only removed and stays alive. Both must read as null,
    // so being registered is what counts, not whether the object still exists.
    a->remove();
    a->release();
    b->remove();
    EXPECT_EQ(joint->getObjectA(), nullptr);
    EXPECT_EQ(joint->getObjectB(), nullptr);
    EXPECT_EQ(joint->getConnectionsDictionary()->allKeys(), std::vector<std::string>{"id"});
    // The linker does not forget B when it leaves: registering it again is enough to make the link
    // work, with no new call to setObjectB.
    controller->addModel(b);  // back under its id
    EXPECT_EQ(joint->getObjectB(), b);
}

TEST_F(LinkerTest, LinkersSurviveAWriteAndALoad) {
    KZModel* a = create<TestModel>("TestModel");
    KZModel* b = create<TestModel>("TestModel");
    KZModelLinker* both = linker(a, b);
    speed(both)->setValue(-2);
    dynamic_cast<KZPAttributeBoolean*>(both->getAttributeByName("Button Activated"))->setValue(true);
    KZModelLinker* half = linker();
    half->setObjectA(b);
    // The ids are saved as numbers because clean() lets go of the models, after which the pointers
    // above must not be used.
    const unsigned ids[] = {a->getId(), b->getId(), both->getId(), half->getId()};
    writeFiles({"TestModel", "KZModelLinker"});

    controller->clean();
    bool done = false;
    // loadStep does one portion of the work and returns true once finished. The cap of 50 steps
    // turns a load that never ends into a failed test instead of a hang.
    for (int step = 0; step < 50 && !done; ++step) done = controller->loadStep("data");
    ASSERT_TRUE(done);
    auto* loadedBoth = dynamic_cast<KZModelLinker*>(controller->getModelById(ids[2]));
    auto* loadedHalf = dynamic_cast<KZModelLinker*>(controller->getModelById(ids[3]));
    ASSERT_NE(loadedBoth, nullptr);
    ASSERT_NE(loadedHalf, nullptr);
    // The loaded models are new objects, so the links are compared with what the registry now
    // holds under the old ids.
    EXPECT_EQ(loadedBoth->getObjectA(), controller->getModelById(ids[0]));
    EXPECT_EQ(loadedBoth->getObjectB(), controller->getModelById(ids[1]));
    EXPECT_FLOAT_EQ(speed(loadedBoth)->getValue(), -2);
    EXPECT_TRUE(loadedBoth->isButtonActivated());
    EXPECT_EQ(loadedHalf->getObjectA(), controller->getModelById(ids[1]));
    EXPECT_EQ(loadedHalf->getObjectB(), nullptr);
    EXPECT_FALSE(loadedHalf->isButtonActivated());
}

}  // namespace
