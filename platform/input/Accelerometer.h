#pragma once
// The device's tilt. This machine has no such device, so nothing ever
// arrives from hardware; `simulate` delivers a reading as a device would
// (tests, tools).
namespace engine {

struct Acceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate();
    virtual void didAccelerate(Acceleration* acceleration) = 0;
};

class Accelerometer {
public:
    static Accelerometer* sharedAccelerometer();

    // One delegate at a time; null clears it. The delegate is not retained:
    // its destructor clears it when it is still set.
    void setDelegate(AccelerometerDelegate* delegate) { current = delegate; }
    AccelerometerDelegate* getDelegate() const { return current; }
    bool hasDevice() const { return false; }

    void simulate(const Acceleration& reading);

private:
    AccelerometerDelegate* current = nullptr;
};

}  // namespace engine
