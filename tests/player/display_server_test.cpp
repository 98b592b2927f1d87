// The X server a test program gets of its own (scripts/with-display.sh) must
// not start over whenever its last client leaves: the end-to-end tests poll
// it with short-lived xdotool calls while the player connects, and a
// connection made during such a reset is refused ("the player needs a
// display").
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestSupport.h"

TEST(TestDisplay, KeepsItsStateWhenItsLastClientLeaves) {
    REQUIRE_DISPLAY();
    if (!std::getenv("PLAYER_PRIVATE_DISPLAY")) GTEST_SKIP() << "a shared display has other clients";
    // A server that resets forgets the root window's properties.
    testsupport::commandOutput("xprop -root -f KZ_TEST_MARK 8s -set KZ_TEST_MARK kept");
    EXPECT_NE(testsupport::commandOutput("xprop -root KZ_TEST_MARK 2>&1").find("\"kept\""), std::string::npos);
    testsupport::commandOutput("xprop -root -remove KZ_TEST_MARK");
}
