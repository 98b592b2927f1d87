// The sample game's field, end to end: the built player on a fresh copy of
// the game and fresh user defaults, opened from the main menu, driven with
// held keys and clicks, its window read back as pixels. Places and colours
// are the README's; field places are for the camera at its start.
#include "tests/player/PlayerRun.h"

using playerrun::Blob;
using playerrun::PlayerRun;
using playerrun::Rgb;
using playerrun::Shot;

namespace {

const Rgb menuTitle{255, 200, 0}, ground{150, 100, 50}, box{160, 160, 160}, startMarker{230, 40, 40},
    obstacle{100, 60, 160}, cooldownMarker{200, 40, 200}, distanceMarker{40, 200, 40}, checkpointMarker{240, 240, 40},
    idle{0, 100, 255}, moving{0, 230, 230}, jumping{255, 160, 0}, shooting{255, 0, 160}, defeated{120, 0, 0},
    bullet{255, 255, 140}, pauseBlue{90, 200, 255}, restartPink{255, 140, 200}, panelGrey{60, 60, 60},
    resumeGreen{0, 180, 90};
// A disabled button's picture is its own tinted by (60, 60, 60).
const Rgb pauseDisabled{21, 47, 60}, restartDisabled{60, 33, 47};

const float groundTop = 120, markerY = 330;

// What the log gets each time the field is reset: the start section placed,
// and, with a checkpoint, the camera put back there.
const char* const startLine = "add level section: 500\n";
const char* const restoreLine = "Restore Camera Positon";

// The world's record of a checkpoint in the checkpoint section, as taking
// it there would write it: the section placed at 2720, the character to
// restart 140 points into it, the camera 2300 points on from its start
// (the character started at x 560), the section's id.
const char* const checkpointRecord = "Game:2860 160 -2300 0 2720 503";

class GameRun : public PlayerRun {
protected:
    // The field as a run starts: the character standing at its place, the
    // start section's ground and marker.
    static bool atStart(const Shot& s) {
        return s.atDesign(560, 150).near(idle) && s.atDesign(520, 100).near(ground) &&
               s.atDesign(760, markerY).near(startMarker);
    }
    // The character standing on the ground, in its idle colour.
    static bool standing(const Shot& s) {
        const Blob c = s.find(idle);
        return c.count > 0 && std::abs(c.bottom - groundTop) < 4;
    }
    // The character's pixels, whatever it does.
    static Blob character(const Shot& s) {
        for (const Rgb& colour : {idle, moving, jumping, shooting, defeated}) {
            const Blob c = s.find(colour);
            if (c.count > 0) return c;
        }
        return Blob{};
    }
    static bool hudShows(const Shot& s) {
        return s.atDesign(400, 590).near(pauseBlue) && s.atDesign(736, 590).near(restartPink);
    }

    enum class Opening { byKey, byClick };

    // Starts the player and opens the field with Play's key or a click on it.
    void play(Opening opening = Opening::byKey) {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(waitForShot([](const Shot& s) { return s.atDesign(568, 440).near(menuTitle); })) << log();
        if (opening == Opening::byKey)
            press("g");
        else
            ASSERT_NO_FATAL_FAILURE(click(448, 110));
        ASSERT_TRUE(waitForShot(atStart)) << log();
        ASSERT_TRUE(waitForShot(standing)) << last.find(idle);
    }

    // Holds a key until a shot passes the check (or the time is over), then
    // lets it go; whether the check held.
    bool holdUntil(const std::string& key, const std::function<bool(const Shot&)>& check) {
        keyDown(key);
        const bool held = waitForShot(check);
        keyUp(key);
        return held;
    }

    // Runs until the character has fallen into a gap: it shows below the
    // ground's top or not at all (fallen out of sight, or the flash of its
    // death over it), or the field has already restarted, which the log
    // line that a restart writes tells.
    bool runIntoTheGap(const std::string& key, const std::string& restartLine) {
        const int restarts = count(log(), restartLine);
        return holdUntil(key, [&](const Shot& s) {
            const Blob c = character(s);
            return c.count == 0 || c.top < groundTop || count(log(), restartLine) > restarts;
        });
    }

    // Runs right until the character is past its place at rest.
    bool runRightFrom(const Blob& rest) {
        return holdUntil("Right", [&](const Shot& s) {
            const Blob c = s.find(moving);
            return c.count > 0 && c.x() > rest.x() + 40;
        });
    }

    int startSections() const { return count(log(), startLine); }
};

}  // namespace

TEST_F(GameRun, PlayShowsTheFieldWhereTheLooseBoxFallsOntoTheGroundAndClosingEndsThePlayer) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(play());
    EXPECT_TRUE(last.atDesign(920, 100).near(ground)) << last.atDesign(920, 100);
    EXPECT_FALSE(last.atDesign(240, 100).near(ground)) << "the gap";
    EXPECT_TRUE(last.atDesign(900, markerY).near(obstacle)) << last.atDesign(900, markerY);
    EXPECT_TRUE(hudShows(last));
    EXPECT_TRUE(waitForLog("character created")) << log();

    ASSERT_TRUE(waitForShot([](const Shot& s) {
        const Blob b = s.find(box);
        return b.count > 0 && std::abs(b.bottom - groundTop) < 4 && std::abs(b.x() - 400) < 10;
    })) << last.find(box);
    EXPECT_NEAR(last.find(box).width(), 50, 4);

    closeWindow();
    EXPECT_EQ(waitForExit(), 0) << log();
}

TEST_F(GameRun, SpaceJumpsTheCharacterInItsJumpColourAndItLandsAgain) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(play());
    const Blob rest = last.find(idle);

    ASSERT_TRUE(holdUntil("space", [&](const Shot& s) {
        const Blob c = s.find(jumping);
        return c.count > 0 && c.bottom > rest.bottom + 20;
    })) << character(last);
    EXPECT_NEAR(last.find(jumping).x(), rest.x(), 4) << "straight up";

    ASSERT_TRUE(waitForShot(standing)) << character(last);
    EXPECT_NEAR(last.find(idle).x(), rest.x(), 4);
}

TEST_F(GameRun, RightMovesTheCharacterThenTheFieldAndLeftBringsItBack) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(play());
    const Blob rest = last.find(idle);

    keyDown("Right");
    ASSERT_TRUE(waitForShot([&](const Shot& s) {
        const Blob c = s.find(moving);
        return c.count > 0 && c.x() > rest.x() + 40;
    })) << character(last);
    // Past the frame's right edge the camera follows: the field moves left
    // while the character stays at the edge, short of the field's own move.
    ASSERT_TRUE(waitForShot([](const Shot& s) {
        const Blob m = s.find(startMarker);
        return m.count > 0 && m.x() < 760 - 160;
    })) << last.find(startMarker) << "; the character " << character(last) << "\n" << log();
    const float edge = last.find(moving).x();
    EXPECT_LT(edge, rest.x() + 160) << "the character ran on";
    EXPECT_GT(edge, rest.x() + 40);
    EXPECT_NEAR(last.find(obstacle).x() - last.find(startMarker).x(), 900 - 760, 4) << "the field moves as one";
    keyUp("Right");

    ASSERT_TRUE(holdUntil("Left", [&](const Shot& s) {
        const Blob c = s.find(moving);
        return c.count > 0 && c.x() < edge - 150;
    })) << character(last);
}

TEST_F(GameRun, HeldXShootsBulletsAheadOfTheCharacter) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(play());

    ASSERT_TRUE(holdUntil("x", [](const Shot& s) {
        const Blob c = s.find(shooting), b = s.find(bullet);
        return c.count > 0 && b.count > 0 && b.left > c.right && std::abs(b.y() - c.y()) < 30;
    })) << character(last) << "; bullets " << last.find(bullet);
    ASSERT_TRUE(waitForShot(standing)) << "the shooting colour goes with the key";
}

// Two lives: the first fall restarts the field, the second ends the run;
// Escape then starts a new run, with both lives again.
TEST_F(GameRun, AFallRestartsTheFieldTheSecondEndsTheRunAndEscapeStartsANewOne) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(play());
    ASSERT_EQ(startSections(), 1) << log();

    ASSERT_TRUE(runIntoTheGap("Left", startLine)) << character(last);
    ASSERT_TRUE(waitForLog(startLine, 2)) << log();
    ASSERT_TRUE(waitForShot(atStart)) << "back at the start";
    ASSERT_TRUE(waitForShot(standing));
    EXPECT_TRUE(hudShows(last));

    ASSERT_TRUE(runIntoTheGap("Left", startLine)) << character(last);
    // Over: the HUD's buttons stay disabled and the field, its death flash
    // gone, stands still while frames run (six key presses taken in turn,
    // longer than the character's game-over delay after the flash).
    auto hudDisabled = [](const Shot& s) {
        return s.atDesign(400, 590).near(pauseDisabled) && s.atDesign(736, 590).near(restartDisabled);
    };
    auto sameField = [](const Shot& a, const Shot& b) {
        for (const Rgb& colour : {box, startMarker, obstacle, ground}) {
            const Blob x = a.find(colour), y = b.find(colour);
            if (x.count != y.count || x.left != y.left || x.bottom != y.bottom) return false;
        }
        return true;
    };
    Shot before, after;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        before = shot();
        if (!letFramesRun(6)) return false;
        after = shot();
        return hudDisabled(before) && hudDisabled(after) && after.atDesign(760, markerY).near(startMarker) &&
               sameField(before, after);
    })) << before.atDesign(400, 590) << " " << after.atDesign(760, markerY) << "\n" << log();
    EXPECT_EQ(startSections(), 2) << "no restart";

    press("Escape");
    ASSERT_TRUE(waitForLog(startLine, 3)) << log();
    ASSERT_TRUE(waitForShot([](const Shot& s) { return atStart(s) && hudShows(s); })) << last.atDesign(400, 590);
    ASSERT_TRUE(waitForShot(standing));

    ASSERT_TRUE(runIntoTheGap("Left", startLine)) << character(last);
    ASSERT_TRUE(waitForLog(startLine, 4)) << "the new run survives a fall:\n" << log();
    ASSERT_TRUE(waitForShot([](const Shot& s) { return atStart(s) && hudShows(s); })) << last.atDesign(400, 590);
}

TEST_F(GameRun, TheHudRestartsThePlayAndPausesItUntilThePauseScreensBackButton) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(play());
    const Blob rest = last.find(idle);

    ASSERT_TRUE(runRightFrom(rest)) << character(last);
    click(736, 590);  // Restart
    ASSERT_TRUE(waitForLog(startLine, 2)) << log();
    ASSERT_TRUE(waitForShot(atStart)) << character(last);
    ASSERT_TRUE(waitForShot(standing));

    click(400, 590);  // Pause
    ASSERT_TRUE(waitForShot([](const Shot& s) {
        return s.atDesign(568, 460).near(panelGrey) && s.atDesign(568, 300).near(resumeGreen) &&
               !s.atDesign(400, 590).near(pauseBlue);
    })) << last.atDesign(568, 300);
    EXPECT_TRUE(last.atDesign(560, 150).near(idle)) << "the field shows under the pause screen";

    click(568, 300);  // Back
    ASSERT_TRUE(waitForShot([](const Shot& s) { return hudShows(s) && !s.atDesign(568, 300).near(resumeGreen); }))
        << last.atDesign(400, 590);
    EXPECT_TRUE(runRightFrom(rest)) << "the field runs again: " << character(last);
}

// Sections go one after the other to the right, each where it may: the
// start section first, the cooldown section once, the distance section
// from its start distance on, then the checkpoint section; their markers
// float at their height as the field moves past.
TEST_F(GameRun, RunningRightPlacesTheSectionsInTurnWithTheirMarkers) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(play(Opening::byClick));

    keyDown("Right");
    for (const Rgb& marker : {cooldownMarker, distanceMarker}) {
        const bool seen = waitForShot([&](const Shot& s) {
            const Blob m = s.find(marker);
            return m.count > 0 && std::abs(m.y() - markerY) < 4 && std::abs(m.width() - 60) < 4;
        });
        if (!seen) keyUp("Right");
        ASSERT_TRUE(seen) << marker << " " << last.find(marker) << "\n" << log();
    }
    // The checkpoint section's ground ends 200 points past its marker.
    const bool checkpoint = waitForShot([](const Shot& s) {
        const Blob m = s.find(checkpointMarker);
        return m.count > 0 && std::abs(m.y() - markerY) < 4 && m.x() < 650 && m.x() > 300;
    });
    keyUp("Right");
    ASSERT_TRUE(checkpoint) << last.find(checkpointMarker) << "\n" << log();
    const float x = last.find(checkpointMarker).x();
    EXPECT_TRUE(last.atDesign(x + 150, 100).near(ground)) << last.atDesign(x + 150, 100);
    EXPECT_FALSE(last.atDesign(x + 250, 100).near(ground)) << "the gap";

    const std::string text = log();
    std::vector<std::string> placed;
    for (auto at = text.find("add level section: "); at != std::string::npos;
         at = text.find("add level section: ", at + 1))
        placed.push_back(text.substr(at + 19, text.find('\n', at) - at - 19));
    ASSERT_GE(placed.size(), 4u) << text;
    EXPECT_EQ(std::vector<std::string>(placed.begin(), placed.begin() + 4),
              (std::vector<std::string>{"500", "501", "502", "503"}));
    // On a slow machine the checkpoint's marker may pass between two shots
    // and the run end in its gap; the restart that follows lowers the
    // cooldowns, so only the first run's placements count.
    const auto nextRun = std::find(placed.begin() + 1, placed.end(), "500");
    EXPECT_EQ(std::count(placed.begin(), nextRun, "501"), 1) << "cooling down after its first placing";
}

TEST_F(GameRun, ContinueOpensTheFieldAtTheCheckpointAndAFallComesBackThere) {
    REQUIRE_DISPLAY();
    storeUserDefaults({{"PKZ_Checkpoints", checkpointRecord}});
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForShot([](const Shot& s) { return s.atDesign(568, 440).near(menuTitle); })) << log();
    click(688, 110);  // Continue

    // The character where it restarts, 140 points into the section, whose
    // marker is 60 points further on; nothing of the start section shows.
    auto atCheckpoint = [](const Shot& s) {
        return standing(s) && std::abs(s.find(idle).x() - 560) < 4 && s.atDesign(620, markerY).near(checkpointMarker) &&
               s.atDesign(520, 100).near(ground) && s.find(startMarker).count == 0;
    };
    ASSERT_TRUE(waitForLog(restoreLine)) << log();
    ASSERT_TRUE(waitForShot(atCheckpoint)) << character(last) << "; marker " << last.find(checkpointMarker);

    ASSERT_TRUE(runIntoTheGap("Right", restoreLine)) << character(last);
    ASSERT_TRUE(waitForLog(restoreLine, 2)) << log();
    ASSERT_TRUE(waitForShot(atCheckpoint)) << character(last) << "; marker " << last.find(checkpointMarker);
}

TEST_F(GameRun, PlayStartsAtTheStartSectionEvenWithACheckpointStored) {
    REQUIRE_DISPLAY();
    storeUserDefaults({{"PKZ_Checkpoints", checkpointRecord}});
    ASSERT_NO_FATAL_FAILURE(play());
    EXPECT_EQ(last.find(checkpointMarker).count, 0);
    EXPECT_EQ(count(log(), restoreLine), 0) << log();
}
