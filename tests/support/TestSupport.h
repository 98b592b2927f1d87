#pragma once
// Helpers shared by the tests: temporary folders, writing files, a display,
// waiting for what a test expects.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace testsupport {

// How long a test waits for what it expects before it gives up: enough for
// a sanitizer build on a loaded machine. A wait ends as soon as the
// condition holds, so a passing test never waits this long.
constexpr std::chrono::milliseconds waitLimit{30000};

// Calls the condition until it holds or the limit has passed, pausing
// between calls; it may do a step of work itself (poll a window, run a
// frame). True when it held. It is called once more at the deadline, so
// a process held up past it still gets its answer.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = waitLimit,
               std::chrono::milliseconds pause = std::chrono::milliseconds(10));

// A fresh folder under the system's temporary directory, removed with the
// object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return root; }
    // Writes a file below the folder, making parent folders; returns its path.
    std::string write(const std::string& relative, const std::string& content) const;

private:
    std::string root;
};

std::string readFile(const std::string& path);

// A WAV file's bytes: 16-bit stereo PCM at 44100 frames a second, every
// sample the same value (easy to find, unchanged, in a disk driver's output).
std::string constantWav(int frames, int16_t value = 0);

// Sets (or, with a null value, unsets) an environment variable for the
// lifetime of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};

// Runs a shell command and returns what it wrote to standard output.
std::string commandOutput(const std::string& command);

// Clicks the left button at (x, y) pixels from the top left of an X window
// (its id), through xdotool. Other windowed tests may share the display: the
// window is raised and the click sent only once the pointer is over it
// (which also waits for the window to show). False when that never happens.
bool clickInWindow(unsigned long window, int x, int y);

// True when the X window (its id) is mapped and shows on the screen.
bool windowShows(unsigned long window);

// True when an X display is available. Without one, windowed tests skip,
// except when PLAYER_REQUIRE_DISPLAY is set (CI), where they fail instead.
bool haveDisplay();

}  // namespace testsupport

#define REQUIRE_DISPLAY()                                                     \
    do {                                                                      \
        if (!testsupport::haveDisplay()) {                                    \
            if (std::getenv("PLAYER_REQUIRE_DISPLAY"))                        \
                FAIL() << "PLAYER_REQUIRE_DISPLAY is set but DISPLAY is not"; \
            GTEST_SKIP() << "no display";                                     \
        }                                                                     \
    } while (0)
