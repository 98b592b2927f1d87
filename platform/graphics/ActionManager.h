#pragma once
// Runs actions on their targets. Each target has a list of actions and a
// paused flag; update steps every action of every unpaused target once.
//
// Safety while stepping: the targets and actions of the frame are held for
// the whole update, so an action may stop, add or remove actions (of its own
// target or others) and remove nodes from the tree; actions added during an
// update first run on the next one. The manager holds its actions; one that
// is taken off a target stays valid until the autorelease pool drains, so a
// caller may stop all of a target's actions and run one of them again.
// Targets are not retained between frames: a node leaves the manager when it
// is destroyed.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
public:
    // The manager that nodes use; made on first use and scheduled on the
    // shared scheduler every frame, ahead of game code.
    static ActionManager* sharedManager();

    // A new target starts paused or not as given; an existing one keeps its
    // state. An action already running elsewhere is moved to this target.
    void addAction(Action* action, Node* target, bool paused);

    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, Node* target) const;
    unsigned numberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    void update(float dt) override;

    ActionManager() = default;
    ~ActionManager() override;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

private:
    struct Element {
        Node* target;
        std::vector<Action*> actions;  // retained
        bool paused;
    };

    Element* find(Node* target) const;
    void removeAt(Element* element, std::size_t index);
    void dropIfEmpty(Element* element);

    std::vector<std::unique_ptr<Element>> elements;  // in order of first action
    std::unordered_map<Node*, Element*> byTarget;
    // Changes whenever an element comes or goes: until it does, an element
    // found once stays valid and need not be looked up again.
    unsigned elementsVersion = 0;
};

}  // namespace engine
