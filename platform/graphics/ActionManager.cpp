#include "platform/graphics/ActionManager.h"

namespace engine {

// Holds no actions yet: the actions module replaces this file.
ActionManager* ActionManager::sharedManager() {
    static ActionManager* manager = new ActionManager();
    return manager;
}

void ActionManager::addAction(Action*, Node*, bool) {}
void ActionManager::removeAction(Action*) {}
void ActionManager::removeActionByTag(int, Node*) {}
void ActionManager::removeAllActionsFromTarget(Node*) {}
Action* ActionManager::getActionByTag(int, Node*) const { return nullptr; }
unsigned ActionManager::numberOfRunningActionsInTarget(Node*) const { return 0; }
void ActionManager::pauseTarget(Node*) {}
void ActionManager::resumeTarget(Node*) {}
void ActionManager::update(float) {}

}  // namespace engine
