#include "platform/graphics/Director.h"

#include "platform/base/Scheduler.h"
#include "platform/graphics/ActionManager.h"

namespace engine {

Director* Director::sharedDirector() {
    static Director director;
    return &director;
}

Director::Director() : scheduler(Scheduler::sharedScheduler()), actionManager(ActionManager::sharedManager()) {}

}  // namespace engine
