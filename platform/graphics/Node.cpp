/*
 * Implements the scene tree: ownership and order of children, inherited colour and opacity,
 * transforms, and the walks that enter, exit, clean up and draw a subtree. Changes to the child
 * list keep it sorted by z, which lets visit draw in a single pass. Transform setters only mark a
 * cached matrix dirty, and it is rebuilt when next asked for. The running flag links the tree to
 * time: timers and actions added while it is false start paused, and onEnter resumes them.
 */
#include "platform/graphics/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/graphics/ActionManager.h"
#include "platform/graphics/MatrixStack.h"

namespace engine {

ChildrenSnapshot::ChildrenSnapshot(const std::vector<Node*>& children) : RefSnapshot<Node>(children) {}

ChildrenSnapshot::ChildrenSnapshot(const Node& node) : RefSnapshot<Node>(node.children) {}

Node::Node() : scheduler(Scheduler::sharedScheduler()), actionManager(ActionManager::sharedManager()) {}

Node* Node::create() {
    Node* node = new Node();
    node->init();
    return autoreleased(node);
}

bool Node::init() { return true; }

Node::~Node() {
    // Timers and actions hold the node unretained: drop them before it goes.
    scheduler->unscheduleAllForTarget(this);
    actionManager->removeAllActionsFromTarget(this);
    // A child retained elsewhere outlives this node, so its parent pointer is cleared before the
    // list's reference is dropped.
    for (Node* child : children) {
        child->parent = nullptr;
        child->release();
    }
    safeRelease(userObject);
}

// Setters that store the value already held keep the cached transform:
// animated objects set every part of their transform every frame.
void Node::setPosition(const Point& value) {
    if (value == position) return;
    position = value;
    transformDirty = true;
}

void Node::setAnchorPoint(const Point& anchor) {
    if (anchor == anchorPoint) return;
    anchorPoint = anchor;
    transformDirty = true;
}

Point Node::getAnchorPointInPoints() const {
    return Point(anchorPoint.x * contentSize.width, anchorPoint.y * contentSize.height);
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchor) return;
    ignoreAnchor = ignore;
    transformDirty = true;
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize) return;
    contentSize = size;
    transformDirty = true;
}

void Node::setScale(float scale) {
    if (scale == scaleX && scale == scaleY) return;
    scaleX = scaleY = scale;
    transformDirty = true;
}

void Node::setScaleX(float scale) {
    if (scale == scaleX) return;
    scaleX = scale;
    transformDirty = true;
}

void Node::setScaleY(float scale) {
    if (scale == scaleY) return;
    scaleY = scale;
    transformDirty = true;
}

void Node::setRotation(float degrees) {
    if (degrees == rotation) return;
    rotation = degrees;
    transformDirty = true;
}

// The z is passed to the matrix stack separately in transform() and is no part of the cached
// affine transform, so nothing is marked dirty.
void Node::setVertexZ(float z) { vertexZ = z; }

void Node::setAdditionalTransform(const AffineTransform& transform) {
    if (transform == additionalTransform) return;
    additionalTransform = transform;
    transformDirty = true;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, contentSize.width, contentSize.height));
}

// With a parent the change must go through its list, or the list would no longer be sorted.
// Setting the same z again still moves the node behind its siblings of equal z.
void Node::setZOrder(int z) {
    if (parent)
        parent->reorderChild(this, z);
    else
        zOrder = z;
}

void Node::setVisible(bool value) { visible = value; }

// Without a cascading parent the factor is 255, which leaves the node's own opacity unchanged.
void Node::setOpacity(uint8_t opacity) {
    realOpacity = opacity;
    updateDisplayedOpacity(parent && parent->cascadeOpacity ? parent->displayedOpacity : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int and truncated: 128 under a parent shown at 128 gives 16384 /
    // 255 = 64. The real opacity is kept apart, so repeated updates do not accumulate loss.
    displayedOpacity = static_cast<uint8_t>(realOpacity * parentOpacity / 255);
    if (cascadeOpacity) cascadeOpacityToChildren();
}

// Also runs just after cascading is switched off; passing 255 then returns the children to their
// own opacity.
void Node::cascadeOpacityToChildren() {
    const uint8_t passed = cascadeOpacity ? displayedOpacity : 255;
    for (Node* child : children) child->updateDisplayedOpacity(passed);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacity == enabled) return;
    cascadeOpacity = enabled;
    cascadeOpacityToChildren();
}

void Node::setColor(const Color3B& color) {
    realColor = color;
    updateDisplayedColor(parent && parent->cascadeColor ? parent->displayedColor : Color3B::white());
}

// Works per channel as opacity does, with white as the neutral parent colour. The recursion stops
// at the first node that does not cascade.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor = Color3B(static_cast<uint8_t>(realColor.r * parentColor.r / 255),
                             static_cast<uint8_t>(realColor.g * parentColor.g / 255),
                             static_cast<uint8_t>(realColor.b * parentColor.b / 255));
    if (cascadeColor) cascadeColorToChildren();
}

void Node::cascadeColorToChildren() {
    const Color3B passed = cascadeColor ? displayedColor : Color3B::white();
    for (Node* child : children) child->updateDisplayedColor(passed);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColor == enabled) return;
    cascadeColor = enabled;
    cascadeColorToChildren();
}

void Node::setUserObject(Ref* object) { assignRetained(userObject, object); }

void Node::checkNoPlainWalk() const {
    // A walk over getChildren() is under way: changing the list now leaves
    // it with invalid iterators. Walks that call out go over a snapshot.
    assert(plainWalks == 0 && "children changed during a walk over getChildren()");
}

void Node::insertChild(Node* child, int z) {
    checkNoPlainWalk();
    child->zOrder = z;
    // The upper bound is the place after the last child with the same z, so equals keep their
    // insertion order: adding z 0 to children at 0, 0, 1 puts the new one at index 2.
    auto at = std::upper_bound(children.begin(), children.end(), z,
                               [](int value, const Node* n) { return value < n->zOrder; });
    children.insert(at, child);
}

void Node::addChild(Node* child, int z, int childTag) {
    if (!child) return;
    // A child has one parent at a time. To move it, remove it first, without cleanup if its
    // actions and timers are to survive.
    if (child->parent) {
        writeLogLine("[Node] addChild: the child already has a parent");
        return;
    }
    if (child == this) return;
    child->retain();
    child->tag = childTag;
    insertChild(child, z);
    child->setParent(this);
    child->updateDisplayedOpacity(cascadeOpacity ? displayedOpacity : 255);
    child->updateDisplayedColor(cascadeColor ? displayedColor : Color3B::white());
    // Comes last so that the child's onEnter already finds its parent, its place in the list and
    // its displayed colour and opacity. If this node is not running, the child is entered later by
    // this node's own onEnter.
    if (running) child->onEnter();
}

Node* Node::getChildByTag(int childTag) const {
    // The list is in z order, so among children sharing a tag the one drawn first wins.
    // Grandchildren are not searched.
    for (Node* child : children)
        if (child->tag == childTag) return child;
    return nullptr;
}

void Node::setParent(Node* value) {
    parent = value;
}

void Node::removeFromParentAndCleanup(bool cleanupNode) {
    if (parent) parent->removeChild(this, cleanupNode);
}

void Node::detachChild(Node* child, bool cleanupChild) {
    // The child's onExit and cleanup may change the tree: it stays alive
    // here, and is erased only if it is still ours afterwards.
    child->retain();
    // Exit and cleanup run while the child still has its parent, so their overrides can reach it.
    if (child->running) child->onExit();
    if (cleanupChild) child->cleanup();
    auto it = std::find(children.begin(), children.end(), child);
    if (it != children.end()) {
        checkNoPlainWalk();
        children.erase(it);
        child->setParent(nullptr);
        child->updateDisplayedOpacity(255);
        child->updateDisplayedColor(Color3B::white());
        // Drops the reference that the list held. If onExit or cleanup already removed the child,
        // this branch is skipped and that reference is not released twice.
        child->release();
    }
    // Ends the temporary hold from the top of this method; the child may be destroyed here, so
    // nothing may use it afterwards.
    child->release();
}

void Node::removeChild(Node* child, bool cleanupChild) {
    if (!child || child->parent != this) return;
    detachChild(child, cleanupChild);
}

void Node::removeChildByTag(int childTag, bool cleanupChild) {
    if (Node* child = getChildByTag(childTag)) removeChild(child, cleanupChild);
}

void Node::removeAllChildrenWithCleanup(bool cleanupChildren) {
    ChildrenSnapshot snapshot(children);
    // The parent test passes over children that an earlier child's onExit or cleanup has already
    // removed or moved to another node.
    for (Node* child : snapshot)
        if (child->parent == this) detachChild(child, cleanupChildren);
}

// The list's reference simply moves with the pointer, so the child is neither retained nor
// released, and neither onExit nor onEnter runs. A node that is not a child here is ignored.
void Node::reorderChild(Node* child, int z) {
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) return;
    checkNoPlainWalk();
    children.erase(it);
    insertChild(child, z);
}

void Node::onEnter() {
    // Set before the children are entered, so a child added from one of their onEnter calls is
    // entered by addChild itself. The running test below keeps a child that was removed and added
    // again during the walk from entering twice.
    running = true;
    resumeSchedulerAndActions();
    ChildrenSnapshot snapshot(children);
    for (Node* child : snapshot)
        if (child->parent == this && !child->running) child->onEnter();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added from one of their onExit calls is not
    // entered into a scene that is going away.
    running = false;
    ChildrenSnapshot snapshot(children);
    for (Node* child : snapshot)
        if (child->parent == this && child->running) child->onExit();
}

// Leaves the tree as it is: only actions and timers go, here and in all descendants, whether or
// not they are running.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    ChildrenSnapshot snapshot(children);
    for (Node* child : snapshot)
        if (child->parent == this) child->cleanup();
}

void Node::transform() {
    MatrixStack::sharedStack().multiplyAffine(nodeToParentTransform(), vertexZ);
}

void Node::visit() {
    if (!visible) return;
    MatrixStack& stack = MatrixStack::sharedStack();
    // The pushed copy confines this node's transform to its own subtree; without the matching pop,
    // siblings drawn later would inherit it.
    stack.push();
    transform();
    ChildrenSnapshot snapshot(children);
    auto next = snapshot.begin();
    const auto last = snapshot.end();
    // Relies on the z order of the list: the loop stops at the first child with z 0 or more, and
    // the second loop continues from there. Children at -1, 0 and 2 give the order -1, this node,
    // 0, 2.
    for (; next != last && (*next)->zOrder < 0; ++next) (*next)->visit();
    draw();
    for (; next != last; ++next) (*next)->visit();
    stack.pop();
}

// Existing timers are dropped, not carried over, so set the scheduler before scheduling anything.
// Null is ignored, which keeps the pointer usable everywhere else.
void Node::setScheduler(Scheduler* value) {
    if (!value || value == scheduler) return;
    scheduler->unscheduleAllForTarget(this);
    scheduler = value;
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The last argument asks for a paused start when the node is not running; onEnter resumes it.
    scheduler->scheduleUpdateForTarget(this, priority, !running);
}

void Node::unscheduleUpdate() { scheduler->unscheduleUpdateForTarget(this); }

void Node::schedule(SelSchedule selector, float interval, unsigned repeat, float delay) {
    scheduler->scheduleSelector(selector, this, interval, repeat, delay, !running);
}

void Node::unschedule(SelSchedule selector) { scheduler->unscheduleSelector(selector, this); }

void Node::unscheduleAllSelectors() { scheduler->unscheduleAllForTarget(this); }

void Node::pauseSchedulerAndActions() {
    scheduler->pauseTarget(this);
    actionManager->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler->resumeTarget(this);
    actionManager->resumeTarget(this);
}

// As with the scheduler, actions under the old manager are removed and do not continue under the
// new one.
void Node::setActionManager(ActionManager* value) {
    if (!value || value == actionManager) return;
    actionManager->removeAllActionsFromTarget(this);
    actionManager = value;
}

Action* Node::runAction(Action* action) {
    if (action) actionManager->addAction(action, this, !running);
    return action;
}

void Node::stopAllActions() { actionManager->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { actionManager->removeAction(action); }

void Node::stopActionByTag(int actionTag) { actionManager->removeActionByTag(actionTag, this); }

Action* Node::getActionByTag(int actionTag) const {
    return actionManager->getActionByTag(actionTag, const_cast<Node*>(this));
}

unsigned Node::numberOfRunningActions() const {
    return actionManager->numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

AffineTransform Node::nodeToParentTransform() const {
    // The cache depends on this node's fields alone, so moving an ancestor does not invalidate it.
    // Any new field that enters the calculation needs a setter that marks it dirty.
    if (!transformDirty) return cachedTransform;
    float cs = 1, sn = 0;
    if (rotation != 0) {
        const double radians = rotation * M_PI / 180.0;
        cs = static_cast<float>(std::cos(radians));
        sn = static_cast<float>(std::sin(radians));
    }
    // p' = position + R(S(p - anchor)), R clockwise with y up.
    const float a = cs * scaleX, b = -sn * scaleX, c = sn * scaleY, d = cs * scaleY;
    // The translation is chosen so that the anchor lands on the position. With size 100 x 50,
    // anchor (0.5, 0.5), scale 2, no rotation and position (200, 100), the anchor is (50, 25) and
    // the origin goes to (100, 50).
    const Point anchor = ignoreAnchor ? Point() : getAnchorPointInPoints();
    AffineTransform t = AffineTransform::make(a, b, c, d, position.x - (a * anchor.x + c * anchor.y),
                                              position.y - (b * anchor.x + d * anchor.y));
    if (!additionalTransform.isIdentity()) t = concat(t, additionalTransform);
    cachedTransform = t;
    transformDirty = false;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Goes outwards from the node, applying each ancestor's transform after those below it; the
    // order matters because these products do not commute. The result is not cached, so the cost
    // grows with the depth of the node.
    for (const Node* p = parent; p; p = p->parent) t = concat(t, p->nodeToParentTransform());
    return t;
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

// Shifts the origin from the lower left corner to the anchor: in a 100 x 50 node anchored at its
// centre, node point (60, 30) becomes (10, 5). The shift applies even when the anchor is ignored
// for the position.
Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    // The anchor is added before the transform because it is measured in node space; added
    // afterwards it would miss the scale and rotation.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

}  // namespace engine
