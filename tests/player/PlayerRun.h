#pragma once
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
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

namespace playerrun {

namespace fs = std::filesystem;

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool near(const Rgb& o) const { return std::abs(r - o.r) <= 8 && std::abs(g - o.g) <= 8 && std::abs(b - o.b) <= 8; }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Where a colour shows in a shot, in design points: how many pixels, and the
// box around them.
struct Blob {
    int count = 0;
    float left = 0, right = 0, bottom = 0, top = 0;
    float x() const { return (left + right) / 2; }
    float y() const { return (bottom + top) / 2; }
    float width() const { return right - left; }
    float height() const { return top - bottom; }
};

inline std::ostream& operator<<(std::ostream& out, const Blob& b) {
    if (b.count == 0) return out << "nowhere";
    return out << b.count << " pixels, x " << b.left << " to " << b.right << ", y " << b.bottom << " to " << b.top;
}

// A window's pixels.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    Rgb at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return Rgb{-100, -100, -100};
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // The landscape design (1136 x 640, origin bottom left) in the window,
    // under the no-border policy: evenly scaled to cover, centred.
    double scale() const { return std::max(width / 1136.0, height / 640.0); }
    double left() const { return (width - 1136 * scale()) / 2; }
    double bottom() const { return (height - 640 * scale()) / 2; }
    Rgb atDesign(float x, float y) const {
        return at(static_cast<int>(left() + x * scale()), static_cast<int>(height - (bottom() + y * scale())));
    }
    // Every pixel of the colour, its box in design points.
    Blob find(const Rgb& colour) const {
        Blob found;
        int minX = width, maxX = -1, minY = height, maxY = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y).near(colour)) {
                    ++found.count;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        if (found.count == 0) return found;
        const double s = scale();
        found.left = static_cast<float>((minX - left()) / s);
        found.right = static_cast<float>((maxX + 1 - left()) / s);
        found.top = static_cast<float>((height - minY - bottom()) / s);
        found.bottom = static_cast<float>((height - maxY - 1 - bottom()) / s);
        return found;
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

    // Stores the user defaults that the player finds at its start: a
    // property list of texts, in the folder named after the game.
    void storeUserDefaults(const std::vector<std::pair<std::string, std::string>>& entries) {
        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (const auto& [key, value] : entries) text += "\t<key>" + key + "</key>\n\t<string>" + value + "</string>\n";
        userData.write("KZ Sample/UserDefaults.xml", text + "</dict>\n</plist>\n");
    }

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

    void click(float designX, float designY) {
        const Shot s = shot();
        const double scale = std::max(s.width / 1136.0, s.height / 640.0);
        const double left = (s.width - 1136 * scale) / 2, bottom = (s.height - 640 * scale) / 2;
        ASSERT_TRUE(testsupport::clickInWindow(window, static_cast<int>(left + designX * scale),
                                               static_cast<int>(s.height - (bottom + designY * scale))));
    }

    // Keys by their X names ("s", "space", "Right", "Escape"): a press and
    // release, or either alone to hold a key between them.
    void press(const std::string& key) { xdotoolKeys("keydown " + key + " keyup " + key); }
    void keyDown(const std::string& key) { xdotoolKeys("keydown " + key); }
    void keyUp(const std::string& key) { xdotoolKeys("keyup " + key); }
    void xdotoolKeys(const std::string& actions) {
        testsupport::commandOutput("xdotool windowfocus --sync " + windowId() + " " + actions);
    }

    // Stops the player and returns once it has stopped; false when it has
    // ended. What the test does until it lets the player go on again takes
    // none of the field's time.
    bool stopPlayer() {
        if (pid <= 0 || ::kill(pid, SIGSTOP) != 0) return false;
        int status = 0;
        if (::waitpid(pid, &status, WUNTRACED) == pid && !WIFSTOPPED(status)) {
            pid = -1;  // it ended meanwhile
            window = 0;
            return false;
        }
        ran += Clock::now() - resumed;
        return true;
    }
    void resumePlayer() {
        if (pid <= 0) return;
        resumed = Clock::now();
        ::kill(pid, SIGCONT);
    }
    // How long the player has run, up to its last stop.
    double secondsRun() const { return std::chrono::duration<double>(ran).count(); }

    // Takes shots until the check holds, as waitForShot does, but with the
    // player stopped for each shot, so that between two shots the field runs
    // only for the pause: what shows for a few frames is seen however slow
    // shots are on a busy machine. Once the check holds, `whenSeen` runs
    // before the player goes on. The field runs at most as fast as the
    // clock, so a pause up to `longest` never passes over what shows for
    // longer than that in field time; pauses grow towards it with the shots'
    // length, so that the player still gets a fair part of the wait.
    // The deadline counts the time the player ran, as the field waits in
    // a plain wait, since slow shots leave it little of the test's time;
    // the test's own time is held to a few such waits.
    bool waitForShotWhileStopped(const std::function<bool(const Shot&)>& check,
                                 const std::function<void()>& whenSeen = {},
                                 std::chrono::milliseconds pause = std::chrono::milliseconds(20),
                                 std::chrono::milliseconds longest = std::chrono::milliseconds(100)) {
        const Clock::time_point begun = Clock::now();
        Clock::time_point going = begun;
        Clock::duration given{};
        for (;;) {
            if (!stopPlayer()) return false;
            const Clock::time_point taking = Clock::now();
            given += taking - going;
            last = shot();
            const Clock::duration took = Clock::now() - taking;
            const bool seen = last.width > 0 && check(last);
            if (seen && whenSeen) whenSeen();
            resumePlayer();
            going = Clock::now();
            if (seen) return true;
            if (given > testsupport::waitLimit || going - begun > 3 * testsupport::waitLimit) return false;
            std::this_thread::sleep_for(std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(took / 2),
                                                   pause, std::max(pause, longest)));
        }
    }

    // Lets frames run: presses a key that nothing is bound to until `times`
    // presses are logged, each one captured in a frame after the one before.
    // True when they all were.
    bool letFramesRun(int times = 3) {
        const int before = count(log(), "KeyPressed {16, q}");
        for (int n = 1; n <= times; ++n) {
            press("q");
            if (!waitForLog("KeyPressed {16, q}", before + n)) return false;
        }
        return true;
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
    using Clock = std::chrono::steady_clock;
    Clock::duration ran{};
    Clock::time_point resumed = Clock::now();
};

}  // namespace playerrun
