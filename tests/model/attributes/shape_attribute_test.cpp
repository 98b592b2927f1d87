/*
 * Checks the attribute that keeps a model's outline, a polygon or a circle, inside its own entry
 * instead of linking to it by id. Reading an entry picks the outline class from shapeType and
 * fills it from the same entry; writing merges the outline's fields with shapeType again. The test
 * model starts with a four-point box, so a kept outline can be told from a replaced one. Outlines
 * made by type or read from an entry stay out of the controller's registry, while a copied outline
 * is a clone that is registered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/attributes/KZPAttributeShape.h"
#include "model/media/KZModelCircle.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/attributes/AttributeTestSupport.h"

using attributetests::describe;
using attributetests::dictionaryWith;
using engine::Point;

namespace {

// A model with a default box outline, as asset models declare them.
class OutlinedModel : public KZModel {
public:
    OutlinedModel() : KZModel("KZModelOutlined", "Untitled") {
        shape = addAttribute<KZPAttributeShape>("Shape");
        KZModelPolygon* box = KZPAttributeShape::createShapeModel(KZPAttributeShape::kShapePolygon);
        // A zero size still gives a real box: the written points further down have corners at 60
        // and 40 either side of the centre.
        box->setBox(engine::Size(0, 0), Point(0, 0));
        shape->setValue(box);
    }
    KZPAttributeShape* shape;
};

class ShapeAttributeTest : public ModelFixture {
protected:
    // The owner is autoreleased and not added to the controller here, so tests neither release nor
    // remove it.
    OutlinedModel* makeOwner() { return engine::autoreleased(new OutlinedModel()); }

    // Two points, {0,0} and {30,0}, describe a circle of radius 30, the distance between them. The
    // type is a parameter so that the same points can be read as a polygon or under a type that
    // has no outline class.
    static engine::Dictionary* circleEntry(const char* type) {
        engine::Dictionary* entry = dictionaryWith({{"shapeType", type}, {"id", "41"}});
        engine::Array* points = engine::Array::create();
        points->addObject(engine::String::create("{0,0}"));
        points->addObject(engine::String::create("{30,0}"));
        entry->setObject(points, "points");
        return entry;
    }
};

TEST_F(ShapeAttributeTest, ShapeModelsAreMadeByTypeAndNotRegistered) {
    KZModelPolygon* polygon = KZPAttributeShape::createShapeModel(1);
    KZModelPolygon* circle = KZPAttributeShape::createShapeModel(2);
    ASSERT_NE(polygon, nullptr);
    ASSERT_NE(dynamic_cast<KZModelCircle*>(circle), nullptr);
    // A circle is also a KZModelPolygon, so the class has to be checked in both directions to tell
    // the two apart.
    EXPECT_EQ(dynamic_cast<KZModelCircle*>(polygon), nullptr);
    EXPECT_EQ(polygon->getClassName(), "KZModelPolygon");
    EXPECT_EQ(circle->getClassName(), "KZModelCircle");
    EXPECT_EQ(polygon->getName(), "");
    EXPECT_EQ(controller->getModelById(polygon->getId()), nullptr);
    EXPECT_EQ(controller->getModelById(circle->getId()), nullptr);
    // Just 1 and 2 name an outline; the values next to them and a negative one give null.
    for (int type : {0, 3, -1}) EXPECT_EQ(KZPAttributeShape::createShapeModel(type), nullptr) << type;
}

TEST_F(ShapeAttributeTest, FactoryMakesTheShapeType) {
    KZPAttribute* attribute = KZPAttribute::createWithType(makeOwner(), 8, 0);
    auto* shape = dynamic_cast<KZPAttributeShape*>(attribute);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getValue(), nullptr);
    EXPECT_EQ(shape->getShapeType(), 0);
    // Without an outline the type is still written, as 0, and nothing goes into the connections.
    EXPECT_EQ(describe(shape->getDictionary()), "shapeType=0");
    EXPECT_EQ(shape->getConnectionsDictionary()->count(), 0u);
}

TEST_F(ShapeAttributeTest, ReadingAShapeTypeReplacesTheOutline) {
    const struct {
        const char* name;
        std::function<engine::Dictionary*()> entry;
        int type;
        const char* className;  // null: no outline
        int points;
    } cases[] = {
        {"circle", [] { return circleEntry("2"); }, 2, "KZModelCircle", 2},
        {"polygon", [] { return circleEntry("1"); }, 1, "KZModelPolygon", 2},
        {"no type: the constructor's box stays", [] { return dictionaryWith({}); }, 1, "KZModelPolygon", 4},
        {"blank type: the box stays", [] { return dictionaryWith({{"shapeType", ""}}); }, 1, "KZModelPolygon", 4},
        {"unknown type", [] { return circleEntry("5"); }, 5, nullptr, 0},
        {"not a number", [] { return circleEntry("x"); }, 0, nullptr, 0},
    };
    // A new owner for each row brings back the four-point box. Two points afterwards mean that the
    // entry's outline replaced it, four that it was left alone. A blank shapeType counts as
    // absent, but "x" is present and reads as 0, so it removes the box.
    for (const auto& c : cases) {
        OutlinedModel* owner = makeOwner();
        owner->shape->initWithDictionary(testsupport::viewOf(c.entry()));
        EXPECT_EQ(owner->shape->getShapeType(), c.type) << c.name;
        KZModelPolygon* outline = owner->shape->getValue();
        if (!c.className) {
            EXPECT_EQ(outline, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(outline, nullptr) << c.name;
        EXPECT_EQ(outline->getClassName(), c.className) << c.name;
        EXPECT_EQ(outline->getPointCount(), c.points) << c.name;
    }

    OutlinedModel* owner = makeOwner();
    owner->shape->initWithDictionary(testsupport::viewOf(circleEntry("2")));
    auto* circle = dynamic_cast<KZModelCircle*>(owner->shape->getValue());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->getRadius(), 30);
    // It takes the stored id like any model, but stays out of the registry.
    EXPECT_EQ(circle->getId(), 41u);
    EXPECT_EQ(controller->getModelById(41), nullptr);
}

TEST_F(ShapeAttributeTest, WritesTheOutlineInsideItsOwnEntry) {
    OutlinedModel* owner = makeOwner();
    owner->shape->hide();
    // The id differs from run to run, so it is taken from the outline before the text is compared.
    const std::string id = std::to_string(owner->shape->getValue()->getId());
    // The outline's id, class name, name, points and collision vector sit directly in the
    // attribute's entry, with shapeType last.
    EXPECT_EQ(describe(owner->shape->getDictionary()),
              "visible=0;id=" + id + ";className=KZModelPolygon;Name={value=};"
              "points=[{-60.000000,-40.000000},{60.000000,-40.000000},{60.000000,40.000000},{-60.000000,40.000000}];"
              "oneWayCollisionVector={0.000000,0.000000};shapeType=1");

    // A type that no outline backs is still written.
    owner->shape->initWithDictionary(testsupport::viewOf(circleEntry("7")));
    EXPECT_EQ(describe(owner->shape->getDictionary()), "shapeType=7");
}

TEST_F(ShapeAttributeTest, OutlineSurvivesTheModelFile) {
    OutlinedModel* owner = makeOwner();
    owner->shape->initWithDictionary(testsupport::viewOf(circleEntry("2")));
    // The vector is changed from its written default of {0,0}, so finding (0,1) after the round
    // trip proves that it was saved and read.
    owner->shape->getValue()->setOneWayCollisionVector(Point(0, 1));
    engine::Dictionary* file = owner->getDictionary();

    // The new owner begins with its own box, so a circle here can only come from the file.
    OutlinedModel* back = makeOwner();
    back->initWithDictionary(testsupport::viewOf(file));
    auto* circle = dynamic_cast<KZModelCircle*>(back->shape->getValue());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(back->shape->getShapeType(), 2);
    EXPECT_EQ(circle->getRadius(), 30);
    EXPECT_EQ(circle->getOneWayCollisionVector(), Point(0, 1));
    EXPECT_EQ(describe(back->getDictionary()), describe(file));
}

TEST_F(ShapeAttributeTest, SetValueTakesTheTypeFromTheClassName) {
    OutlinedModel* owner = makeOwner();
    owner->shape->setValue(KZPAttributeShape::createShapeModel(2));
    EXPECT_EQ(owner->shape->getShapeType(), 2);
    // The object is a polygon in C++, but its class name is not a known one. The type follows the
    // name and becomes 0.
    owner->shape->setValue(engine::autoreleased(new KZModelPolygon("KZModelSomething", "")));
    EXPECT_EQ(owner->shape->getShapeType(), 0);
    owner->shape->setValue(nullptr);
    EXPECT_EQ(owner->shape->getValue(), nullptr);
    EXPECT_EQ(owner->shape->getShapeType(), 0);
}

TEST_F(ShapeAttributeTest, CopyGivesARegisteredCloneOrNothing) {
    OutlinedModel* source = makeOwner();
    source->shape->initWithDictionary(testsupport::viewOf(circleEntry("2")));
    OutlinedModel* target = makeOwner();
    target->shape->copyFrom(source->shape);
    auto* copy = dynamic_cast<KZModelCircle*>(target->shape->getValue());
    ASSERT_NE(copy, nullptr);
    // The target gets its own circle, and unlike an outline read from an entry this one can be
    // found in the registry.
    EXPECT_NE(copy, source->shape->getValue());
    EXPECT_EQ(target->shape->getShapeType(), 2);
    EXPECT_EQ(copy->getRadius(), 30);
    EXPECT_EQ(controller->getModelById(copy->getId()), copy);

    // A source without outline leaves the target without one, type kept.
    OutlinedModel* bare = makeOwner();
    // Type 9 has no outline class, so this read also drops the box and leaves the source without
    // an outline.
    bare->shape->initWithDictionary(testsupport::viewOf(circleEntry("9")));
    target->shape->copyFrom(bare->shape);
    EXPECT_EQ(target->shape->getValue(), nullptr);
    // The source holds type 9, yet the target stays at 2: a copy without an outline changes the
    // value and not the type.
    EXPECT_EQ(target->shape->getShapeType(), 2);
    // The registry still holds the clone it was given.
    EXPECT_EQ(controller->getModelById(copy->getId()), copy);

    // Whole models copy their outlines the same way.
    OutlinedModel* whole = makeOwner();
    whole->copyFrom(source);
    EXPECT_EQ(whole->shape->getShapeType(), 2);
    EXPECT_NE(whole->shape->getValue(), source->shape->getValue());
}

}  // namespace
