/*
 * Hands simulated readings to the one current delegate through a shared instance that is made on
 * first use and never deleted, so delegate destructors can still reach it at exit.
 */
#include "platform/input/Accelerometer.h"

namespace engine {

AccelerometerDelegate::~AccelerometerDelegate() {
    Accelerometer* accelerometer = Accelerometer::sharedAccelerometer();
    if (accelerometer->getDelegate() == this) accelerometer->setDelegate(nullptr);
}

Accelerometer* Accelerometer::sharedAccelerometer() {
    static Accelerometer* instance = new Accelerometer;
    return instance;
}

void Accelerometer::simulate(const Acceleration& reading) {
    if (!current) return;
    // The delegate gets a copy it may change without touching the caller's reading.
    Acceleration copy = reading;
    current->didAccelerate(&copy);
}

}  // namespace engine
