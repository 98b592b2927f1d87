#pragma once
// The director: what runs (the scene), how time passes (the scheduler, the
// action manager) and the size of the design space that nodes live in.
#include "platform/base/Geometry.h"

namespace engine {

class ActionManager;
class Scheduler;

class Director {
public:
    static Director* sharedDirector();

    Scheduler* getScheduler() const { return scheduler; }
    ActionManager* getActionManager() const { return actionManager; }

    // The design size in points (layers and scenes take it).
    Size getWinSize() const { return winSize; }
    void setWinSize(const Size& size) { winSize = size; }

private:
    Director();
    Scheduler* scheduler;
    ActionManager* actionManager;
    Size winSize;
};

}  // namespace engine
