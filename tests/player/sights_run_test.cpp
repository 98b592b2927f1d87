// The sample game's distance section, end to end: its lift, enemy, ball and
// block act through the behaviour components of their assets. Each test
// opens the field through Continue at a checkpoint stored in the distance
// section, so that the section is placed afresh and all of it shows at
// once. Places and colours are the README's.
#include <cmath>
#include <vector>

#include "tests/player/PlayerRun.h"

using playerrun::Blob;
using playerrun::PlayerRun;
using playerrun::Rgb;
using playerrun::Shot;

namespace {

const Rgb menuTitle{255, 200, 0}, black{0, 0, 0}, idle{0, 100, 255}, moving{0, 230, 230}, jumping{255, 160, 0},
    shooting{255, 0, 160}, defeated{120, 0, 0}, enemy{255, 80, 0}, enemyHit{255, 210, 210}, lift{80, 200, 200},
    ball{200, 200, 255}, arrow{20, 20, 120}, block{0, 120, 0};

const char* const restoreLine = "Restore Camera Positon";

// Checkpoints in the distance section, placed at 1920 after the cooldown
// section, with the camera 1760 points on: the section's places show 160
// points further right. The character restarts on the enemy's shelf, 180
// points left of the enemy, or just above the lift.
const float sectionShift = 160;
const char* const onTheShelf = "Game:2150 460 -1760 0 1920 502";
const char* const aboveTheLift = "Game:2040 260 -1760 0 1920 502";

const float shelfTop = 420;
const float enemyX = 410 + sectionShift, enemyY = 450;

// The ball starts on its slope, turned 8 degrees, and rolls without
// slipping to its wall; the block falls upright onto a shelf of ground and
// stops at a wall.
const float ballStartX = 590 + sectionShift, ballStopX = 758 + sectionShift, ballRadius = 24, slopeDegrees = 8;
const float blockDropX = 500 + sectionShift, blockDropY = 600, blockOnShelfY = 345, blockStopX = 715 + sectionShift;
const double gravity = 1000;  // points a second per second: 50 m/s^2

constexpr double kPi = 3.14159265358979323846;

// Degrees into [0, 360).
double wrapped(double degrees) {
    const double d = std::fmod(degrees, 360);
    return d < 0 ? d + 360 : d;
}
// How far apart two directions are, 0 to 180 degrees.
double apart(double a, double b) {
    const double d = wrapped(a - b);
    return d > 180 ? 360 - d : d;
}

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

    // One bullet. The gun fires at the frame that takes the press and again
    // every quarter of a second of field time (15 frames) while X is held.
    // X goes up once a frame that shows the character shooting was drawn,
    // so after the update that fired, and while the player is stopped, as it
    // is for every shot until then: however slow shots and xdotool are on a
    // busy machine, the player runs only a few frames with X held.
    void shootOnce() {
        keyDown("x");
        bool released = false;
        const bool seen = waitForShotWhileStopped([](const Shot& s) { return s.find(shooting).count > 0; },
                                                  [&] {
                                                      keyUp("x");
                                                      released = true;
                                                  },
                                                  std::chrono::milliseconds(5));
        if (!released) keyUp("x");
        ASSERT_TRUE(seen) << character(last) << "\n" << log();
    }
};

TEST_F(SightsRun, TwoShotsRemoveTheEnemyAndItsPlaceShowsTheBackground) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(continueAt(onTheShelf));
    ASSERT_TRUE(waitForShot([](const Shot& s) {
        return standingOn(s, shelfTop) && s.atDesign(enemyX, enemyY).near(enemy);
    })) << character(last) << "; the enemy " << last.find(enemy);

    // Each hit shows for half a second of field time: the shots stop the
    // player, so that none passes between two of them.
    ASSERT_NO_FATAL_FAILURE(shootOnce());
    ASSERT_TRUE(waitForShotWhileStopped([](const Shot& s) { return s.atDesign(enemyX, enemyY).near(enemyHit); }))
        << "the first hit shows: " << last.atDesign(enemyX, enemyY);
    ASSERT_TRUE(waitForShotWhileStopped([](const Shot& s) {
        return s.atDesign(enemyX, enemyY).near(enemy) && s.find(enemyHit).count == 0;
    })) << "and the enemy lives on: " << last.atDesign(enemyX, enemyY);

    ASSERT_NO_FATAL_FAILURE(shootOnce());
    ASSERT_TRUE(waitForShotWhileStopped([](const Shot& s) {
        return s.atDesign(enemyX, enemyY).near(black) && s.find(enemy).count == 0 && s.find(enemyHit).count == 0;
    })) << "gone after the second: " << last.atDesign(enemyX, enemyY) << "; " << last.find(enemy);
    EXPECT_TRUE(standingOn(last, shelfTop)) << character(last);
    EXPECT_EQ(count(log(), restoreLine), 1) << "the character lives on";
}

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

// The ball's picture is never turned: its arrow shows one of eight frames,
// chosen from the body's turn, which rolling without slipping makes the
// distance rolled over the radius, clockwise.
TEST_F(SightsRun, TheBallsArrowFollowsItsRollInItsFrames) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(continueAt(onTheShelf));
    auto frameOf = [](double turnDegrees) {
        const int c = static_cast<int>(std::fabs(turnDegrees) / 360.0 * 8);
        const int r = c % 8;
        return turnDegrees >= 0 ? r : (8 - r) % 8;
    };
    std::vector<int> framesSeen;
    std::string mismatches;
    float x = 0;
    const bool rolled = testsupport::waitUntil(
        [&] {
            const Shot s = shot();
            const Blob disc = s.find(ball), pointer = s.find(arrow);
            if (disc.count == 0 || pointer.count == 0) return false;
            const float left = std::min(disc.left, pointer.left), right = std::max(disc.right, pointer.right);
            const float bottom = std::min(disc.bottom, pointer.bottom), top = std::max(disc.top, pointer.top);
            x = (left + right) / 2;
            const float y = (bottom + top) / 2;
            const double shown = wrapped(std::atan2(pointer.y() - y, pointer.x() - x) * 180 / kPi);
            const double rolledDistance = (x - ballStartX) / std::cos(slopeDegrees * kPi / 180);
            const int expected = frameOf(-rolledDistance / ballRadius * 180 / kPi);
            const int nearest = static_cast<int>(std::lround(shown / 45)) % 8;
            if (apart(shown, nearest * 45.0) > 15 || apart(shown, expected * 45.0) > 60)
                mismatches += "at x " + std::to_string(x) + " the arrow points " + std::to_string(shown) +
                              " degrees, frame " + std::to_string(expected) + " expected\n";
            if (framesSeen.empty() || framesSeen.back() != nearest) framesSeen.push_back(nearest);
            return x > ballStopX - 4;  // at the wall
        },
        testsupport::waitLimit, std::chrono::milliseconds(50));
    ASSERT_TRUE(rolled) << "the ball at x " << x;
    EXPECT_EQ(mismatches, "");
    EXPECT_GE(framesSeen.size(), 3u) << "the frame changes as it rolls";
}

// The motor forces the block's speed from its first step: it crawls while
// it falls and, from its landing on the shelf of ground, moves four times
// as fast, once, until the wall stops it. Its fall is the clock of the
// field's own time: from the drop's height, the fall so far gives the time
// since the drop, and how fast that runs against the test's clock. The fall
// lasts 0.7 s of field time, which a few slow shots on a busy machine would
// miss: the player runs only between the shots, each taken while it is
// stopped, and the test's clock counts only the time it ran.
TEST_F(SightsRun, TheBlockCrawlsUntilItLandsThenMovesAtItsMultipliedSpeed) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(continueAt(onTheShelf));
    struct Sample {
        double t;  // seconds of the test's clock
        float x, y;
    };
    std::vector<Sample> falling, landed;
    Blob b;
    const bool stopped = waitForShotWhileStopped(
        [&](const Shot& s) {
            const double t = secondsRun();
            b = s.find(block);
            if (b.count == 0 || std::abs(b.height() - 50) > 3) return false;
            const bool down = std::abs(b.y() - blockOnShelfY) < 3;
            if (!down && b.y() < blockDropY - 10) falling.push_back({t, b.x(), b.y()});
            if (down && b.x() < blockStopX - 8) landed.push_back({t, b.x(), b.y()});
            return down && std::abs(b.x() - blockStopX) < 4;
        },
        {}, std::chrono::milliseconds(100), std::chrono::milliseconds(150));
    ASSERT_TRUE(stopped) << "the block " << b;
    EXPECT_NEAR(b.width(), 50, 3) << "upright";
    ASSERT_GE(falling.size(), 2u) << "seen falling";
    ASSERT_GE(landed.size(), 3u) << "seen moving on the shelf";

    // Field seconds since the drop, from the fall: y = drop - g t^2 / 2.
    auto fallTime = [](const Sample& s) { return std::sqrt(2 * (blockDropY - s.y) / gravity); };
    const Sample& first = falling.front();
    const Sample& lastFall = falling.back();
    const double crawl = (lastFall.x - blockDropX) / fallTime(lastFall);
    EXPECT_NEAR(crawl, 20, 6) << "20 points a second from the first step";
    const double fieldRate = (fallTime(lastFall) - fallTime(first)) / (lastFall.t - first.t);
    ASSERT_GT(fieldRate, 0);

    // On the shelf, in points a field second.
    auto speed = [&](std::size_t from, std::size_t to) {
        return (landed[to].x - landed[from].x) / (landed[to].t - landed[from].t) / fieldRate;
    };
    // The field's pace may change on a busy machine between the fall and
    // the shelf, so the bounds are wide; a motor left alone stays at 1, one
    // multiplied at every step runs away at once.
    const double fast = speed(0, landed.size() - 1);
    EXPECT_GT(fast / crawl, 2.2) << crawl << " then " << fast;
    EXPECT_LT(fast / crawl, 12) << crawl << " then " << fast;
    const std::size_t half = landed.size() / 2;
    EXPECT_LT(speed(half, landed.size() - 1), speed(0, half) * 2) << "multiplied once";

    // At the wall it stays, at a finite place.
    ASSERT_TRUE(letFramesRun(6));
    const Blob still = shot().find(block);
    EXPECT_NEAR(still.x(), blockStopX, 4) << still;
}

}  // namespace
