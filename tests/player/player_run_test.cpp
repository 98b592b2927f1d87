// The built player, end to end, under the test's own X server: each test
// copies the player and the sample game beside it into a fresh folder,
// starts it with a fresh user-data folder, reads its output, drives it with
// xdotool and reads the window's pixels back with ImageMagick's import.
// The sample game's places and colours are listed in the README.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool near(const Rgb& o) const { return std::abs(r - o.r) <= 8 && std::abs(g - o.g) <= 8 && std::abs(b - o.b) <= 8; }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Colours of the sample game.
const Rgb launchBlue{24, 24, 96}, menuTeal{0, 128, 128}, titleYellow{255, 200, 0}, settingsGreen{0, 200, 0},
    fullscreenPurple{200, 0, 200}, windowedViolet{120, 0, 160}, exitRed{200, 0, 0}, settingsBrown{128, 64, 0},
    panelWhite{255, 255, 255}, backOrange{255, 128, 0};

// A window's pixels.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    Rgb at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return Rgb{-100, -100, -100};
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // A point of the landscape design (1136 x 640, origin bottom left) in the
    // window, under the no-border policy: evenly scaled to cover, centred.
    Rgb atDesign(float x, float y) const {
        const double scale = std::max(width / 1136.0, height / 640.0);
        const double left = (width - 1136 * scale) / 2, bottom = (height - 640 * scale) / 2;
        return at(static_cast<int>(left + x * scale), static_cast<int>(height - (bottom + y * scale)));
    }
};

class PlayerRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::haveDisplay()) return;
        const fs::path built = fs::path(PLAYER_BUILD_DIR) / "game";
        fs::copy(built, game.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    std::string gameFile(const std::string& relative) const { return game.path() + "/" + relative; }

    void start() {
        ASSERT_EQ(pid, -1);
        ++launches;
        const std::string out = output("out"), err = output("err");
        pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (::chdir(game.path().c_str()) != 0) ::_exit(126);
            ::setenv("XDG_DATA_HOME", userData.path().c_str(), 1);
            if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) ::_exit(126);
            ::execl("./player", "player", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        window = waitForWindow();
        ASSERT_NE(window, 0ul) << "no window; the log says:\n" << log();
    }

    // Waits for the player to end; its exit code, or -1 when it did not end
    // in time or ended by a signal.
    int waitForExit() {
        int status = 0;
        if (!testsupport::waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) return -1;
        pid = -1;
        window = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool running() {
        int status = 0;
        return pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0;
    }

    std::string output(const char* stream) const {
        return userData.path() + "/" + stream + std::to_string(launches) + ".txt";
    }
    std::string standardOutput() const { return testsupport::readFile(output("out")); }
    std::string log() const { return testsupport::readFile(output("err")); }

    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    // The player's window once it shows; 0 when it never does or the player
    // ends first.
    unsigned long waitForWindow() {
        std::string found;
        testsupport::waitUntil(
            [&] {
                if (!running()) return true;
                found = testsupport::commandOutput("xdotool search --onlyvisible --pid " + std::to_string(pid) +
                                                   " 2>/dev/null");
                return !found.empty();
            },
            testsupport::waitLimit, std::chrono::milliseconds(50));
        return found.empty() ? 0 : std::stoul(found);
    }

    std::string windowId() const { return std::to_string(window); }

    Shot shot() {
        Shot taken;
        if (window == 0) return taken;  // import would wait for a window picked by hand
        const std::string file = userData.path() + "/shot.ppm";
        std::remove(file.c_str());
        testsupport::commandOutput("import -window " + windowId() + " -depth 8 ppm:" + file + " 2>/dev/null");
        const std::string data = testsupport::readFile(file);
        // "P6\n<w> <h>\n255\n" then the pixels.
        std::size_t at = 0;
        auto number = [&] {
            while (at < data.size() && !std::isdigit(static_cast<unsigned char>(data[at]))) ++at;
            int value = 0;
            while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at]))) value = value * 10 + (data[at++] - '0');
            return value;
        };
        if (data.compare(0, 2, "P6") != 0) return taken;
        at = 2;
        const int w = number(), h = number();
        number();
        ++at;
        if (data.size() < at + static_cast<std::size_t>(w) * h * 3) return taken;
        taken.width = w;
        taken.height = h;
        taken.rgb.assign(data.begin() + static_cast<long>(at), data.end());
        return taken;
    }

    // Takes shots until the check holds or the time is over.
    bool waitForShot(const std::function<bool(const Shot&)>& check) {
        return testsupport::waitUntil(
            [&] {
                last = shot();
                return last.width > 0 && check(last);
            },
            testsupport::waitLimit, std::chrono::milliseconds(100));
    }

    // Waits until the log holds the text at least `times` times.
    bool waitForLog(const std::string& text, int times = 1) {
        return testsupport::waitUntil([&] { return count(log(), text) >= times; }, testsupport::waitLimit,
                                      std::chrono::milliseconds(50));
    }

    static bool showsMainMenu(const Shot& s) {
        return s.atDesign(568, 440).near(titleYellow) && s.atDesign(568, 310).near(settingsGreen);
    }
    static bool showsSettings(const Shot& s) {
        return s.atDesign(568, 380).near(panelWhite) && s.atDesign(568, 210).near(backOrange);
    }

    void click(float designX, float designY) {
        const Shot s = shot();
        const double scale = std::max(s.width / 1136.0, s.height / 640.0);
        const double left = (s.width - 1136 * scale) / 2, bottom = (s.height - 640 * scale) / 2;
        ASSERT_TRUE(testsupport::clickInWindow(window, static_cast<int>(left + designX * scale),
                                               static_cast<int>(s.height - (bottom + designY * scale))));
    }

    void press(const std::string& key) {
        testsupport::commandOutput("xdotool windowfocus --sync " + windowId() + " keydown " + key + " keyup " + key);
    }

    // The WM_DELETE_WINDOW request a window manager's close button sends.
    void closeWindow() {
        testsupport::commandOutput("python3 " + std::string(TEST_SOURCE_DIR) + "/player/close_window.py " + windowId());
    }

    std::string windowSize() {
        const std::string geometry = testsupport::commandOutput("xdotool getwindowgeometry --shell " + windowId());
        auto value = [&](const std::string& name) {
            const auto at = geometry.find(name + "=");
            return at == std::string::npos ? std::string("?")
                                           : geometry.substr(at + name.size() + 1,
                                                             geometry.find('\n', at) - at - name.size() - 1);
        };
        return value("WIDTH") + "x" + value("HEIGHT");
    }

    testsupport::TempDir game, userData;
    pid_t pid = -1;
    unsigned long window = 0;
    int launches = 0;
    Shot last;
};

}  // namespace

TEST_F(PlayerRun, StartsIntoTheMainMenuAndEndsWhenTheWindowCloses) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForShot(showsMainMenu)) << log();
    const Shot& menu = last;
    EXPECT_TRUE(menu.atDesign(300, 560).near(menuTeal)) << menu.atDesign(300, 560);
    EXPECT_TRUE(menu.atDesign(448, 210).near(fullscreenPurple)) << "windowed: the fullscreen button shows";
    EXPECT_TRUE(menu.atDesign(688, 210).near(exitRed)) << menu.atDesign(688, 210);
    EXPECT_EQ(menu.width, 768) << "0.6 of the 1280 x 1024 display";
    EXPECT_EQ(menu.height, 614);

    const std::string text = log();
    EXPECT_NE(text.find("[KZPAppDelegate] game loading: start"), std::string::npos);
    EXPECT_NE(text.find("End loading XML"), std::string::npos);
    EXPECT_NE(text.find("loading screens"), std::string::npos);
    EXPECT_EQ(testsupport::commandOutput("xdotool getwindowname " + windowId()), "KZ Sample\n");

    closeWindow();
    EXPECT_EQ(waitForExit(), 0) << log();
    EXPECT_EQ(standardOutput(), "Steam Started: 0");
}

TEST_F(PlayerRun, AClickAndTheBoundKeyReachTheSecondScreenAndBackReturns) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForShot(showsMainMenu)) << log();

    click(568, 310);
    ASSERT_TRUE(waitForShot(showsSettings)) << log();
    EXPECT_TRUE(last.atDesign(200, 100).near(settingsBrown)) << last.atDesign(200, 100);
    click(568, 210);
    ASSERT_TRUE(waitForShot(showsMainMenu)) << log();

    press("s");
    ASSERT_TRUE(waitForShot(showsSettings)) << log();
    press("b");
    ASSERT_TRUE(waitForShot(showsMainMenu)) << log();
    const std::string text = log();
    EXPECT_NE(text.find("KeyPressed {31, s}"), std::string::npos) << text;
    EXPECT_NE(text.find("KeyReleased {b}"), std::string::npos);
}

TEST_F(PlayerRun, EscapeIsTheBackKeyOfAScreenWithoutAButtonForIt) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForShot(showsMainMenu)) << log();
    press("s");
    ASSERT_TRUE(waitForShot(showsSettings)) << log();

    press("Escape");
    ASSERT_TRUE(waitForLog("key Back CLCIKED")) << log();
    ASSERT_TRUE(waitForShot(showsMainMenu)) << log();
    EXPECT_NE(log().find("[KZPScreenUi] keyBackClicked"), std::string::npos);
}

TEST_F(PlayerRun, TheWindowModeIsSavedAndTheNextLaunchStartsInIt) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForShot(showsMainMenu)) << log();
    EXPECT_EQ(windowSize(), "768x614");

    click(448, 210);  // Fullscreen
    ASSERT_TRUE(waitForShot([](const Shot& s) { return s.width == 1280 && showsMainMenu(s); })) << log();
    EXPECT_EQ(windowSize(), "1280x1024");
    EXPECT_TRUE(last.atDesign(448, 210).near(windowedViolet)) << last.atDesign(448, 210);
    closeWindow();
    ASSERT_EQ(waitForExit(), 0) << log();

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForShot(showsMainMenu)) << log();
    EXPECT_EQ(windowSize(), "1280x1024") << "the saved mode";
    EXPECT_TRUE(last.atDesign(448, 210).near(windowedViolet));
    click(448, 210);  // Windowed
    ASSERT_TRUE(waitForShot([](const Shot& s) { return s.width == 768 && showsMainMenu(s); })) << log();
    EXPECT_TRUE(last.atDesign(448, 210).near(fullscreenPurple));

    click(688, 210);  // Exit
    EXPECT_EQ(waitForExit(), 0) << log();
    EXPECT_EQ(standardOutput(), "Steam Started: 0Doing exit...");
}

TEST_F(PlayerRun, DataThatLeadsNowhereKeepsTheLaunchScreen) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* logged;
    };
    const Case cases[] = {
        {"a broken screen file",
         [&] { game.write("data/KZModelScreen.0.attributes.xml", "<plist><dict>"); },
         "load data - fail"},
        {"no node for the start's target",
         [&] {
             fs::remove(gameFile("data/KZNodeUI.0.attributes.xml"));
             fs::remove(gameFile("data/KZNodeUI.0.connections.xml"));
         },
         "End loading XML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();  // a fresh copy of the game
        c.spoil();
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(waitForShot([](const Shot& s) { return s.atDesign(300, 600).near(launchBlue); })) << log();
        ASSERT_TRUE(waitForLog("ERROR! Failed")) << log();
        // Loading would start over on a following frame: let frames run by
        // pressing an unbound key until three presses are logged, each one
        // captured in a frame after the one before.
        for (int presses = 1; presses <= 3; ++presses) {
            press("x");
            ASSERT_TRUE(waitForLog("KeyPressed {45, x}", presses)) << log();
        }
        const std::string text = log();
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        EXPECT_EQ(count(text, "ERROR! Failed to find ScreenScene attached to Start scene"), 1) << text;
        EXPECT_EQ(count(text, "End loading XML"), 1) << "loading does not start over";
        EXPECT_TRUE(running());
        const Shot still = shot();
        EXPECT_TRUE(still.atDesign(300, 600).near(launchBlue)) << still.atDesign(300, 600);
        closeWindow();
        EXPECT_EQ(waitForExit(), 0) << log();
    }
}
