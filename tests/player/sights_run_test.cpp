// The sample game's distance section, end to end: its lift, enemy, ball and
// block act through the behaviour components of their assets. Each test
// opens the field through Continue at a checkpoint stored in the distance
// section, so that the section is placed afresh and all of it shows at
// once. Places and colours are the README's.
#include <cmath>

#include "tests/player/PlayerRun.h"

using playerrun::Blob;
using playerrun::PlayerRun;
using playerrun::Rgb;
using playerrun::Shot;

namespace {

const Rgb menuTitle{255, 200, 0}, idle{0, 100, 255}, moving{0, 230, 230}, jumping{255, 160, 0},
    shooting{255, 0, 160}, defeated{120, 0, 0}, enemy{255, 80, 0}, lift{80, 200, 200};

const char* const restoreLine = "Restore Camera Positon";

// Checkpoints in the distance section, placed at 1920 after the cooldown
// section, with the camera 1760 points on: the section's places show 160
// points further right. The character restarts on the enemy's shelf, 180
// points left of the enemy, or just above the lift.
const float sectionShift = 160;
const char* const onTheShelf = "Game:2150 460 -1760 0 1920 502";
const char* const aboveTheLift = "Game:2040 260 -1760 0 1920 502";

const float shelfTop = 420;

class SightsRun : public PlayerRun {
protected:
    // The character's pixels, whatever it does.
    static Blob character(const Shot& s) {
        for (const Rgb& colour : {idle, moving, jumping, shooting, defeated}) {
            const Blob c = s.find(colour);
            if (c.count > 0) return c;
        }
        return Blob{};
    }
    static bool standingOn(const Shot& s, float top) {
        const Blob c = s.find(idle);
        return c.count > 0 && std::abs(c.bottom - top) < 4;
    }

    // Starts the player with the checkpoint stored and opens the field at it
    // through Continue.
    void continueAt(const char* record) {
        storeUserDefaults({{"PKZ_Checkpoints", std::string(record)}});
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(waitForShot([](const Shot& s) { return s.atDesign(568, 440).near(menuTitle); })) << log();
        click(688, 110);  // Continue
        ASSERT_TRUE(waitForLog(restoreLine)) << log();
    }
};

TEST_F(SightsRun, OneTouchOfTheLiveEnemyKillsTheCharacter) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(continueAt(onTheShelf));
    ASSERT_TRUE(waitForShot([](const Shot& s) { return standingOn(s, shelfTop) && s.find(enemy).count > 0; }))
        << character(last);

    // Right until it dies: its defeated colour beside the enemy, or, when no
    // picture caught that, the restart that follows.
    keyDown("Right");
    const bool died = waitForShot([&](const Shot& s) {
        return (s.find(defeated).count > 0 && s.find(enemy).count > 0) || count(log(), restoreLine) >= 2;
    });
    keyUp("Right");
    ASSERT_TRUE(died) << character(last) << "\n" << log();
    ASSERT_TRUE(waitForLog(restoreLine, 2)) << "the field starts again at the checkpoint:\n" << log();
    ASSERT_TRUE(waitForShot([](const Shot& s) { return standingOn(s, shelfTop); })) << character(last);
    EXPECT_NEAR(last.find(idle).x(), 2150 - 1760, 4) << "where it restarts";
}

TEST_F(SightsRun, TheLiftCarriesTheCharacterThatLandsOnItUp) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(continueAt(aboveTheLift));
    const float startBottom = 260 - 30;
    // It lands on the lift, which then rises with it.
    ASSERT_TRUE(waitForShot([&](const Shot& s) {
        const Blob c = s.find(idle), l = s.find(lift);
        return c.count > 0 && l.count > 0 && c.bottom > startBottom + 60 && std::abs(c.bottom - l.top) < 4;
    })) << character(last) << "; the lift " << last.find(lift);
    const Blob l = last.find(lift);
    EXPECT_NEAR(l.x(), 120 + sectionShift, 4) << "straight up";
    EXPECT_NEAR(last.find(idle).x(), 2040 - 1760, 10) << "riding";
    // It stops five seconds on, level with the enemy's shelf.
    ASSERT_TRUE(waitForShot([](const Shot& s) {
        const Blob at = s.find(lift);
        return at.count > 0 && std::abs(at.top - shelfTop) < 12;
    })) << last.find(lift);
    Shot before, after;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        before = shot();
        if (!letFramesRun(6)) return false;
        after = shot();
        return before.find(lift).count > 0 && before.find(lift).top == after.find(lift).top;
    })) << before.find(lift) << " then " << after.find(lift);
    EXPECT_TRUE(standingOn(after, after.find(lift).top)) << character(after);
}

}  // namespace
