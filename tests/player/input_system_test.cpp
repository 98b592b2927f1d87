// The input library on a real window under the virtual display: key presses
// and releases made with xdotool reach the listener through the keyboard's
// capture, while SDL's own connection hears no keys.
#include <OIS.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "player/InputSystem.h"
#include "platform/window/GLView.h"
#include "tests/support/TestSupport.h"

namespace {

struct Recorder : OIS::KeyListener, OIS::JoyStickListener {
    bool keyPressed(const OIS::KeyEvent& event) override {
        auto* keyboard = static_cast<OIS::Keyboard*>(const_cast<OIS::Object*>(event.device));
        log.push_back("press " + std::to_string(event.key) + " " + keyboard->getAsString(event.key));
        return true;
    }
    bool keyReleased(const OIS::KeyEvent& event) override {
        log.push_back("release " + std::to_string(event.key));
        return true;
    }
    bool buttonPressed(const OIS::JoyStickEvent&, int) override { return true; }
    bool buttonReleased(const OIS::JoyStickEvent&, int) override { return true; }
    bool axisMoved(const OIS::JoyStickEvent&, int) override { return true; }
    std::vector<std::string> log;
};

class InputSystemTest : public ::testing::Test {
protected:
    void TearDown() override {
        destroyInputSystem();
        view->setEventHook(nullptr);
        view->closeWindow();
    }
    // Captures and pumps the window until the listener has `count` entries.
    bool captureUntil(std::size_t count, std::chrono::milliseconds limit) {
        return testsupport::waitUntil(
            [&] {
                view->pollEvents();
                captureInput();
                return recorder.log.size() >= count;
            },
            limit, std::chrono::milliseconds(5));
    }
    engine::GLView* view = engine::GLView::sharedOpenGLView();
    Recorder recorder;
};

}  // namespace

TEST_F(InputSystemTest, WithoutAWindowThereIsNoInputAndCapturingDoesNothing) {
    view->closeWindow();
    EXPECT_FALSE(createInputSystem(view, &recorder, &recorder));
    EXPECT_EQ(inputDevices().keyboard, nullptr);
    captureInput();
}

TEST_F(InputSystemTest, KeyPressesAndReleasesReachTheListenerAndNotSdl) {
    REQUIRE_DISPLAY();
    ASSERT_TRUE(view->openWindow("keys", 200, 100));
    int sdlKeys = 0;
    view->setEventHook([&](const engine::WindowEvent& event, bool&) {
        if (event.type == engine::WindowEvent::Type::keyDown || event.type == engine::WindowEvent::Type::keyUp)
            ++sdlKeys;
    });
    ASSERT_TRUE(createInputSystem(view, &recorder, &recorder));
    ASSERT_NE(inputDevices().keyboard, nullptr);
    const std::string id = std::to_string(view->getX11WindowId());

    // Keys typed at once, before any capture, are heard. On a display shared
    // with other tests another window may take the focus between the steps:
    // only then try again (each try waits a fifth of the whole wait).
    testsupport::waitUntil(
        [&] {
            recorder.log.clear();
            testsupport::commandOutput("xdotool windowfocus --sync " + id +
                                       " keydown a keyup a keydown Left keyup Left");
            return captureUntil(4, testsupport::waitLimit / 5) ||
                   testsupport::commandOutput("xdotool getwindowfocus") == id + "\n";
        },
        testsupport::waitLimit, std::chrono::milliseconds(0));
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"press 30 a", "release 30", "press 203 Left", "release 203"}));
    EXPECT_EQ(sdlKeys, 0);
}
