/*
 * Exercises the os window functions first with a null window, which needs no display, and then on
 * a real window opened through GLView. The display tests share a fixture that owns the view and
 * closes it afterwards. Window changes and key states may take effect late, so these tests keep
 * polling the view's events until the expected state shows or the wait runs out.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/base/Log.h"
#include "platform/os/Steam.h"
#include "platform/os/WindowSystem.h"
#include "platform/window/GLView.h"
#include "tests/support/TestSupport.h"

using namespace engine;

TEST(SteamStandIn, ReportsThatNoClientIsRunning) { EXPECT_FALSE(SteamAPI_Init()); }

TEST(WindowSystem, WithoutAWindowEveryCallIsHarmless) {
    os::MonitorInfo info;
    EXPECT_FALSE(os::getMonitorInfo(nullptr, info));
    // The failed call must leave the caller's struct at its defaults.
    EXPECT_EQ(info.monitor, Rect());
    os::setWindowStyle(nullptr, os::WindowStyle::fullscreen);
    os::setWindowPlacement(nullptr, Rect(0, 0, 10, 10), true);
    os::restoreWindow(nullptr);
    os::maximizeWindow(nullptr);
    EXPECT_EQ(os::getWindowPlacement(nullptr).rect, Rect());
    EXPECT_EQ(os::getClientRect(nullptr), Rect());
    EXPECT_FALSE(os::setWindowIcon(nullptr, "icon.ico"));
}

namespace {

// A 2 x 2 icon in the classic layout: a 32-bit bitmap (twice as high, for
// the mask that follows it) behind a one-entry directory.
std::string tinyIcon() {
    std::string ico;
    auto u8 = [&](unsigned v) { ico.push_back(static_cast<char>(v & 0xff)); };
    // Low byte first, because ICO files are little-endian; u32 builds on the same order.
    auto u16 = [&](unsigned v) { u8(v); u8(v >> 8); };
    auto u32 = [&](unsigned v) { u16(v & 0xffff); u16(v >> 16); };
    u16(0), u16(1), u16(1);                                // directory: icons, one entry
    // The entry gives 64 bytes of image data at offset 22. That is 40 for the header, 16 for four
    // pixels and 8 for two mask rows, placed after 6 bytes of directory header and this 16-byte
    // entry. Changing the image means changing these numbers too.
    u8(2), u8(2), u8(0), u8(0), u16(1), u16(32), u32(64), u32(22);
    u32(40), u32(2), u32(4), u16(1), u16(32), u32(0), u32(0), u32(0), u32(0), u32(0), u32(0);
    // Written low byte first, each pixel becomes ff 40 20 ff: blue 255, green 64, red 32, alpha
    // 255.
    for (int i = 0; i < 4; ++i) u32(0xff2040ff);  // opaque pixels, BGRA
    // Mask rows are padded to four bytes, so two pixels still take a whole word.
    for (int i = 0; i < 2; ++i) u32(0);           // mask rows: all shown
    return ico;
}

class WindowSystemDisplayTest : public ::testing::Test {
protected:
    // Also runs when a test ended before it opened a window.
    void TearDown() override { view.closeWindow(); }
    // Takes the window's events until the condition holds.
    bool pumpUntil(const std::function<bool()>& condition) {
        return testsupport::waitUntil([&] {
            view.pollEvents();
            return condition();
        });
    }
    GLView view;
};

}  // namespace

TEST_F(WindowSystemDisplayTest, PlacesAndStylesTheWindowOnItsDisplay) {
    REQUIRE_DISPLAY();
    ASSERT_TRUE(view.openWindow("placement", 320, 240));
    os::WindowHandle window = view.getWindowHandle();
    os::MonitorInfo info;
    ASSERT_TRUE(os::getMonitorInfo(window, info));
    EXPECT_GT(info.monitor.size.width, 0);
    EXPECT_GT(info.monitor.size.height, 0);
    EXPECT_TRUE(info.monitor.containsPoint(info.workArea.origin));
    EXPECT_LE(info.workArea.size.width, info.monitor.size.width);

    // Windowed at 60 % of the display, centred; then the display's size
    // without a frame.
    const Rect& m = info.monitor;
    // Margins of 0.2 on both sides leave 0.6 for the window. The size is cut to whole pixels
    // because it is compared exactly below: a width of 1366 gives 819, not 819.6.
    const Rect centred(m.origin.x + 0.2f * m.size.width, m.origin.y + 0.2f * m.size.height,
                       int(m.size.width * 0.6f), int(m.size.height * 0.6f));
    os::setWindowStyle(window, os::WindowStyle::windowed);
    os::setWindowPlacement(window, centred, true);
    // Compares the size alone, as the origin may be fractional; the fullscreen step below checks
    // the whole rectangle.
    EXPECT_TRUE(pumpUntil([&] { return os::getWindowPlacement(window).rect.size == centred.size; }));
    EXPECT_EQ(os::getWindowStyle(window), os::WindowStyle::windowed);
    os::WindowPlacement placement = os::getWindowPlacement(window);
    EXPECT_EQ(placement.rect.size, centred.size);
    EXPECT_TRUE(placement.visible);
    EXPECT_FALSE(placement.minimized);
    EXPECT_EQ(os::getClientRect(window), Rect(0, 0, centred.size.width, centred.size.height));

    os::setWindowStyle(window, os::WindowStyle::fullscreen);
    os::setWindowPlacement(window, m, true);
    EXPECT_TRUE(pumpUntil([&] { return os::getWindowPlacement(window).rect == m; }));
    EXPECT_EQ(os::getWindowStyle(window), os::WindowStyle::fullscreen);
    EXPECT_EQ(os::getClientRect(window).size, m.size);
    EXPECT_EQ(os::getWindowPlacement(window).rect.origin, m.origin);
}

TEST_F(WindowSystemDisplayTest, TakesItsIconFromAnIcoFile) {
    REQUIRE_DISPLAY();
    ASSERT_TRUE(view.openWindow("icon", 64, 64));
    testsupport::TempDir dir;
    const std::string icon = dir.write("icon.ico", tinyIcon());
    EXPECT_TRUE(os::setWindowIcon(view.getWindowHandle(), icon));
    // Capturing starts after the successful load, so the message can only come from the missing
    // file.
    ScopedLogCapture log;
    EXPECT_FALSE(os::setWindowIcon(view.getWindowHandle(), dir.path() + "/missing.ico"));
    EXPECT_TRUE(log.contains("missing.ico"));
}

TEST_F(WindowSystemDisplayTest, ReportsTheCursorAndTheModifierKeys) {
    REQUIRE_DISPLAY();
    ASSERT_TRUE(view.openWindow("cursor", 200, 200));
    // The pointer is not moved (other tests click): it is read between two
    // readings of xdotool that agree.
    std::string before, expected;
    EXPECT_TRUE(testsupport::waitUntil([&] {
        before = testsupport::commandOutput("xdotool getmouselocation --shell");
        const Point cursor = os::getCursorPosition();
        // Builds the first two lines of xdotool's output, for example X=12 and Y=34. Further lines
        // follow them there, which is why only the beginning is compared afterwards.
        expected = "X=" + std::to_string(int(cursor.x)) + "\nY=" + std::to_string(int(cursor.y)) + "\n";
        return testsupport::commandOutput("xdotool getmouselocation --shell") == before;
    }));
    EXPECT_EQ(before.substr(0, expected.size()), expected);

    // Focus may be taken by another test's window between the steps: try
    // again (each try waits a fifth of the whole wait).
    const std::string id = std::to_string(view.getX11WindowId());
    const auto shiftHeld = [] { return (os::getModifierState() & os::modifierShift) != 0; };
    bool shiftSeen = false;
    // The result travels in shiftSeen, so the wait's own return value is not needed. The inner
    // wait already paces the tries, so no pause is asked for between them.
    testsupport::waitUntil(
        [&] {
            // One command focuses the window and then presses the key, so that little time is left
            // for another window to take the focus.
            testsupport::commandOutput("xdotool windowfocus --sync " + id + " keydown shift");
            shiftSeen = testsupport::waitUntil([&] {
                view.pollEvents();
                return shiftHeld();
            }, testsupport::waitLimit / 5);
            // Sent whether or not shift was seen; otherwise the key would stay down on the X
            // server for later tries and other tests.
            testsupport::commandOutput("xdotool keyup shift");
            return shiftSeen;
        },
        testsupport::waitLimit, std::chrono::milliseconds(0));
    EXPECT_TRUE(shiftSeen);
    // Checks the whole state rather than the shift bit, so any other modifier still held fails too
    // and is printed.
    EXPECT_TRUE(pumpUntil([&] { return os::getModifierState() == 0u; })) << os::getModifierState();
}
