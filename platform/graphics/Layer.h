#pragma once
// A node that covers the window: its content size is the director's window
// size and its position places its lower left corner.
#include "platform/graphics/Node.h"
#include "platform/input/Accelerometer.h"
#include "platform/input/KeypadDispatcher.h"
#include "platform/input/TouchDispatcher.h"

namespace engine {

class Layer : public Node, public TouchDelegate, public KeypadDelegate, public AccelerometerDelegate {
public:
    static Layer* create();
    bool init() override;

    // Input (platform/input/LayerInput.cpp). A layer with touch or the keypad
    // enabled is registered with the dispatcher while it is on the running
    // scene. Touch mode 0 hears all touches at once (standard delegate),
    // mode 1 one by one (targeted, swallowing the touches it claims).
    enum TouchMode { touchesAllAtOnce = 0, touchesOneByOne = 1 };
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled; }
    void setTouchMode(int mode);
    int getTouchMode() const { return touchMode; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority; }
    virtual void registerWithTouchDispatcher();
    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled; }
    void didAccelerate(Acceleration*) override {}
    void onEnter() override;
    void onExit() override;

protected:
    Layer();

private:
    void reregisterTouches();

    bool touchEnabled = false;
    int touchMode = touchesAllAtOnce;
    int touchPriority = 0;
    bool keypadEnabled = false;
};

}  // namespace engine
