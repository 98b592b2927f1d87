#include <gtest/gtest.h>

#include "platform/os/Steam.h"
#include "platform/os/WindowSystem.h"

using namespace engine;

TEST(SteamStandIn, ReportsThatNoClientIsRunning) { EXPECT_FALSE(SteamAPI_Init()); }

TEST(WindowSystem, WithoutAWindowEveryCallIsHarmless) {
    os::MonitorInfo info;
    EXPECT_FALSE(os::getMonitorInfo(nullptr, info));
    EXPECT_EQ(info.monitor, Rect());
    os::setWindowStyle(nullptr, os::WindowStyle::fullscreen);
    os::setWindowPlacement(nullptr, Rect(0, 0, 10, 10), true);
    os::restoreWindow(nullptr);
    os::maximizeWindow(nullptr);
    EXPECT_EQ(os::getWindowPlacement(nullptr).rect, Rect());
    EXPECT_EQ(os::getClientRect(nullptr), Rect());
    EXPECT_FALSE(os::setWindowIcon(nullptr, "icon.ico"));
}
