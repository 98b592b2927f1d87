/*
 * Follows polygon and circle outlines from their editable points to the Box2D fixtures made from
 * them. An outline holds points in pixels; createFixtureDef scales them, converts them at 20
 * pixels per unit and flips y. The fixture definition carries its own shape, or none when Box2D
 * could not take the outline, and isValidShape has to give the same verdict. Further tests cover
 * the hull check behind that verdict, convexity, point editing, default boxes, reading and
 * writing, and clones.
 */
#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_settings.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <vector>

#include "model/media/KZModelCircle.h"
#include "model/media/KZOutlineHull.h"
#include "platform/base/Random.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/attributes/AttributeTestSupport.h"

using attributetests::describe;
using engine::Point;

namespace {

class OutlineTest : public ModelFixture {
protected:
    // The autorelease pool owns the model, so tests use the plain pointer and must not release it.
    // An empty list gives an outline without points.
    KZModelPolygon* polygon(const std::vector<Point>& points) {
        auto* model = engine::autoreleased(new KZModelPolygon());
        for (const Point& p : points) model->addPoint(p);
        return model;
    }

    // With one point or none the circle is left incomplete, which some tests want; the missing
    // points then read as (0, 0).
    KZModelCircle* circle(const std::vector<Point>& points) {
        auto* model = engine::autoreleased(new KZModelCircle());
        for (const Point& p : points) model->addPoint(p);
        return model;
    }

    // Makes the fixture for real, so that Box2D's own checks run on it.
    static void createIn(const KZOutlineFixtureDef& fixture) {
        b2World world(b2Vec2(0, -10));
        b2BodyDef bodyDef;
        bodyDef.type = b2_dynamicBody;
        b2Body* body = world.CreateBody(&bodyDef);
        KZOutlineFixtureDef def = fixture;
        // A fixture definition arrives with density 0, for which Box2D skips the mass computation.
        // A positive density makes it work out the mass from the shape's area, so the checks in
        // that step run too.
        def.def.density = 1;
        body->CreateFixture(&def.def);
        world.Step(1.0f / 60, 6, 6);
    }
};

std::vector<b2Vec2> vertices(const b2PolygonShape& shape) {
    return std::vector<b2Vec2>(shape.m_vertices, shape.m_vertices + shape.m_count);
}

// Compares without regard to order, because Box2D rearranges the vertices when it builds its hull.
// After the sizes match, each expected vertex needs an actual one within 0.00001 on both axes.
bool sameVertices(std::vector<b2Vec2> actual, std::vector<b2Vec2> expected) {
    if (actual.size() != expected.size()) return false;
    for (const b2Vec2& e : expected) {
        bool found = false;
        for (const b2Vec2& a : actual) found = found || (std::fabs(a.x - e.x) < 1e-5f && std::fabs(a.y - e.y) < 1e-5f);
        if (!found) return false;
    }
    return true;
}

// 120 by 80 pixels around the origin, which is 6 by 4 units at scale 1.
const std::vector<Point> kBox = {{-60, -40}, {60, -40}, {60, 40}, {-60, 40}};

TEST_F(OutlineTest, PolygonScalesByTheObjectAndFlipsY) {
    // The corner (-60, -40) becomes (-3, 2) at scale 1. At scale (2, 0.5) it becomes (-6, 1): x is
    // -60 * 2 / 20 and y is 40 * 0.5 / 20. A scale of -1 mirrors the box and so reverses the order
    // of its points, yet the outline must stay valid.
    const struct {
        float sx, sy;
        std::vector<b2Vec2> expected;
    } cases[] = {
        {1, 1, {{-3, 2}, {3, 2}, {3, -2}, {-3, -2}}},
        {2, 0.5f, {{-6, 1}, {6, 1}, {6, -1}, {-6, -1}}},
        {-1, 1, {{3, 2}, {-3, 2}, {-3, -2}, {3, -2}}},
    };
    KZModelPolygon* outline = polygon(kBox);
    for (const auto& c : cases) {
        const KZOutlineFixtureDef fixture = outline->createFixtureDef(c.sx, c.sy);
        ASSERT_NE(fixture.getPolygon(), nullptr) << c.sx << "," << c.sy;
        // The definition has to point at the shape held by this very object; a pointer to a
        // temporary inside createFixtureDef would be dead by now.
        EXPECT_EQ(fixture.def.shape, fixture.getPolygon());
        EXPECT_TRUE(sameVertices(vertices(*fixture.getPolygon()), c.expected)) << c.sx << "," << c.sy;
        EXPECT_TRUE(outline->isValidShape(c.sx, c.sy));
        createIn(fixture);
    }
}

TEST_F(OutlineTest, FixtureCarriesBox2DDefaults) {
    const KZOutlineFixtureDef fixture = polygon(kBox)->createFixtureDef(1, 1);
    EXPECT_FLOAT_EQ(fixture.def.friction, 0.2f);
    EXPECT_EQ(fixture.def.restitution, 0);
    EXPECT_EQ(fixture.def.density, 0);
    EXPECT_FALSE(fixture.def.isSensor);
    EXPECT_EQ(fixture.def.filter.categoryBits, 1);
    EXPECT_EQ(fixture.def.filter.maskBits, 0xFFFF);
    // Group 0 leaves the decision to the category and mask bits in Box2D's filter.
    EXPECT_EQ(fixture.def.filter.groupIndex, 0);
}

TEST_F(OutlineTest, FixtureCopiesPointAtTheirOwnShape) {
    KZOutlineFixtureDef copy;
    EXPECT_EQ(copy.def.shape, nullptr);
    {
        // The original is destroyed at the end of this block. A copy that took over its shape
        // pointer unchanged would then point into a dead object, so assignment has to aim
        // def.shape at the copy's own circle.
        const KZOutlineFixtureDef original = circle({{0, 0}, {20, 0}})->createFixtureDef(1, 1);
        copy = original;
        EXPECT_EQ(original.def.shape, original.getCircle());
    }
    ASSERT_NE(copy.getCircle(), nullptr);
    EXPECT_EQ(copy.def.shape, copy.getCircle());
    EXPECT_EQ(copy.getPolygon(), nullptr);
    // Copy construction is a separate path from assignment and needs the same re-aiming.
    const KZOutlineFixtureDef constructed(copy);
    EXPECT_EQ(constructed.def.shape, constructed.getCircle());
    createIn(constructed);
}

TEST_F(OutlineTest, CircleUsesItsCentreAndTheXScaleForTheRadius) {
    // In the first case the radius is 30 * 2 / 20 = 3, and the y scale of 3 plays no part. An x
    // scale of -2 moves the centre to -1 but leaves the radius positive. In the last case the rim
    // falls back to (0, 0), which is 50 pixels from (30, 40), hence 2.5.
    const struct {
        std::vector<Point> points;
        float sx, sy;
        b2Vec2 centre;
        float radius;
    } cases[] = {
        {{{10, 0}, {40, 0}}, 2, 3, {1, 0}, 3},
        {{{10, 0}, {40, 0}}, -2, 1, {-1, 0}, 3},
        {{{0, 20}, {0, 50}}, 1, 1, {0, -1}, 1.5f},
        {{{30, 40}}, 1, 1, {1.5f, -2}, 2.5f},  // missing rim reads (0, 0)
    };
    for (const auto& c : cases) {
        KZModelCircle* outline = circle(c.points);
        const KZOutlineFixtureDef fixture = outline->createFixtureDef(c.sx, c.sy);
        ASSERT_NE(fixture.getCircle(), nullptr);
        EXPECT_EQ(fixture.def.shape, fixture.getCircle());
        EXPECT_FLOAT_EQ(fixture.getCircle()->m_p.x, c.centre.x);
        EXPECT_FLOAT_EQ(fixture.getCircle()->m_p.y, c.centre.y);
        EXPECT_FLOAT_EQ(fixture.getCircle()->m_radius, c.radius);
        createIn(fixture);
    }
    // A circle without points is no valid shape, but its radius can still be asked for and reads
    // 0.
    EXPECT_FALSE(circle({})->isValidShape(1, 1));
    EXPECT_EQ(circle({})->getRadius(), 0);
}

TEST_F(OutlineTest, BrokenOutlinesGiveNoShapeInsteadOfAborting) {
    // Box2D answers such polygons with an assert, so they must be caught before they reach it. At
    // scale 0.2, points 2 pixels apart end up 0.02 units apart, which is too close. Scale 0 puts
    // the whole box on one spot, and at 1e38 the coordinates or their products leave the range of
    // a float, about 3.4e38.
    const struct {
        const char* name;
        std::vector<Point> points;
        float scale;
    } cases[] = {
        {"empty", {}, 1},
        {"two points", {{0, 0}, {40, 0}}, 1},
        {"collinear", {{0, 0}, {20, 0}, {40, 0}}, 1},
        {"collinear, five points", {{0, 0}, {10, 10}, {20, 20}, {30, 30}, {40, 40}}, 1},
        {"duplicated", {{0, 0}, {0, 0}, {20, 0}, {20, 20}}, 1},
        {"all in one place", {{5, 5}, {5, 5}, {5, 5}}, 1},
        {"close at this scale", {{0, 0}, {2, 0}, {100, 0}, {100, 100}}, 0.2f},
        {"no area left", {{0, 0}, {100, 0}, {200, 0.0000001f}}, 1},
        {"scaled to nothing", kBox, 0},
        {"too large to be finite", kBox, 1e38f},
    };
    for (const auto& c : cases) {
        KZModelPolygon* outline = polygon(c.points);
        const KZOutlineFixtureDef fixture = outline->createFixtureDef(c.scale, c.scale);
        // The three answers must agree, so that whichever one a caller tests, a refused outline
        // looks the same.
        EXPECT_FALSE(fixture.hasShape()) << c.name;
        EXPECT_EQ(fixture.def.shape, nullptr) << c.name;
        EXPECT_FALSE(outline->isValidShape(c.scale, c.scale)) << c.name;
    }
    // Two pixels apart are 0.1 units at scale 1: far enough.
    EXPECT_TRUE(polygon({{0, 0}, {2, 0}, {100, 0}, {100, 100}})->isValidShape(1, 1));
}

TEST_F(OutlineTest, AtMostEightVerticesReachBox2D) {
    // Twelve points on a circle: Box2D takes the first eight.
    std::vector<Point> ring;
    // The step is pi / 6, so the points stand 30 degrees apart on a circle of 5 units. Each one is
    // a true corner, which means that only the limit of eight can lower the count.
    for (int i = 0; i < 12; ++i)
        ring.emplace_back(100 * std::cos(i * 0.5235988f), 100 * std::sin(i * 0.5235988f));
    const KZOutlineFixtureDef fixture = polygon(ring)->createFixtureDef(1, 1);
    ASSERT_NE(fixture.getPolygon(), nullptr);
    EXPECT_EQ(fixture.getPolygon()->m_count, b2_maxPolygonVertices);
    createIn(fixture);

    // Points 9 and 10 closer than 0.05 units do not stop the shape.
    std::vector<Point> tail(ring.begin(), ring.begin() + 8);
    tail.emplace_back(0, 0);
    // This point is 0.1 pixels, or 0.005 units, from the one before it.
    tail.emplace_back(0.1f, 0);
    EXPECT_TRUE(polygon(tail)->isValidShape(1, 1));
    // But duplicates among the first eight do.
    tail[4] = tail[5];
    // Seven distinct corners would still be enough for a polygon; it is the repeated point that
    // rules the outline out.
    EXPECT_FALSE(polygon(tail)->isValidShape(1, 1));
}

TEST_F(OutlineTest, HullCheckAgreesWithBox2DOnNearDegenerateOutlines) {
    // Random small outlines, many of them nearly collinear or nearly welded.
    // Whatever the check accepts must pass Box2D's asserts (an abort ends
    // the test program).
    engine::randomSeed(3);
    // A random 0 maps to -spread / 2 and 32767 to spread / 2, so coordinate(2) runs from -1 to 1.
    // The fixed seed above repeats the same outlines on each run, which lets a failure be
    // reproduced.
    auto coordinate = [](float spread) { return (engine::randomNext() / 32767.0f - 0.5f) * spread; };
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        // Gives 3 to 10 points, so that some lists go past Box2D's limit of eight.
        const int count = 3 + engine::randomNext() % 8;
        // Sets how far points stray from the line y = x / 2: at most 0.005, 0.0005 or 0.5, in
        // turn. Every fifth round drops the stray part, leaving points that are exactly collinear.
        const float spread = round % 3 == 0 ? 0.01f : (round % 3 == 1 ? 0.001f : 1.0f);
        std::vector<b2Vec2> points;
        for (int i = 0; i < count; ++i) {
            const float t = coordinate(2);
            // Mostly along a line, a little off it.
            points.emplace_back(t, t * 0.5f + coordinate(spread) * (round % 5 == 0 ? 0 : 1));
        }
        b2Vec2 hull[b2_maxPolygonVertices];
        const int size = outlineHull(points.data(), count, hull);
        // Fewer than three hull points means the check refused the outline, and handing it to Set
        // could abort the program.
        if (size < 3) continue;
        ++accepted;
        b2PolygonShape shape;
        // outlineHull gets the full count and applies the limit itself, whereas Set asserts on
        // more than eight points, so the count is cut here.
        shape.Set(points.data(), std::min(count, static_cast<int>(b2_maxPolygonVertices)));
        // Equal sizes show that the check welds close points and drops collinear ones as Box2D
        // does. If it counted more, a hull accepted with three points could shrink below three
        // inside Set.
        ASSERT_EQ(shape.m_count, size);
    }
    // A check that refused nearly everything would get through the loop untested; this bound rules
    // that out.
    EXPECT_GT(accepted, 1000);
}

TEST_F(OutlineTest, ConvexityFollowsTheSignOfTheFirstTurn) {
    // The cross product of the first two edges sets the sign that later turns must share, so both
    // windings of the square pass. The arrow starts with a positive turn and has a negative one at
    // its notch (100, 200). In the last case the edges (10, 0) and (10, 0.01) give only 0.1, so no
    // sign is set.
    const struct {
        const char* name;
        std::vector<Point> points;
        bool convex;
    } cases[] = {
        {"square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true},
        {"square, other way round", {{0, 0}, {0, 100}, {100, 100}, {100, 0}}, true},
        {"arrow", {{0, 0}, {400, 200}, {0, 400}, {100, 200}}, false},
        {"two points", {{0, 0}, {1, 1}}, false},
        // A first cross value within (-1, 1) lets anything pass.
        {"straight first turn", {{0, 0}, {10, 0}, {20, 0.01f}, {0, 50}, {40, -60}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(polygon(c.points)->isConvex(), c.convex) << c.name;
    EXPECT_TRUE(circle({})->isConvex());
}

TEST_F(OutlineTest, PolygonPointEditing) {
    KZModelPolygon* outline = polygon({{1, 1}, {2, 2}});
    // Valid insert positions run from 0 to the current count. After this insert there are three
    // points, so index 3 appends, while 9 and -1 change nothing.
    outline->insertPoint(0, Point(0, 0));
    outline->insertPoint(3, Point(3, 3));
    outline->insertPoint(9, Point(9, 9));
    outline->insertPoint(-1, Point(9, 9));
    ASSERT_EQ(outline->getPointCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(outline->getPoint(i), Point(i, i));
    outline->setPoint(1, Point(5, 5));
    // With four points, index 4 is out of range, and unlike insertPoint, setPoint does not append
    // there.
    outline->setPoint(4, Point(7, 7));
    outline->removePoint(2);
    outline->removePoint(-1);
    // Only three points are left by now, so index 3 no longer names one.
    outline->removePoint(3);
    ASSERT_EQ(outline->getPointCount(), 3);
    EXPECT_EQ(outline->getPoint(1), Point(5, 5));
    EXPECT_EQ(outline->getPoint(2), Point(3, 3));
    // Reading outside the list gives (0, 0) instead of failing, so that value alone does not prove
    // that a point exists.
    EXPECT_EQ(outline->getPoint(3), Point(0, 0));
    EXPECT_EQ(outline->getPoint(-1), Point(0, 0));
    outline->clearPoints();
    EXPECT_TRUE(outline->isEmpty());
}

TEST_F(OutlineTest, CircleKeepsTwoPoints) {
    KZModelCircle* outline = circle({});
    // Inserting into an empty circle fills in the default centre and rim and ignores both the
    // index and the point passed. addPoint differs: it stores the point it is given.
    outline->insertPoint(5, Point(8, 8));
    ASSERT_EQ(outline->getPointCount(), 2);
    EXPECT_EQ(outline->getPoint(0), Point(0, 0));
    EXPECT_EQ(outline->getPoint(1), Point(30, 0));
    // Once both points exist, further inserts and adds are ignored.
    outline->insertPoint(0, Point(8, 8));
    outline->addPoint(Point(8, 8));
    EXPECT_EQ(outline->getPointCount(), 2);
    EXPECT_EQ(outline->getRadius(), 30);

    // Moving the centre carries the rim along; moving the rim does not.
    outline->setPoint(0, Point(10, -5));
    // The centre moved by (10, -5), and so did the rim, from (30, 0) to (40, -5); the radius is
    // still 30.
    EXPECT_EQ(outline->getPoint(1), Point(40, -5));
    outline->setPoint(1, Point(10, 15));
    EXPECT_EQ(outline->getPoint(0), Point(10, -5));
    // From (10, -5) to (10, 15) is 20.
    EXPECT_EQ(outline->getRadius(), 20);

    // Even an index out of range empties the circle, because removal drops centre and rim
    // together.
    outline->removePoint(7);
    EXPECT_TRUE(outline->isEmpty());
}

TEST_F(OutlineTest, DefaultBoxAndCircle) {
    KZModelPolygon* box = polygon({});
    // A width of 0 makes the box fall back to its default of 120 by 80 pixels.
    box->setBox(engine::Size(0, 50), Point(0, 0));
    EXPECT_TRUE(sameVertices({{box->getPoint(0).x, box->getPoint(0).y}, {box->getPoint(2).x, box->getPoint(2).y}},
                             {{-60, -40}, {60, 40}}));
    box->clearPoints();
    box->setBox(engine::Size(20, 10), Point(5, -5));
    // The offset is subtracted from the centred box: x runs from -10 - 5 = -15 to 10 - 5 = 5, and
    // y from -5 + 5 = 0 to 5 + 5 = 10.
    const std::vector<Point> corners = {{-15, 0}, {5, 0}, {5, 10}, {-15, 10}};
    ASSERT_EQ(box->getPointCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(box->getPoint(i), corners[i]) << i;
    // Existing points stay.
    box->setBox(engine::Size(20, 10), Point(0, 0));
    EXPECT_EQ(box->getPointCount(), 8);

    // The centre is the negated offset, with the rim straight to its right: an offset of (10, 20)
    // gives (-10, -20) and (20, -20). The radius is not simply half a side, as 100 by 50 still
    // gives 30.
    const struct {
        engine::Size size;
        Point offset;
        Point centre, rim;
    } cases[] = {
        {{0, 0}, {0, 0}, {0, 0}, {30, 0}},
        {{100, 50}, {0, 0}, {0, 0}, {30, 0}},
        {{100, 50}, {10, 20}, {-10, -20}, {20, -20}},
        {{-10, 35}, {0, 0}, {0, 0}, {5, 0}},
    };
    for (const auto& c : cases) {
        KZModelCircle* round = circle({});
        round->setBox(c.size, c.offset);
        EXPECT_EQ(round->getPoint(0), c.centre);
        EXPECT_EQ(round->getPoint(1), c.rim);
        // A second call must not add points, unlike the polygon's, which grew from four to eight.
        round->setBox(engine::Size(500, 500), Point(0, 0));
        EXPECT_EQ(round->getPointCount(), 2);
    }
}

TEST_F(OutlineTest, OutlinesWriteAndReadTheirPoints) {
    KZModelPolygon* outline = polygon({{1.5f, -2}, {3, 4}});
    outline->setOneWayCollisionVector(Point(0, 1));
    engine::Dictionary* written = outline->getDictionary();
    EXPECT_EQ(describe(written->objectForKey("points")), "[{1.500000,-2.000000},{3.000000,4.000000}]");
    EXPECT_EQ(written->valueForKey("oneWayCollisionVector"), "{0.000000,1.000000}");
    EXPECT_EQ(written->valueForKey("className"), "KZModelPolygon");

    KZModelPolygon* back = polygon({});
    back->initWithDictionary(testsupport::viewOf(written));
    ASSERT_EQ(back->getPointCount(), 2);
    EXPECT_EQ(back->getPoint(0), Point(1.5f, -2));
    EXPECT_EQ(back->getOneWayCollisionVector(), Point(0, 1));
    EXPECT_EQ(back->getId(), outline->getId());

    // A circle reads at most two points; a missing vector reads (0, 0).
    engine::Dictionary* three = engine::Dictionary::create();
    engine::Array* list = engine::Array::create();
    for (const char* p : {"{0,0}", "{30,0}", "{60,0}"}) list->addObject(engine::String::create(p));
    list->addObject(engine::Dictionary::create());  // not a point text: skipped
    three->setObject(list, "points");
    KZModelCircle* round = circle({});
    // Set beforehand so that reading (0, 0) afterwards proves that the old vector was reset, not
    // kept.
    round->setOneWayCollisionVector(Point(1, 1));
    round->initWithDictionary(testsupport::viewOf(three));
    EXPECT_EQ(round->getPointCount(), 2);
    // The first two points are the ones kept; with (60, 0) as the rim the radius would be 60.
    EXPECT_EQ(round->getRadius(), 30);
    EXPECT_EQ(round->getOneWayCollisionVector(), Point(0, 0));

    // An outline without points still writes the key, with an empty list.
    engine::Dictionary* empty = polygon({})->getDictionary();
    EXPECT_EQ(describe(empty->objectForKey("points")), "[]");
}

TEST_F(OutlineTest, ClonesAreRegisteredCopiesOfTheirOwnClass) {
    KZModelCircle* original = circle({{10, 0}, {40, 0}});
    original->setOneWayCollisionVector(Point(0, -1));
    original->getNameAttribute()->setValue("Rim");
    auto* copy = dynamic_cast<KZModelCircle*>(original->clone());
    ASSERT_NE(copy, nullptr);
    // Finding the copy under its id shows that clone() itself registers it, with no addModel call
    // by the caller.
    EXPECT_EQ(controller->getModelById(copy->getId()), copy);
    EXPECT_NE(copy->getId(), original->getId());
    EXPECT_EQ(copy->getClassName(), "KZModelCircle");
    EXPECT_EQ(copy->getName(), "Rim");
    EXPECT_EQ(copy->getRadius(), 30);
    EXPECT_EQ(copy->getOneWayCollisionVector(), Point(0, -1));

    auto* polygonCopy = dynamic_cast<KZModelPolygon*>(polygon(kBox)->clone());
    ASSERT_NE(polygonCopy, nullptr);
    // The cast above alone might let a circle through, so this one rules it out.
    EXPECT_EQ(dynamic_cast<KZModelCircle*>(polygonCopy), nullptr);
    EXPECT_EQ(polygonCopy->getPointCount(), 4);
    EXPECT_EQ(controller->getModelById(polygonCopy->getId()), polygonCopy);
}

}  // namespace
