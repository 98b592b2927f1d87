/*
 * Runs isBeyondFieldEdges over a table of object bounds in a 480 by 320 window and checks when an
 * object has wholly left the field. The bounds are shifted by the layer's position, and the
 * gameplay angle turns which edges count as back and sides. The edge ahead never removes anything
 * in these cases.
 */
#include <gtest/gtest.h>

#include "game/KZPFieldEdges.h"

namespace {

TEST(FieldEdgesTest, ObjectsWhollyBeyondAnEdgeThatIsOn) {
    const engine::Size window(480, 320);
    const float quarterTurn = 1.5707963f;
    struct Case {
        const char* what;
        // Bounds are x, y, width and height in the layer's coordinates. Back and sides are how far
        // past those edges an object may be; a negative value turns the edge off.
        engine::Rect bounds;
        engine::Point layer;
        float angle, back, sides;
        bool beyond;
    };
    // With back 100, an object from -150 to -110 is beyond and one from -50 to -10 is not. On a
    // layer at -1000, x 900 to 940 becomes -100 to -60, which is behind.
    const Case cases[] = {
        {"wholly behind the back edge", {-50, 100, 40, 40}, {}, 0, 0, 0, true},
        {"reaching over the back edge", {-30, 100, 40, 40}, {}, 0, 0, 0, false},
        {"inside the back threshold", {-50, 100, 40, 40}, {}, 0, 100, 0, false},
        {"behind the back threshold", {-150, 100, 40, 40}, {}, 0, 100, 0, true},
        {"back edge off", {-5000, 100, 40, 40}, {}, 0, -1, 0, false},
        {"below the bottom", {100, -50, 40, 40}, {}, 0, 0, 0, true},
        {"above the top", {100, 330, 40, 40}, {}, 0, 0, 0, true},
        {"inside the side threshold", {100, 330, 40, 40}, {}, 0, 0, 20, false},
        {"side edges off", {100, -5000, 40, 40}, {}, 0, 0, -1, false},
        {"side edges off, back still on", {-5000, 100, 40, 40}, {}, 0, 0, -1, true},
        {"far ahead", {5000, 100, 40, 40}, {}, 0, 0, 0, false},
        {"behind a scrolled layer", {900, 100, 40, 40}, {-1000, 0}, 0, 0, 0, true},
        {"on a scrolled layer", {1100, 100, 40, 40}, {-1000, 0}, 0, 0, 0, false},
        // Gameplay downwards: the back is above, the sides are left and right.
        {"turned: above is behind", {100, 450, 40, 40}, {}, quarterTurn, 0, 0, true},
        {"turned: above, back off", {100, 450, 40, 40}, {}, quarterTurn, -1, 0, false},
        {"turned: left of the side edge", {0, 100, 40, 40}, {}, quarterTurn, 0, 0, true},
        {"turned: below is ahead", {100, -5000, 40, 40}, {}, quarterTurn, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isBeyondFieldEdges(c.bounds, window, c.layer, c.angle, c.back, c.sides), c.beyond);
    }
}

}  // namespace
