/*
 * Drives the shared keypad dispatcher and the shared accelerometer by hand and compares what small
 * recording delegates heard. Keys go to delegates in the order they were added, while the
 * accelerometer has a single delegate. Both objects outlive the tests, so each test ends with its
 * delegates gone from them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Accelerometer.h"
#include "platform/input/KeypadDispatcher.h"

using namespace engine;

namespace {

struct KeyRecorder : KeypadDelegate {
    KeyRecorder(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    void keyBackClicked() override {
        log.push_back(name + ".back");
        // Runs while the dispatcher is still going through its delegates, which is the situation
        // the test is after.
        if (removeOnBack) KeypadDispatcher::sharedDispatcher()->removeDelegate(removeOnBack);
    }
    void onKeyDown(int code) override { log.push_back(name + ".down" + std::to_string(code)); }
    void onKeyUp(int code) override { log.push_back(name + ".up" + std::to_string(code)); }
    std::string name;
    std::vector<std::string>& log;
    KeypadDelegate* removeOnBack = nullptr;
};

struct Tilt : AccelerometerDelegate {
    void didAccelerate(Acceleration* a) override { seen.push_back(a->x); }
    std::vector<double> seen;
};

}  // namespace

TEST(KeypadDispatcher, EveryDelegateHearsKeysInOrderAndRemovalDuringDispatchIsSafe) {
    KeypadDispatcher* keypad = KeypadDispatcher::sharedDispatcher();
    std::vector<std::string> log;
    KeyRecorder a("a", log);
    {
        KeyRecorder b("b", log);
        a.removeOnBack = &b;
        keypad->addDelegate(&a);
        keypad->addDelegate(&b);
        // Adding the same delegate twice has no effect: "a.down19" appears once in the expected
        // log.
        keypad->addDelegate(&a);
        keypad->dispatchKeyDown(19);
        // "a" hears this first and removes "b", which must then miss the very event being
        // delivered as well as the later key up.
        keypad->dispatchBackClicked();
        keypad->dispatchKeyUp(4);
        EXPECT_EQ(log, (std::vector<std::string>{"a.down19", "b.down19", "a.back", "a.up4"}));
    }
    keypad->removeDelegate(&a);
    EXPECT_FALSE(keypad->hasDelegate(&a));
}

TEST(Accelerometer, HasNoDeviceAndForwardsSimulatedReadingsToItsDelegate) {
    Accelerometer* accelerometer = Accelerometer::sharedAccelerometer();
    EXPECT_FALSE(accelerometer->hasDevice());
    accelerometer->simulate({0.5, 0, 0, 0});  // no delegate: nothing happens
    {
        Tilt tilt;
        accelerometer->setDelegate(&tilt);
        accelerometer->simulate({0.25, -1, 0, 0});
        EXPECT_EQ(tilt.seen, std::vector<double>{0.25});
    }
    // The delegate was never reset by hand; its destruction at the end of the block must clear the
    // pointer.
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
}
