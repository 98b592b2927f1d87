/*
 * Keeps one element per target, owned by an ordered list and also reachable through a map, and
 * steps the actions in those elements on each update. The list, the map and each action's
 * managedTarget must agree, so additions and removals go through a few shared helpers. Making or
 * dropping an element moves elementsVersion on, which tells update that an element pointer it
 * holds may be gone. An element is dropped with its last action, and the target's paused flag goes
 * with it.
 */
#include "platform/graphics/ActionManager.h"

#include <algorithm>

#include "platform/actions/Action.h"
#include "platform/base/Log.h"
#include "platform/base/RefSnapshot.h"
#include "platform/base/Scheduler.h"
#include "platform/graphics/Node.h"

namespace engine {

ActionManager* ActionManager::sharedManager() {
    // The lambda runs only on the first call, so the manager is registered with the scheduler
    // once. Nothing here gives up the reference from new.
    static ActionManager* manager = [] {
        auto* made = new ActionManager();
        Scheduler::sharedScheduler()->scheduleUpdateForTarget(made, Scheduler::systemPriority, false);
        return made;
    }();
    return manager;
}

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(Node* target) const {
    auto it = byTarget.find(target);
    return it == byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        writeLogLine("[ActionManager] an action needs an action and a target");
        return;
    }
    action->retain();  // held across a move from another target
    // managedTarget can name only one target, so a running action is stopped and unlinked from the
    // old one first. Adding an action again to the target it already runs on restarts it at the
    // end of the list.
    if (action->managedTarget) removeAction(action);

    Element* element = find(target);
    if (!element) {
        elements.push_back(std::make_unique<Element>(Element{target, {}, paused}));
        element = elements.back().get();
        byTarget[target] = element;
        ++elementsVersion;
    }
    element->actions.push_back(action);  // takes the reference above
    // The list and managedTarget are complete before startWithTarget runs, so code it triggers can
    // already find or remove this action.
    action->managedTarget = target;
    action->startWithTarget(target);
}

// Unlinks the action before stopping it, so that whatever stop runs sees it as already gone.
// autorelease gives up the list's reference. An emptied element stays in place until the caller
// runs dropIfEmpty.
void ActionManager::removeAt(Element* element, std::size_t index) {
    Action* action = element->actions[index];
    element->actions.erase(element->actions.begin() + static_cast<std::ptrdiff_t>(index));
    action->managedTarget = nullptr;
    action->stop();
    action->autorelease();
}

void ActionManager::dropIfEmpty(Element* element) {
    if (!element->actions.empty()) return;
    // The map entry goes first because its key is read from the element, which the erase from the
    // owning list destroys.
    byTarget.erase(element->target);
    ++elementsVersion;
    elements.erase(std::find_if(elements.begin(), elements.end(),
                                [element](const std::unique_ptr<Element>& e) { return e.get() == element; }));
}

// A null action, or one that is on no target, is ignored, so a second removal does nothing.
void ActionManager::removeAction(Action* action) {
    if (!action || !action->managedTarget) return;
    Element* element = find(action->managedTarget);
    if (!element) return;
    auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it == element->actions.end()) return;
    removeAt(element, static_cast<std::size_t>(it - element->actions.begin()));
    dropIfEmpty(element);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    // Only the first match in order of addition is removed. The walk must end there, since the
    // list has changed and the element may be gone.
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i]->getTag() == tag) {
            removeAt(element, i);
            dropIfEmpty(element);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    // Stopping an action may run code that adds actions to this target:
    // keep going until the list is empty.
    while (!element->actions.empty()) removeAt(element, element->actions.size() - 1);
    dropIfEmpty(element);
}

// Ends only because removing a target's actions also drops its element from the list.
void ActionManager::removeAllActions() {
    while (!elements.empty()) removeAllActionsFromTarget(elements.back()->target);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    // invalidTag finds nothing, even if an action carries that value.
    if (tag == Action::invalidTag) return nullptr;
    Element* element = find(target);
    if (!element) return nullptr;
    for (Action* action : element->actions)
        if (action->getTag() == tag) return action;
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    Element* element = find(target);
    return element ? static_cast<unsigned>(element->actions.size()) : 0u;
}

// Has no effect on a target without actions, as there is no element to hold the flag.
void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(float dt) {
    // The frame's targets and each one's actions are held for the walk, on
    // the shared snapshot stack (no copies of the lists).
    const unsigned frameVersion = elementsVersion;
    RefSnapshot<Node> targets(elements, [](const std::unique_ptr<Element>& element) { return element->target; });
    for (std::size_t t = 0; t < targets.size(); ++t) {
        Node* target = targets[t];
        // While no element has come or gone, the list still lines up with the snapshot and entry t
        // can be used directly. After a change the positions may have shifted, so the map is asked
        // instead; null means the target has lost its actions.
        Element* element = elementsVersion == frameVersion ? elements[t].get() : find(target);
        if (!element || element->paused) continue;
        unsigned seen = elementsVersion;
        RefSnapshot<Action> actions(element->actions);
        for (Action* action : actions) {
            if (elementsVersion != seen) {
                element = find(target);
                seen = elementsVersion;
            }
            // Checked before each action, so one that pauses its own target also holds back the
            // actions after it in this frame.
            if (!element || element->paused) break;
            if (action->managedTarget != target) continue;  // taken off by an earlier action
            action->step(dt);
            // The step may have removed the action or moved it to another target, so its place is
            // checked again before a finished action is taken off.
            if (action->managedTarget == target && action->isDone()) removeAction(action);
        }
    }
}

}  // namespace engine
