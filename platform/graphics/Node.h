#pragma once
// The scene graph's node: a transform (position, anchor, size, scale,
// clockwise rotation, vertex z, an additional transform), children kept in
// z order (equal z in the order added or last reordered), colour and opacity
// that children may inherit, and the frame hooks: update, visit and draw,
// onEnter and onExit while in a running scene, cleanup when removed for good.
//
// A parent retains its children. Anything that walks the children while
// calling out (visit, onEnter, onExit, cleanup) walks a ChildrenSnapshot, so
// that children may remove themselves or others on the way. A plain walk
// over getChildren() must not change them: debug builds assert on that.
#include <cstdint>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"
#include "platform/base/RefSnapshot.h"
#include "platform/base/Scheduler.h"
#include "platform/graphics/Transform.h"

namespace engine {

class Action;
class ActionManager;
class Node;

// The children of a node at one moment, each retained until the snapshot
// goes (see platform/base/RefSnapshot.h: made on the stack, allocation-free
// once warm).
class ChildrenSnapshot : public RefSnapshot<Node> {
public:
    explicit ChildrenSnapshot(const std::vector<Node*>& children);
    // The children of that node as they are now.
    explicit ChildrenSnapshot(const Node& node);
};

// A node's children for reading, as getChildren() gives them. A walk over
// them (begin() or rbegin() called) lasts until the range goes; debug builds
// assert when the node's children change meanwhile, since that invalidates
// the walk. Indexing and peeking at the ends are no walk.
class ChildrenRange {
public:
    using Nodes = std::vector<Node*>;
    ChildrenRange(const Node& owner, const Nodes& nodes) : owner(owner), nodes(nodes) {}
    ChildrenRange(const ChildrenRange& other) : owner(other.owner), nodes(other.nodes) {}
    ChildrenRange& operator=(const ChildrenRange&) = delete;
    ~ChildrenRange();

    Nodes::const_iterator begin() const;
    Nodes::const_iterator end() const { return nodes.end(); }
    Nodes::const_reverse_iterator rbegin() const;
    Nodes::const_reverse_iterator rend() const { return nodes.rend(); }
    std::size_t size() const { return nodes.size(); }
    bool empty() const { return nodes.empty(); }
    Node* front() const { return nodes.front(); }
    Node* back() const { return nodes.back(); }
    Node* operator[](std::size_t i) const { return nodes[i]; }

private:
    void startWalk() const;

    const Node& owner;
    const Nodes& nodes;
    mutable bool walking = false;
};

class Node : public Ref {
public:
    static constexpr int invalidTag = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // Geometry, in the parent's space.
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return position; }
    void setPositionX(float x) { setPosition(Point(x, position.y)); }
    void setPositionY(float y) { setPosition(Point(position.x, y)); }
    float getPositionX() const { return position.x; }
    float getPositionY() const { return position.y; }

    // The anchor as a fraction of the content size: the point that sits at
    // the position and about which the node scales and rotates.
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return anchorPoint; }
    Point getAnchorPointInPoints() const;
    // When set, the anchor plays no part in the transform: the position
    // places the node's origin (layers and scenes).
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize; }

    virtual void setScale(float scale);
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    // The x scale (equal to the y scale unless they were set apart).
    float getScale() const { return scaleX; }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation; }

    virtual void setVertexZ(float z);
    float getVertexZ() const { return vertexZ; }

    // The content rectangle in the parent's space.
    Rect boundingBox() const;

    // Identification and order.
    void setTag(int value) { tag = value; }
    int getTag() const { return tag; }
    // Setting the z order of a child reorders it in its parent.
    virtual void setZOrder(int z);
    int getZOrder() const { return zOrder; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return visible; }

    // Colour and opacity. The displayed values are the node's own times its
    // parent's displayed ones when the parent cascades; a cascading node
    // passes its displayed values on to its children.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return realOpacity; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor; }
    const Color3B& getDisplayedColor() const { return displayedColor; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor; }

    // Data that the node carries for its owner: an unowned pointer and a
    // retained object.
    void setUserData(void* data) { userData = data; }
    void* getUserData() const { return userData; }
    virtual void setUserObject(Ref* object);
    Ref* getUserObject() const { return userObject; }

    // The tree.
    virtual void addChild(Node* child, int z, int tag);
    void addChild(Node* child, int z) { addChild(child, z, child ? child->tag : invalidTag); }
    void addChild(Node* child) { addChild(child, child ? child->zOrder : 0); }
    ChildrenRange getChildren() const { return ChildrenRange(*this, children); }
    unsigned getChildrenCount() const { return static_cast<unsigned>(children.size()); }
    // The first child with the tag, or null.
    Node* getChildByTag(int tag) const;
    Node* getParent() const { return parent; }
    virtual void setParent(Node* parent);

    // Cleanup stops the actions and timers of the removed nodes and their
    // descendants.
    virtual void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeChild(Node* child, bool cleanup);
    void removeChild(Node* child) { removeChild(child, true); }
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    // Moves the child to the end of the children of its new z order.
    virtual void reorderChild(Node* child, int z);

    // In a running scene (between onEnter and onExit).
    bool isRunning() const { return running; }
    // Called for the node and then its children when the node joins a
    // running scene; resumes its timers and actions. onExit undoes it.
    virtual void onEnter();
    virtual void onExit();
    // Stops the node's actions and timers, then its children's.
    virtual void cleanup();

    // Drawing: visit applies the transform and draws the children below z 0,
    // the node itself, then the others; nothing of an invisible node.
    virtual void visit();
    virtual void draw() {}

    // Scheduling through the node's scheduler; paused while not running.
    Scheduler* getScheduler() const { return scheduler; }
    void setScheduler(Scheduler* value);
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SelSchedule selector, float interval = 0) {
        schedule(selector, interval, Scheduler::repeatForever, 0);
    }
    void schedule(SelSchedule selector, float interval, unsigned repeat, float delay);
    void scheduleOnce(SelSchedule selector, float delay) { schedule(selector, 0, 0, delay); }
    void unschedule(SelSchedule selector);
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Actions through the node's action manager.
    ActionManager* getActionManager() const { return actionManager; }
    void setActionManager(ActionManager* value);
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // Transforms. Node space has its origin at the content's lower left
    // corner; the additional transform applies after the node's own.
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    void setAdditionalTransform(const AffineTransform& transform);
    const AffineTransform& getAdditionalTransform() const { return additionalTransform; }

    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // The same, with node points relative to the anchor point.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;

protected:
    Node();
    // Applies the node's transform to the current model-view matrix.
    void transform();
    // The children in z order must be inserted through here.
    void insertChild(Node* child, int z);

private:
    void detachChild(Node* child, bool cleanup);
    void cascadeOpacityToChildren();
    void cascadeColorToChildren();

    Point position;
    Point anchorPoint;
    Size contentSize;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    float vertexZ = 0;
    bool ignoreAnchor = false;
    AffineTransform additionalTransform;
    mutable AffineTransform cachedTransform;
    mutable bool transformDirty = true;

    int tag = invalidTag;
    int zOrder = 0;
    bool visible = true;
    bool running = false;

    uint8_t realOpacity = 255, displayedOpacity = 255;
    Color3B realColor, displayedColor;
    bool cascadeOpacity = false, cascadeColor = false;

    void* userData = nullptr;
    Ref* userObject = nullptr;

    Node* parent = nullptr;
    std::vector<Node*> children;  // retained, in z order
    friend class ChildrenRange;
    friend class ChildrenSnapshot;
    mutable unsigned plainWalks = 0;  // ChildrenRange walks in progress (debug builds)
    void checkNoPlainWalk() const;

    Scheduler* scheduler;
    ActionManager* actionManager;
};

inline void ChildrenRange::startWalk() const {
#ifndef NDEBUG
    if (!walking) ++owner.plainWalks;
    walking = true;
#endif
}

inline ChildrenRange::~ChildrenRange() {
#ifndef NDEBUG
    if (walking) --owner.plainWalks;
#endif
}

inline ChildrenRange::Nodes::const_iterator ChildrenRange::begin() const {
    startWalk();
    return nodes.begin();
}

inline ChildrenRange::Nodes::const_reverse_iterator ChildrenRange::rbegin() const {
    startWalk();
    return nodes.rbegin();
}

}  // namespace engine
